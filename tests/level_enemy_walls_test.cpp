// The enemy walls ("enemies_obstacles") in the play scene: enemies turn at them from the start,
// the player walks through a wall he has not passed yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/LevelControl.h"
#include "game_fixture.h"

namespace {

using play_test::PlayScene;

// Ground over the whole width, the player at x 2, a wall four cells high in column 10 (its right
// face at x 11) and a worm in column 20 walking left towards it.
std::string WallMap(bool withWorm) {
    game_test::TestMap map(40);
    map.Ground();
    for (int row = 10; row <= 13; ++row) map.Point("enemies_obstacles", 10, row);
    if (withWorm) map.Point("enemies", 20, 13, {"worm"});
    return map.Text();
}

// What the player did to the wall before the worm gets there.
enum class Before { Nothing, WalkedInAndBack, WalkedInAndBackThenDied };

struct TurnCase {
    const char* name;
    Before before;
};

class EnemyWallTest : public PlayScene, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(EnemyWallTest, AWalkerTurnsAtTheWall) {
    const TurnCase& c = GetParam();
    Play(1, WallMap(true));
    engine::GameObject* worm = FirstLive("beetlePre");
    ASSERT_NE(worm, nullptr);
    if (c.before != Before::Nothing) {
        // Into the wall's first column and back out the way he came: what he touched closes.
        Walk(1);
        ASSERT_TRUE(FramesUntil([&] { return At().x > 10.2f; }, 120));
        Walk(-1);
        ASSERT_TRUE(FramesUntil([&] { return At().x < 8; }, 120));
        Walk(0);
    }
    if (c.before == Before::WalkedInAndBackThenDied) game::LevelControl::Instance()->KillPlayer();
    float nearest = worm->transform().position().x;
    for (int i = 0; i < 10 * 60; ++i) {
        Frames(1);
        nearest = std::min(nearest, worm->transform().position().x);
    }
    EXPECT_GT(nearest, 11) << "walked into the wall";
    EXPECT_GT(worm->transform().position().x, nearest + 2) << "did not turn back";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyWallTest,
                         ::testing::Values(TurnCase{"BeforeThePlayerCame", Before::Nothing},
                                           TurnCase{"AfterThePlayerBackedOut", Before::WalkedInAndBack},
                                           TurnCase{"AfterThePlayersDeath", Before::WalkedInAndBackThenDied}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayScene, ThePlayerWalksThroughAWallHeHasNotPassed) {
    Play(1, WallMap(false));
    Walk(1);
    EXPECT_TRUE(FramesUntil([&] { return At().x > 13; }, 120)) << "held at x " << At().x;
    EXPECT_FALSE(motor->State().IsCollidingRight);
}

}  // namespace
