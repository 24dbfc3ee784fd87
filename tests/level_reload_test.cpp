// Loading a level again and again in one run: what the old level held is freed with it.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "platform/core/Object.h"
#include "platform/ui/EventSystem.h"

namespace {

using namespace play_test;

class LevelReloadTest : public PlayWorld {
protected:
    // Pause, then Replay, as the player taps them; the new level is built at the end of the frame.
    void PauseAndReplay() {
        ASSERT_TRUE(engine.GetSystem<EventSystem>().TapButton("Pause"));
        Frames(1);
        ASSERT_TRUE(engine.GetSystem<EventSystem>().TapButton("Replay"));
        Frames(2);
    }
};

TEST_F(LevelReloadTest, PauseAndReplayKeepTheCountOfLiveObjectsAndTokensFlat) {
    OpenPlayScene(1);
    Frames(130);  // past the intro, so that Pause can be tapped
    std::vector<size_t> tokens;
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 10; ++i) PauseAndReplay();
        tokens.push_back(Object::LiveTokens());
    }
    // The first rounds may fill caches; from then on every load frees what the last one made.
    EXPECT_EQ(tokens[1], tokens[2]);
    EXPECT_EQ(tokens[2], tokens[3]);
    EXPECT_EQ(tokens[3], tokens[1]) << tokens[0];
}

}  // namespace
