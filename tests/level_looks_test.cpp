// How the level reads at a glance: the trap liquids move.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "content/LevelLooks.h"
#include "game_fixture.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace game_test;
using game::content::LiquidLook;

class LevelLooks : public GameWorld {};

// Each lava cell (surface 21, body 22) gets a picture right over it, and all of them step through
// the wave's frames together in game time: standing still while the game is paused.
TEST_F(LevelLooks, EveryLavaCellIsCoveredByAMovingSurfaceThatHoldsWhilePaused) {
    TestMap map(30);
    map.Ground();
    const std::set<std::pair<int, int>> pool = {{10, 14}, {11, 14}, {10, 15}, {11, 15}};  // (x, row)
    for (auto [x, row] : pool) map.Tile(x, row, row == 14 ? LiquidLook::kSurfaceTile : LiquidLook::kBodyTile);
    map.Tile(20, 14, 1);  // ground: no picture
    Play(map.Text());
    auto* look = engine.scene().FindComponent<LiquidLook>();
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(look->cells(), pool.size());

    std::set<std::pair<int, int>> covered;
    for (const auto& o : engine.scene().objects()) {
        if (o->name != "Liquid") continue;
        engine::Rect r = o->GetComponent<engine::SpriteRenderer>()->Bounds();
        EXPECT_NEAR(r.width, 1, 1e-4f);
        EXPECT_NEAR(r.height, 1, 1e-4f);
        covered.insert({static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(-r.yMax()))});
    }
    EXPECT_EQ(covered, pool);

    auto shown = [&] {
        std::set<std::pair<int, int>> rects;  // the frames on show, by their place in the sheet
        for (const auto& o : engine.scene().objects())
            if (o->name == "Liquid") {
                const engine::Sprite& s = o->GetComponent<engine::SpriteRenderer>()->sprite;
                rects.insert({s.rect.x, s.rect.y});
            }
        return rects;
    };
    const auto first = shown();
    EXPECT_EQ(first.size(), 2u) << "one frame for the surface, one for the body, the same in every cell";
    Frames(static_cast<int>(60 / LiquidLook::kFramesPerSecond) + 1);
    const auto next = shown();
    EXPECT_NE(next, first) << "the surface moves";

    engine.time().SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(shown(), next) << "paused, the pools stand still";
}

}  // namespace
