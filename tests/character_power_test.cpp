// Power-ups, the shield, damage, death and traps of the player character, on small maps played
// through the whole play scene.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "common/AudioManager.h"
#include "common/GameManager.h"
#include "common/HiddenObject.h"
#include "common/Layers.h"
#include "game_fixture.h"
#include "level/LevelLoad.h"
#include "platform/audio/AudioSource.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CameraController.h"
#include "ui/BackgroundManager.h"

namespace {

using namespace game_test;
using game::CharacterBehavior;
namespace layers = game::layers;

class PowerTest : public GameWorld {
protected:
    void SetUp() override { Play(TestMap(40).Ground().Text()); }
    engine::Rect Body() const { return player->controller()->BoxCollider()->Bounds(); }
    bool Param(const char* name) const { return player->animator()->GetBool(name); }
    bool HitProtected() const {
        return engine::Physics2D::GetIgnoreLayerCollision(layers::Player, layers::Enemies) &&
               engine::Physics2D::GetIgnoreLayerCollision(layers::Player, layers::EnemyProjectiles);
    }
};

TEST_F(PowerTest, EachPowerChangeCountsAtOnceAndShowsAfterItsOneSecondWindow) {
    Seconds(0.5);  // standing on the ground
    const float feet = Body().y, smallHeight = Body().height;
    struct Step {
        void (CharacterBehavior::*take)();
        CharacterBehavior::STATE state;
        bool mushroom, flower;
    };
    const Step steps[] = {
        {&CharacterBehavior::GetMushRoom, CharacterBehavior::MUSHROOM, true, false},
        {&CharacterBehavior::GetFlower, CharacterBehavior::FLOWER, false, true},
        {&CharacterBehavior::GetMushRoom, CharacterBehavior::MUSHROOM, true, false},  // flower -> mushroom
        {&CharacterBehavior::RevertToNormal, CharacterBehavior::NORMAL, false, false},
    };
    for (const Step& s : steps) {
        bool wasBig = Param("Mushroom") || Param("Flower");
        (player->*s.take)();
        EXPECT_EQ(player->currentState, s.state);
        EXPECT_TRUE(player->hidenState);
        Seconds(0.9);
        EXPECT_TRUE(player->hidenState) << "the window lasts a second";
        EXPECT_EQ(Body().height > smallHeight + 0.5f, wasBig) << "the look changes at the end of the window";
        Seconds(0.2);
        EXPECT_FALSE(player->hidenState);
        EXPECT_EQ(Param("Mushroom"), s.mushroom);
        EXPECT_EQ(Param("Flower"), s.flower);
        bool big = s.mushroom || s.flower;
        // The body box follows the outfit: about two cells tall when big, grown up from the feet.
        EXPECT_NEAR(Body().height, big ? 1.875f : smallHeight, 1e-4);
        Seconds(0.2);
        EXPECT_NEAR(Body().y, feet, 0.02f);
        EXPECT_TRUE(player->controller()->State().IsGrounded);
    }
}

// A mushroom taken in a tunnel one cell high: the character stays small-bodied until there is room
// above him, so he neither stands in the ceiling nor sticks fast between its cells, and he grows
// once out in the open.
TEST_F(GameWorld, APowerUpUnderALowCeilingGrowsOnceThereIsRoom) {
    struct Case {
        const char* name;
        bool inCells;  // the ceiling made of one-cell pieces, or one long slab
    };
    for (const Case c : {Case{"slab", false}, Case{"cells", true}}) {
        SCOPED_TRACE(c.name);
        TestMap map(40);
        map.Ground();  // ground top at y = -14; the ceiling's underside one cell above it
        if (c.inCells)
            for (int x = 0; x < 8; ++x) map.Rect("physics", x, 12, 1, 1);
        else
            map.Rect("physics", 0, 12, 8, 1);
        Play(map.Text());
        Seconds(0.5);
        auto body = [&] { return player->controller()->BoxCollider()->Bounds(); };
        const float small = body().height;
        player->GetMushRoom();
        Seconds(1.5);
        EXPECT_TRUE(player->animator()->GetBool("Mushroom"));
        EXPECT_LE(body().y + body().height, -13 + 1e-3f) << "the body stands in the ceiling";
        Walk(1);
        Seconds(1);
        Walk(0);
        EXPECT_GT(At().x, 9) << "stuck in the tunnel";
        Seconds(0.2);
        EXPECT_GT(body().height, small + 0.5f) << "big once out in the open";
        EXPECT_NEAR(body().y, -14, 0.02f) << "grown up from the feet";
    }
}

// Killed with the power-up still waiting for room, or killed big in the open, he comes back at a
// start under a low ceiling: small-bodied from the first frame, never standing in the ceiling.
TEST_F(GameWorld, ARespawnUnderALowCeilingComesBackSmallBodied) {
    struct Case {
        const char* name;
        float takenAt;  // where the mushroom is taken: in the tunnel, or out in the open
    };
    for (const Case c : {Case{"died waiting for room", 7}, Case{"died big in the open", 16}}) {
        SCOPED_TRACE(c.name);
        // The start (and so the respawn point) in a tunnel one cell high, open ground right of it.
        Play(TestMap(40).Ground().Rect("physics", 4, 12, 8, 1).Point("player", 7, 13).Text());
        auto body = [&] { return player->controller()->BoxCollider()->Bounds(); };
        player->transform().SetPosition({c.takenAt, At().y, 0});
        Seconds(0.5);
        const float small = body().height;
        player->GetMushRoom();
        Seconds(1.5);
        ASSERT_EQ(body().height > small + 0.5f, c.takenAt > 12) << "big only out in the open";
        player->TakeDamage(player->Health, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return !player->BehaviorState.IsDead; }, 300)) << "no respawn";
        ASSERT_NEAR(At().x, 7.5, 1e-3) << "back at the start, in the tunnel";
        for (int frame = 0; frame < 120; ++frame) {
            ASSERT_LE(body().y + body().height, -13 + 1e-3f) << "stands in the ceiling, frame " << frame;
            Frames(1);
        }
        EXPECT_EQ(player->currentState, CharacterBehavior::NORMAL);
        EXPECT_NEAR(body().height, small, 1e-4);
    }
}

