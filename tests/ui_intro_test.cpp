// The intro overlay as a player meets it: nothing moves the character behind the closed curtains,
// and a pause during the intro is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game_fixture.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "ui/OpenGame.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

class IntroTest : public game_test::GameWorld {
protected:
    IntroTest() { withIntro = true; }
    // Ground, a pit from cell 8 to 12 that is the first thing to the right, ground again.
    void PlayPitLevel() {
        Play(game_test::TestMap(40).Rect("physics", 0, 14, 8, 4).Rect("physics", 12, 14, 28, 4).Point("player", 2, 13)
                 .Text());
    }
    bool CurtainsUp() {
        game::OpenGame* intro = engine.scene().FindComponent<game::OpenGame>();
        return !intro || !intro->gameObject().activeInHierarchy();
    }
};

TEST_F(IntroTest, HoldingRightFromTheStartWaitsForTheCurtainsThenWalks) {
    PlayPitLevel();
    Walk(1);
    Press("Run");
    Press("Jump");
    const float startX = At().x;
    Seconds(1.9);
    EXPECT_NEAR(At().x, startX, 0.05f) << "the character walked behind the closed curtains";
    EXPECT_FALSE(player->BehaviorState.IsDead);
    Seconds(0.4);  // the curtains open at 2 s
    EXPECT_GT(At().x, startX + 0.5f) << "Right held from the start does not walk once the curtains open";
    Release("Jump");
    Walk(0);
    Release("Run");
    EXPECT_TRUE(FramesUntil([&] { return CurtainsUp(); }));
}

TEST_F(IntroTest, PauseDuringTheIntroShowsTheDialogOverTheCurtains) {
    PlayPitLevel();
    Press("Pause");
    Frames(2);
    Release("Pause");
    Frames(1);
    game::UIManager* hud = game::UIManager::Current();
    ASSERT_EQ(hud->dialog(), "pause");
    ASSERT_FALSE(CurtainsUp());
    // Canvases draw in order; the dialog's must come after the intro's.
    std::vector<Canvas*> order = engine.GetSystem<RenderWorld>().CanvasesInDrawOrder();
    auto canvasOf = [](GameObject* o) {
        while (o && !o->GetComponent<Canvas>()) o = o->parent();
        return o ? o->GetComponent<Canvas>() : nullptr;
    };
    auto position = [&](Canvas* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    Canvas* intro = engine.scene().FindComponent<game::OpenGame>()->gameObject().GetComponent<Canvas>();
    Canvas* dialog = canvasOf(hud->pausePanel.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(position(dialog), position(intro));
    // Resuming lets the intro finish and the player play.
    ASSERT_TRUE(engine.GetSystem<EventSystem>().TapButton("Resume"));
    EXPECT_TRUE(FramesUntil([&] { return CurtainsUp(); }));
    const float x = At().x;
    Walk(1);
    Seconds(0.5);
    EXPECT_GT(At().x, x + 0.5f);
}

}  // namespace
