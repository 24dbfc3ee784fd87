// How the level reads at a glance: the trap liquids move; the sea level's water fills its bonus room.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "content/ContentArt.h"
#include "content/LevelLooks.h"
#include "game_fixture.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace game_test;
using game::content::LiquidLook;
using game::content::WaterLook;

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

// The water is drawn over the bonus room and only there (not over the rock around it, nor short
// of its walls), behind the character, the fish and the coins; the swimming zone keeps its size.
TEST_F(LevelLooks, TheSeaRoomsWaterCoversTheRoomAndOnlyTheRoomBehindWhatLivesInIt) {
    TestMap map(40);
    map.Ground();
    // A rock box from column 20 to 32 and row 3 to 14: open inside, columns 21..31, rows 4..13.
    for (int x = 20; x <= 32; ++x)
        for (int y = 3; y <= 14; ++y)
            if (x == 20 || x == 32 || y == 3 || y == 14) map.Tile(x, y, 9);
    map.Tile(29, 13, 16).Tile(29, 12, 16);  // a stone pillar inside does not cut the room short
    map.Point("hidden_bonus_level", 23, 6, {"fall"}).Point("hidden_bonus_level", 30, 12, {"exit"});
    map.Point("enemies", 25, 8, {"sea_fish"}).Point("coins", 26, 8);
    Play(map.Text());
    auto* look = engine.scene().FindComponent<WaterLook>();
    ASSERT_NE(look, nullptr);
    const engine::Rect room = look->room();
    EXPECT_FLOAT_EQ(room.x, 21);
    EXPECT_FLOAT_EQ(room.width, 11);
    EXPECT_FLOAT_EQ(room.yMax(), -4);
    EXPECT_FLOAT_EQ(room.height, 10);

    engine::GameObject* drawn = nullptr;
    for (const auto& o : engine.scene().objects())
        if (o->name == "WaterLook") drawn = o.get();
    ASSERT_NE(drawn, nullptr);
    engine::Rect bounds = drawn->GetComponent<engine::SpriteRenderer>()->Bounds();
    EXPECT_NEAR(bounds.x, room.x, 1e-3f);
    EXPECT_NEAR(bounds.width, room.width, 1e-3f);
    EXPECT_NEAR(bounds.y, room.y, 1e-3f);
    EXPECT_NEAR(bounds.height, room.height, 1e-3f);
    EXPECT_EQ(look->GetComponent<engine::SpriteRenderer>()->color.a, 0) << "the stretched body is not drawn";
    const int waterOrder = drawn->GetComponent<engine::SpriteRenderer>()->sortingOrder;
    auto order = [](engine::GameObject* o) { return o->GetComponent<engine::SpriteRenderer>()->sortingOrder; };
    EXPECT_LT(waterOrder, order(&player->gameObject()));
    EXPECT_LT(waterOrder, order(FirstLive("fishSeaPre")));
    EXPECT_LT(waterOrder, order(FirstLive("coinPre")));
    EXPECT_GE(waterOrder, 1) << "over the room's tiles";
    EXPECT_NEAR(look->transform().localScale().y, 60, 1e-4f) << "the swimming zone is as tall as before";
}

}  // namespace