TEST_F(PowerTest, ASecondStarDoesNotLengthenTheShield) {
    player->GetShield();
    EXPECT_TRUE(player->hasShield);
    EXPECT_NEAR(player->shieldSecondsLeft(), 20, 0.05);
    Seconds(10);
    player->GetShield();
    EXPECT_NEAR(player->shieldSecondsLeft(), 10, 0.05);
    Seconds(9.9);
    EXPECT_TRUE(player->hasShield);
    Seconds(0.2);
    EXPECT_FALSE(player->hasShield);
    EXPECT_EQ(player->shieldSecondsLeft(), 0);
    // A star after the first timer ran out is ended by the second star's timer, 20 s after it.
    Seconds(5);
    player->GetShield();
    EXPECT_NEAR(player->shieldSecondsLeft(), 4.9, 0.05);  // the second star came at 10 s
    Seconds(5);
    EXPECT_FALSE(player->hasShield);
}

// Flickers that overlap (a star during a hit or a power change, a second star, a power-up as the
// shield runs out) each end on the colour they found, which may be another flicker's tint; once
// they have all ended the character shows his own colour again.
TEST_F(PowerTest, OverlappingFlickersLeaveTheNormalColour) {
    using Take = void (CharacterBehavior::*)();
    struct Case {
        const char* name;
        Take first;
        double after;  // seconds before the second one, which comes while the sprite is tinted
        Take second;
    };
    const Take hit = nullptr;  // TakeDamage(1)
    const Case cases[] = {
        {"star during a hit", hit, 0.05, &CharacterBehavior::GetShield},
        {"star during a power change", &CharacterBehavior::GetMushRoom, 0.3, &CharacterBehavior::GetShield},
        {"second star", &CharacterBehavior::GetShield, 10, &CharacterBehavior::GetShield},
        {"mushroom as the shield ends", &CharacterBehavior::GetShield, 19.6, &CharacterBehavior::GetMushRoom},
    };
    auto* sprite = player->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    const engine::Color normal = sprite->color;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->color = normal;  // each case on its own, whatever the last one left
        auto take = [&](Take t) {
            if (t) (player->*t)();
            else player->TakeDamage(1, nullptr);
        };
        take(c.first);
        Seconds(c.after);
        ASSERT_TRUE(FramesUntil([&] { return !(sprite->color == normal); }, 30));
        take(c.second);
        Seconds(21);
        EXPECT_FALSE(player->hasShield);
        EXPECT_EQ(sprite->color, normal);
        player->GiveHealth(5, nullptr);
    }
}

TEST_F(PowerTest, AHitSuspendsEnemyContactForHalfASecondAndDamageEqualToHealthKills) {
    const int full = player->Health;
    ASSERT_GT(full, 1);
    player->GiveHealth(5, nullptr);
    EXPECT_EQ(player->Health, full) << "never above MaxHealth";

    player->TakeDamage(full - 1, nullptr);
    EXPECT_EQ(player->Health, 1);
    EXPECT_FALSE(player->BehaviorState.IsDead);
    EXPECT_TRUE(HitProtected());
    Seconds(0.4);
    EXPECT_TRUE(HitProtected());
    Seconds(0.2);
    EXPECT_FALSE(HitProtected());

    const engine::Vector3 checkpoint = At();
    player->TakeDamage(1, nullptr);  // health 0: not "below zero", and still a death
    EXPECT_TRUE(player->BehaviorState.IsDead);
    EXPECT_EQ(game::GameManager::_heart, 2);
    Seconds(1.9);
    EXPECT_LT(At().y, checkpoint.y - 5) << "the body drops through the level";
    Seconds(0.2);
    EXPECT_FALSE(player->BehaviorState.IsDead);
    EXPECT_EQ(player->Health, full);
    EXPECT_NEAR(At().x, checkpoint.x, 1e-4);
}

TEST_F(PowerTest, PowerUpsAreLostOnRespawn) {
    player->GetFlower();
    Seconds(1.2);
    player->TakeDamage(player->Health, nullptr);
    Seconds(2.1);
    EXPECT_EQ(player->currentState, CharacterBehavior::NORMAL);
    Seconds(1.1);
    EXPECT_FALSE(Param("Flower"));
    EXPECT_NEAR(Body().height, 0.96f, 1e-4);
}

class TrapTest : public GameWorld {};

TEST_F(TrapTest, ATrapKillsEvenAPoweredShieldedCharacterAndCostsOneHeart) {
    // Spikes right of the start; the character walks into them.
    Play(TestMap(40).Rect("physics", 0, 14, 10, 4).Rect("trap", 10, 14, 4, 4).Rect("physics", 14, 14, 26, 4)
             .Point("player", 7, 13).Text());
    Seconds(0.3);
    player->GetMushRoom();
    player->GetShield();
    Seconds(1.1);
    ASSERT_FALSE(player->hidenState);
    Walk(1);
    ASSERT_TRUE(FramesUntil([&] { return player->BehaviorState.IsDead; }, 180)) << "x " << At().x;
    EXPECT_EQ(game::GameManager::_heart, 2);
    Walk(0);
    Seconds(2.1);
    EXPECT_FALSE(player->BehaviorState.IsDead);
    EXPECT_EQ(player->currentState, CharacterBehavior::NORMAL);
    EXPECT_NEAR(At().x, 7.5, 1e-4) << "back at the start";
}

}  // namespace

// ---- hidden passages ----

class PassageTest : public GameWorld {
protected:
    // Level: a pipe at columns 8-9 with its entrance marker, the way back at column 14. Bonus
    // room further right: the arrival at column `fallX`, an exit pipe at columns 71-72.
    void Build(int fallX) {
        Play(TestMap(80).Ground()
                 .Rect("physics", 8, 11, 2, 3)
                 .Rect("physics", 71, 11, 2, 3)
                 .Point("hidden_bonus_level", fallX, 5, {"fall"})
                 .Point("hidden_bonus_level", 9, 10, {"enter"})
                 .Point("hidden_bonus_level", 72, 10, {"exit"})
                 .Point("hidden_bonus_level", 14, 13, {"spawn"})
                 .Text());
    }
    void StandOn(float x, float y) {
        player->transform().SetPosition({x, y, 0});
        Seconds(0.5);
    }
    void GoDown() {
        Press("Down");
        Frames(1);
        Release("Down");
    }
    game::CameraController& Camera() { return *game::GameManager::_camera; }
    float CameraLeft() { return Camera().transform().position().x - Camera().ViewWidth() / 2; }
    bool BonusMusic() {
        game::AudioManager* audio = game::AudioManager::Instance();
        return audio->mainMusic->clip == audio->bonusMusicMfx;
    }
    game::BackgroundManager::BACKGROUND_STYLE Background() {
        return dynamic_cast<game::BackgroundManager&>(*game::GameManager::_background).ShownStyle();
    }
};

TEST_F(PassageTest, DownThePipeToTheBonusAreaAndBackUpAtTheSpawnPoint) {
    Build(45);
    const float view = Camera().ViewWidth();
    ASSERT_LT(std::fabs(14.0f - 45.0f), view) << "the bonus room fits one view";
    GoDown();
    Frames(5);
    EXPECT_FALSE(player->goThrough) << "nothing happens outside a passage zone";

    StandOn(8.7f, -10);
    ASSERT_TRUE(player->canGoThrough);
    auto* sprite = player->GetComponent<engine::SpriteRenderer>();
    const int order = sprite->sortingOrder;
    GoDown();
    Seconds(1);
    EXPECT_TRUE(player->goThrough);
    EXPECT_LT(sprite->sortingOrder, 0) << "drawn behind the pipe";
    EXPECT_NEAR(At().x, 9, 1e-4) << "sinks on the pipe's centre line";
    EXPECT_NEAR(At().y, -15, 0.2);
    Seconds(1.1);
    EXPECT_FALSE(player->goThrough);
    EXPECT_TRUE(player->inBonusArea());
    EXPECT_NEAR(At().x, 45.5, 1e-4);
    EXPECT_EQ(sprite->sortingOrder, order) << "in front of the level again";
    EXPECT_TRUE(BonusMusic());
    EXPECT_EQ(Background(), game::BackgroundManager::BACKGROUND_STYLE::CAVE);
    EXPECT_NEAR(CameraLeft(), 45 - 3.8f, 1e-3);
    EXPECT_FALSE(Camera().FollowsPlayer) << "a room narrower than the view stands still";

    StandOn(72, -10);
    GoDown();
    ASSERT_TRUE(FramesUntil([&] { return !player->goThrough; }));
    EXPECT_FALSE(player->inBonusArea());
    EXPECT_NEAR(At().x, 14.5, 1e-4);
    EXPECT_NEAR(At().y, -13 + 5, 1e-4) << "comes back 5 cells above the spawn point";
    EXPECT_FALSE(BonusMusic());
    EXPECT_EQ(Background(), game::BackgroundManager::BACKGROUND_STYLE::DESERT1);
    EXPECT_NEAR(CameraLeft(), 14 - 3.8f, 0.5f);
    EXPECT_TRUE(Camera().FollowsPlayer);
}

TEST_F(PassageTest, ABonusAreaWiderThanTheViewScrolls) {
    Build(60);
    StandOn(9, -10);
    GoDown();
    ASSERT_TRUE(FramesUntil([&] { return !player->goThrough; }));
    EXPECT_GT(player->controller()->Speed().y, -1) << "arrives at rest, not at the fall speed of the trip";
    EXPECT_NEAR(At().x, 60.5, 1e-4);
    EXPECT_TRUE(Camera().FollowsPlayer);  // until the view reaches the room's exit
}

// The view into a bonus room at either end of the map shows nothing past that end.
TEST_F(PassageTest, TheBonusRoomViewStopsAtTheMapsEnds) {
    struct Case {
        const char* name;
        int fallX;
    };
    // At the right end of an 80-cell map, the room narrower than 3.8 cells plus a view; at the
    // left end, its arrival point less than 3.8 cells from the map's first cell.
    for (const Case c : {Case{"right end", 60}, Case{"left end", 2}}) {
        SCOPED_TRACE(c.name);
        Build(c.fallX);
        ASSERT_TRUE(c.fallX - 3.8f + Camera().ViewWidth() > 80 || c.fallX < 3.8f);
        StandOn(9, -10);
        GoDown();
        ASSERT_TRUE(FramesUntil([&] { return !player->goThrough; }));
        ASSERT_TRUE(player->inBonusArea());
        for (int second = 0; second < 3; ++second) {
            EXPECT_LE(CameraLeft() + Camera().ViewWidth(), 80 + 1e-3f) << "nothing shown past the map";
            EXPECT_GE(CameraLeft(), -1e-3f) << "nothing shown before the map";
            EXPECT_LT(CameraLeft(), At().x - 1) << "the player in view";
            EXPECT_GT(CameraLeft() + Camera().ViewWidth(), At().x + 1) << "the player in view";
            Walk(1);
            Seconds(1);
        }
        Walk(0);
    }
}

namespace {

// Every shipped level with a hidden passage: down its entrance, into the bonus room, back up its exit.
class ShippedPassage : public PassageTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedPassage, DownTheEntranceAndBackUpTheExit) {
    std::ifstream in(std::string(CASTLE_ASSETS_DIR) + "/Resources/Level" + std::to_string(GetParam()) + ".tmx");
    std::stringstream text;
    text << in.rdbuf();
    Play(text.str(), GetParam());
    game::LevelLoad* level = game::GameManager::_levelLoad.get();
    engine::GameObject* enter = nullptr;
    engine::GameObject* exit = nullptr;
    for (game::HiddenObject* marker : engine.scene().FindComponents<game::HiddenObject>())
        (marker->currentType == game::HiddenObject::TYPE::ENTER ? enter : exit) = &marker->gameObject();
    if (!enter || !exit) GTEST_SKIP() << "no hidden passage";
    for (const auto& o : engine.scene().objects())  // nobody in the way
        if (o->layer == game::layers::Enemies) o->SetActive(false);

    // The view goes along (the player is held inside it).
    auto view = [&](float x) {
        engine::Vector3 c = Camera().transform().position();
        Camera().JumpCamera({x, c.y, c.z});
    };
    engine::Vector3 e = enter->transform().position();
    view(e.x);
    StandOn(e.x, e.y + 0.5f);
    ASSERT_TRUE(player->canGoThrough) << "standing on the entrance pipe at x " << e.x;
    GoDown();
    ASSERT_TRUE(FramesUntil([&] { return player->inBonusArea(); }, 200));
    Seconds(1);
    EXPECT_FALSE(player->BehaviorState.IsDead) << "the bonus room holds him";
    EXPECT_LE(CameraLeft() + Camera().ViewWidth(), level->TiledMap->data.width + 1e-3f) << "nothing shown past the map";
    EXPECT_NEAR(At().x, level->fallPosition.x, 2);

    engine::Vector3 x = exit->transform().position();
    view(x.x);
    StandOn(x.x, x.y + 0.5f);
    ASSERT_TRUE(player->canGoThrough) << "standing on the exit pipe at x " << x.x;
    GoDown();
    ASSERT_TRUE(FramesUntil([&] { return !player->inBonusArea() && !player->goThrough; }, 200));
    Seconds(1.5);
    EXPECT_FALSE(player->BehaviorState.IsDead) << "lands near the spawn point";
    EXPECT_NEAR(At().x, level->spawnPosition.x, 2);
    EXPECT_NEAR(At().y, level->spawnPosition.y, 0.1f) << "on the ground by the spawn point";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedPassage, ::testing::Range(1, 11));

}  // namespace
