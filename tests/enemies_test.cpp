// The enemies as the player meets them: contact damage and knockback, hit points, knock-outs,
// walkers, hoppers, flyers, throwers, shells, beetles and the trampoline, on small maps played
// through the whole play scene.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameManager.h"
#include "common/Layers.h"
#include "enemies/Beetle.h"
#include "enemies/BossWall.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyContact.h"
#include "enemies/GiveDamageToPlayer.h"
#include "enemies/Health.h"
#include "enemies/MagnetFly.h"
#include "enemies/SimpleJump.h"
#include "enemies/SimpleWalk.h"
#include "enemies/Snail.h"
#include "enemies/ThrowAttackAI.h"
#include "enemies/TrampOline.h"
#include "game_fixture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CameraController.h"
#include "ui/UIManager.h"

namespace {

using namespace game_test;
using engine::Vector2;
using game::CharacterBehavior;
namespace layers = game::layers;

// Being hit is followed by a spell in which the player's layer ignores both the enemies and their
// projectiles. Both pairs must be ignored for a true result, so protection from only one of them
// reads as none.
bool HitProtected() {
    return engine::Physics2D::GetIgnoreLayerCollision(layers::Player, layers::Enemies) &&
           engine::Physics2D::GetIgnoreLayerCollision(layers::Player, layers::EnemyProjectiles);
}

// Every test starts its map first, through PlayWith or Play, and only then looks objects up: the
// helpers below read `player`, which belongs to the running scene.
class EnemyTest : public GameWorld {
protected:
    // Ground under the whole map (its top at y = -14), the player at cell (2, 13), and `enemies`
    // as (value, cell x, cell y) on top of it.
    void PlayWith(std::vector<std::tuple<std::string, int, int>> enemies, int width = 40,
                  const std::function<void(TestMap&)>& more = {}) {
        TestMap map(width);
        map.Ground();
        for (auto& [value, x, y] : enemies) map.Point("enemies", x, y, {value});
        // An empty function converts to false and is skipped; calling it would throw. It runs
        // last, so a test can add walls and ledges to a map that already has its ground and
        // enemies.
        if (more) more(map);
        Play(map.Text());
    }
    // The field is the name of the live object, not the value in the map: a "worm" is found as
    // "beetlePre", a "bird" as "birdPre". The tests check the result for null before they use it.
    engine::GameObject* Enemy(const std::string& field) { return FirstLive(field); }
    // Null stands for both failures, no such live object and no such component on it, so one
    // assertion in the test covers the two.
    template <class T> T* Of(const std::string& field) {
        engine::GameObject* o = Enemy(field);
        return o ? o->GetComponent<T>() : nullptr;
    }
    engine::CharacterMotor& Motor() { return *player->controller(); }
    engine::Rect PlayerBody() { return Motor().BoxCollider()->Bounds(); }
    // Puts the player's feet `height` above the top of the object's box, at rest.
    void DropOnto(engine::GameObject& o, float height = 1.0f, float dx = 0) {
        engine::Rect box = o.GetComponent<engine::BoxCollider2D>()->Bounds();
        engine::Vector3 at = At();
        // The transform sits at the player's origin, not at its feet, so the distance between them
        // is measured before the move. With the origin at -13 and the feet at -13.5 it is 0.5;
        // over a box whose top is -13, a height of 1 then puts the origin at -11.5 and the feet at
        // -12.
        float feetBelowOrigin = at.y - PlayerBody().yMin();
        player->transform().SetPosition({box.center().x + dx, box.yMax() + height + feetBelowOrigin, 0});
        // Speed left from an earlier walk, bounce or knockback would carry the player off the box
        // before it lands.
        Motor().SetForce({0, 0});
    }
    // Holds the enemy in place by stopping its walker.
    static void Hold(engine::GameObject& o) {
        // The walker stays enabled, so its direction and state can still be checked. On a shell
        // the hold lasts only until the next change of state, which writes currentSpeed again: 0
        // asleep, normalSpeed awake, dashSpeed dashing.
        if (auto* walk = o.GetComponent<game::SimpleWalk>()) walk->Speed = walk->currentSpeed = 0;
    }
};

// --- The shipped levels -----------------------------------------------------------------------

std::string ShippedMap(int level) {
    std::ifstream in(std::string(CASTLE_ASSETS_DIR) + "/Resources/Level" + std::to_string(level) + ".tmx");
    std::stringstream text;
    // A file that can't be opened gives an empty string and no error here, so a wrong path shows
    // up only later, in the test that plays the map.
    text << in.rdbuf();
    return text.str();
}

// The parameter is the number of the level, used both for the name of the map file and as the
// level the scene is played as.
class ShippedEnemies : public EnemyTest, public ::testing::WithParamInterface<int> {};

// Every enemy of a shipped level hurts to touch, and within a few seconds each walker or hopper
// has moved, all of them still on the level (flyers wait for the player, throwers stand).
TEST_P(ShippedEnemies, MoveAndHurt) {
    Play(ShippedMap(GetParam()), GetParam());
    player->transform().SetPosition({-20, 10, 0});  // out of everyone's way
    // With its motor off the player is not moved from that spot during the run, so the distance to
    // the enemies stays large throughout.
    player->controller()->SetEnabled(false);
    struct Watch {
        engine::GameObject* enemy;
        engine::Vector3 start;
        float farthest = 0;
    };
    // The start positions are taken before the loop runs. The pointers are plain ones, so the
    // watched enemies have to stay in the scene until the last check.
    std::vector<Watch> watched;
    for (const auto& o : engine.scene().objects())
        if (o->layer == layers::Enemies) watched.push_back({o.get(), o->transform().position()});
    // Without this a level in which no enemy was found would pass, since the loops below would
    // have nothing to go through.
    ASSERT_FALSE(watched.empty());
    // 240 frames are 4 seconds. The farthest distance is kept rather than the last one, because a
    // walker or hopper that turns round may be back at its start when the time is up.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        for (Watch& w : watched)
            w.farthest = std::max(w.farthest, engine::Vector3::Distance(w.enemy->transform().position(), w.start));
    }
    for (const Watch& w : watched) {
        SCOPED_TRACE(w.enemy->templateName + " from x " + std::to_string(w.start.x));
        // A shell deals its contact damage itself, from its own DamageToGive, so either component
        // counts as hurting.
        EXPECT_TRUE(w.enemy->GetComponent<game::GiveDamageToPlayer>() || w.enemy->GetComponent<game::Snail>());
        auto* walk = w.enemy->GetComponent<game::SimpleWalk>();
        // A walker that waits for the player is left out: with the player parked at x = -20 it may
        // rightly never set off.
        if ((walk && !walk->waitingPlayer) || w.enemy->GetComponent<game::SimpleJump>()) {
            EXPECT_GT(w.farthest, 1.0f);
        }
        // The 3 units leave room for a step down or the low point of a hop, while an enemy that
        // dropped through the ground would soon be further below. Flyers are free to change
        // height.
        if (!w.enemy->GetComponent<game::MagnetFly>()) {
            EXPECT_GT(w.enemy->transform().position().y, w.start.y - 3) << "fell";
        }
    }
}

// Range leaves out its end, so this runs levels 1 to 5.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedEnemies, ::testing::Range(1, 6));

// --- Knockback ------------------------------------------------------------------------------

TEST(ContactKnockback, PushesAgainstTheRelativeMotionWithinItsLimits) {
    // Sideways, the cases fit 5 times the relative speed, kept between 10 and 20 and turned
    // against the motion: 3 gives 15, 4 gives 20, and 9 would give 45 but stays at 20. The enemy's
    // track is added to the player's speed, so 0 + -2 is a motion to the left and the push is 10
    // to the right. Upwards, falling at 5 gives 10 and falling at 20 gives 15.
    struct Case {
        Vector2 player, enemyTrack, expected;
    } cases[] = {
        {{0, 0}, {0, 0}, {-10, 0}},    // both still: sign(0) counts as +1
        {{3, 0}, {0, 0}, {-15, 0}},    // into a still enemy at 3 units/s
        {{4, 0}, {0, 0}, {-20, 0}},    // 4 and more: the cap
        {{9, 0}, {0, 0}, {-20, 0}},
        {{-3, -5}, {0, 0}, {15, 10}},  // falling onto it from the right
        {{0, -20}, {0, 0}, {-10, 15}},
        {{0, 0}, {-2, 0}, {10, 0}},    // the enemy walks right into a still player (its track is -2)
    };
    for (const Case& c : cases) {
        Vector2 k = game::ContactKnockback(c.player, c.enemyTrack);
        // The player's speed is printed with a failure, because the same line checks all the
        // cases.
        EXPECT_FLOAT_EQ(k.x, c.expected.x) << c.player.x << "," << c.player.y;
        EXPECT_FLOAT_EQ(k.y, c.expected.y) << c.player.x << "," << c.player.y;
    }
}

// --- Contact damage -------------------------------------------------------------------------

TEST_F(EnemyTest, TouchingAnEnemyPushesAndHurtsASmallPlayerOnly) {
    PlayWith({{"worm", 6, 13}});
    engine::GameObject* worm = Enemy("beetlePre");
    ASSERT_NE(worm, nullptr);
    Hold(*worm);
    auto* contact = worm->GetComponent<game::GiveDamageToPlayer>();
    const int full = player->Health;

    Walk(1);
    // The wait ends on the very frame the health drops, so the speed and the protection below are
    // read while the push is fresh. Extra frames in between would let the push die down.
    ASSERT_TRUE(FramesUntil([&] { return player->Health < full; }, 240)) << "the player never reached the worm";
    Walk(0);
    EXPECT_EQ(player->Health, full - contact->DamageToGive);
    EXPECT_LE(Motor().Speed().x, -10) << "pushed back, away from the worm";
    EXPECT_TRUE(HitProtected());
    Seconds(0.6);
    EXPECT_FALSE(HitProtected());

    // Powered up: the power goes, nothing else. Shielded: the enemy goes.
    player->GetMushRoom();
    Seconds(1.1);
    // Read again because the first hit has already taken some health: both later stages must leave
    // this value alone, not the full one.
    int health = player->Health;
    // Starting 1.5 to the left of the worm keeps the walk short enough for the 120 frames,
    // wherever the knockback has left the player.
    player->transform().SetPosition({worm->transform().position().x - 1.5f, At().y, 0});
    Walk(1);
    ASSERT_TRUE(FramesUntil([&] { return player->currentState == CharacterBehavior::NORMAL; }, 120));
    Walk(0);
    EXPECT_EQ(player->Health, health);
    Seconds(1.1);
    player->GetShield();
    player->transform().SetPosition({worm->transform().position().x - 1.5f, At().y, 0});
    Walk(1);
    ASSERT_TRUE(FramesUntil([&] { return contact->knockedOut(); }, 120));
    EXPECT_EQ(player->Health, health);
}

// --- Hit points and knock-outs --------------------------------------------------------------

TEST_F(EnemyTest, ASurvivedHitFlickersRedAndSwitchesTheProtectedLayersBackOn) {
    PlayWith({{"crab", 10, 13}});
    engine::GameObject* crab = Enemy("crabPre");
    ASSERT_NE(crab, nullptr);
    auto* health = crab->GetComponent<game::Health>();
    auto* look = crab->GetComponent<engine::SpriteRenderer>();
    ASSERT_EQ(health->CurrentHealth, 2);
    const engine::Color initial = look->color;

    // The protection is switched on by hand, as after a hit on the player, so that the end of the
    // flicker has something to switch off.
    engine::Physics2D::IgnoreLayerCollision(layers::Player, layers::Enemies, true);
    engine::Physics2D::IgnoreLayerCollision(layers::Player, layers::EnemyProjectiles, true);
    // The damage is dealt directly, without a player or a weapon, so what follows comes from the
    // enemy's own health alone.
    health->TakeDamage(1, nullptr);
    EXPECT_EQ(health->CurrentHealth, 1);
    bool sawRed = false;
    // The colour goes back and forth, so a single look could fall on the normal phase; it is
    // sampled on each of the 20 frames instead.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        sawRed = sawRed || look->color == game::kHurtColor;
    }
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(HitProtected()) << "still flickering after 1/3 s";
    // The flicker takes 20 x 2 = 40 frames. The loop above used 20 and these are 24 more, so the
    // checks fall 4 frames after its end.
    Seconds(0.4);  // 20 waits of 0.02 s, each ending on the first frame after it: two frames at 60 a second
    EXPECT_EQ(look->color, initial);
    EXPECT_FALSE(HitProtected()) << "the flicker's end lets the player's contacts through again";

    // Exactly zero is the end: no flicker, everything off, "Die", gone 2 s later.
    health->TakeDamage(1, nullptr);
    EXPECT_EQ(health->CurrentHealth, 0);
    // The removed collider must be gone by the check below, which looks for no collider at all,
    // not for one that is switched off.
    Frames(2);
    EXPECT_EQ(look->color, initial);
    EXPECT_FALSE(health->enabled());
    EXPECT_FALSE(crab->GetComponent<game::SimpleWalk>()->enabled());
    EXPECT_FALSE(crab->GetComponent<engine::CharacterMotor>()->enabled());
    EXPECT_EQ(crab->GetComponent<engine::Collider2D>(), nullptr);
    EXPECT_TRUE(crab->GetComponent<engine::Animator>()->GetBool("Die"));
    // The 2 frames above and these 1.9 s make about 1.93 s, just short of the 2 s removal; the 0.2
    // s further down go past it. The two checks together pin the delay from both sides.
    Seconds(1.9);
    EXPECT_TRUE(crab->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(crab->activeSelf());
}

TEST_F(EnemyTest, AKnockedOutEnemyFallsThroughTheFloorOrVanishesWithoutADieAnimation) {
    PlayWith({{"worm", 10, 13}, {"bird", 20, 6}});
    engine::GameObject* worm = Enemy("beetlePre");
    engine::GameObject* bird = Enemy("birdPre");
    ASSERT_TRUE(worm && bird);
    // The height is taken before the knock-out, since both the hop and the fall are measured from
    // it.
    float y = worm->transform().position().y;

    worm->GetComponent<game::GiveDamageToPlayer>()->Die();
    bird->GetComponent<game::GiveDamageToPlayer>()->Die();
    EXPECT_FALSE(bird->activeSelf()) << "a flyer without a \"Die\" look is gone at once";
    EXPECT_TRUE(worm->activeSelf());
    EXPECT_FLOAT_EQ(worm->transform().rotation(), 180);
    // Here the collider is switched off, not removed as it is when hit points run out. With
    // nothing left to rest on, the worm can drop through the ground.
    EXPECT_FALSE(worm->GetComponent<engine::Collider2D>()->enabled());
    Seconds(0.2);
    EXPECT_GT(worm->transform().position().y, y) << "the hop";
    EXPECT_TRUE(FramesUntil([&] { return worm->transform().position().y < y - 3; }, 90)) << "down through the ground";
    EXPECT_TRUE(worm->activeSelf()) << "switched off only once well below the level";
}

// A knocked-out enemy and a shell dashed off a ledge fall out of the level; a few cells under
// its bottom row (18 rows here) they are switched off, not left falling for ever.
TEST_F(EnemyTest, WhatFallsOutOfTheLevelIsSwitchedOffBelowIt) {
    TestMap map(40);
    // The floor is only 26 wide on a map of 40, which leaves open air to its right. The snail at
    // 20 has 6 cells to go before the edge, and the player at 2 is on its left, so its dash leads
    // there.
    map.Rect("physics", 0, 14, 26, 4).Point("player", 2, 13).Point("enemies", 10, 13, {"worm"}).Point("enemies", 20, 13, {"snail"});
    Play(map.Text());
    engine::GameObject* worm = Enemy("beetlePre");
    engine::GameObject* shell = Enemy("snailPre");
    ASSERT_TRUE(worm && shell);
    // Held, the worm can't walk anywhere before it falls.
    Hold(*worm);
    worm->GetComponent<game::GiveDamageToPlayer>()->Die();
    shell->GetComponent<game::Snail>()->Dash();  // away from the player: right, over the edge
    ASSERT_TRUE(FramesUntil([&] { return !worm->activeSelf() && !shell->activeSelf(); }, 600));
    for (engine::GameObject* o : {worm, shell}) {
        // The bottom of the level is y = -18, so the window runs from -24 to -26. Its upper end is
        // the depth that has to be reached, and the 2 units below it allow for how far a fast fall
        // gets in the last frame.
        EXPECT_LT(o->transform().position().y, -18 - 6) << o->templateName;
        EXPECT_GT(o->transform().position().y, -18 - 8) << o->templateName;
        // Being switched off without being destroyed is also what keeps the two plain pointers
        // usable after the wait.
        EXPECT_FALSE(o->isDestroyed()) << "still listed in the state line";
    }
}

TEST_F(EnemyTest, TheBossClearsTheLevelTheMomentItsHealthRunsOut) {
    PlayWith({{"boss", 12, 13}});
    // The cast gives null if the manager in place is of another type, which the assertion below
    // catches together with a missing boss.
    auto* hud = dynamic_cast<game::UIManager*>(game::GameManager::_UIManager.get());
    auto* boss = Of<game::Health>("bossPre");
    ASSERT_TRUE(hud && boss);
    ASSERT_TRUE(boss->isBoss);
    // This leaves exactly 1 hit point whatever the boss starts with, so the next single point is
    // the lethal one.
    boss->TakeDamage(boss->CurrentHealth - 1, nullptr);
    Frames(1);
    EXPECT_FALSE(hud->cleared());
    boss->TakeDamage(1, nullptr);
    // The level-clear sequence runs from that moment: its result shows a second later, while the
    // fallen boss is still there.
    boss->TakeDamage(1, nullptr);  // a second lethal hit at the same moment ends nothing more
    Seconds(1.1);
    EXPECT_TRUE(hud->cleared());
    EXPECT_EQ(hud->dialog(), "levelClear");
    EXPECT_TRUE(boss->gameObject().activeSelf()) << "removed only 2 s after its end";
    // If the second lethal hit had started its own removal, there would be 2 routines here.
    EXPECT_EQ(boss->runningRoutines(), 1) << "one removal under way";
}

// A boss hall: a door column at x = 6 behind the player's way in, the gate column at x = 20 before
// the way on, the boss beyond the gate out of reach (this is about the walls, not the fight).
// However the boss falls, both walls open and the level is not cleared until the castle gate.
TEST_F(EnemyTest, ABossHallClosesBehindThePlayerAndOpensWhenTheBossFalls) {
    auto column = [](TestMap& m, const char* group, int x) {
        for (int y = 2; y <= 13; ++y) m.Point(group, x, y);
    };
    enum class Fall { OutOfHitPoints, KnockedOut };
    for (Fall fall : {Fall::OutOfHitPoints, Fall::KnockedOut}) {
        PlayWith({{"boss", 34, 13}}, 40, [&](TestMap& m) {
            column(m, "boss_door", 6);
            column(m, "boss_gate", 20);
        });
        auto* hud = dynamic_cast<game::UIManager*>(game::GameManager::_UIManager.get());
        auto* boss = Of<game::Health>("bossPre");
        ASSERT_TRUE(hud && boss);
        Hold(boss->gameObject());
        if (auto* thrower = boss->GetComponent<game::ThrowAttackAI>()) thrower->SetEnabled(false);
        auto walls = [&](const char* field) {
            std::vector<game::BossWall*> out;
            for (const auto& o : engine.scene().objects())
                if (o->templateName == field) out.push_back(o->GetComponent<game::BossWall>());
            return out;
        };
        auto allClosed = [&](const char* field, bool closed) {
            for (game::BossWall* w : walls(field))
                if (!w || w->closed() != closed) return false;
            return walls(field).size() == 12;
        };
        Frames(2);
        EXPECT_TRUE(allClosed("bossGatePre", true));
        EXPECT_TRUE(allClosed("bossDoorPre", false)) << "open while the player is on its near side";

        // In through the door, on to the gate: the door shuts behind him and the gate holds him.
        Walk(1);
        ASSERT_TRUE(FramesUntil([&] { return At().x > 15; }, 600));
        EXPECT_TRUE(allClosed("bossDoorPre", true));
        Seconds(2);
        EXPECT_LT(PlayerBody().xMax(), 20.01f) << "the gate stands";
        Walk(-1);
        Seconds(3);
        EXPECT_GT(PlayerBody().xMin(), 6.99f) << "the door stands";
        Walk(0);

        if (fall == Fall::OutOfHitPoints) boss->TakeDamage(boss->CurrentHealth, nullptr);
        else boss->GetComponent<game::GiveDamageToPlayer>()->Die();
        Frames(2);
        EXPECT_TRUE(allClosed("bossGatePre", false));
        EXPECT_TRUE(allClosed("bossDoorPre", false));
        Seconds(1.5);
        EXPECT_FALSE(hud->cleared()) << "the castle gate clears the level, not the boss";
        Walk(1);
        EXPECT_TRUE(FramesUntil([&] { return At().x > 24; }, 600)) << "the way on is open";
        Walk(0);
    }
}

// A death in the hall sends the player back to a respawn point before the door: it is open for him.
TEST_F(EnemyTest, ABossHallDoorIsOpenForAPlayerRespawnedOnItsNearSide) {
    PlayWith({{"boss", 34, 13}}, 40, [](TestMap& m) {
        for (int y = 2; y <= 13; ++y) m.Point("boss_door", 6, y).Point("boss_gate", 20, y);
    });
    engine::GameObject* boss = FirstLive("bossPre");
    ASSERT_NE(boss, nullptr);
    Hold(*boss);
    if (auto* thrower = boss->GetComponent<game::ThrowAttackAI>()) thrower->SetEnabled(false);
    player->RespawnAt({10, 13, 0});
    Frames(5);
    game::BossWall* door = FirstLive("bossDoorPre")->GetComponent<game::BossWall>();
    ASSERT_TRUE(door->closed());
    player->RespawnAt({2, 13, 0});
    Frames(2);
    EXPECT_FALSE(door->closed());
    Walk(1);
    EXPECT_TRUE(FramesUntil([&] { return At().x > 10; }, 600)) << "he gets back in";
}

// --- Walkers --------------------------------------------------------------------------------

TEST_F(EnemyTest, AWalkerTurnsAtWallsAndEdgesAndMirrorsItself) {
    // A worm on a ledge from x = 20 to 26 (edges), a crab on the ground between walls at 8 and 14.
    PlayWith({{"worm", 23, 9}, {"crab", 11, 13}}, 40, [](TestMap& m) {
        // The ledge fills row 10, so the worm in row 9 stands on it. Each wall is 1 wide: the left
        // one covers x from 8 to 9 and the right one starts at 14, which gives the limits 9 and 14
        // checked for the crab.
        m.Rect("physics", 20, 10, 6, 1).Rect("physics", 8, 11, 1, 3).Rect("physics", 14, 11, 1, 3);
    });
    engine::GameObject* worm = Enemy("beetlePre");
    engine::GameObject* crab = Enemy("crabPre");
    ASSERT_TRUE(worm && crab);
    auto* walk = worm->GetComponent<game::SimpleWalk>();
    // Both start values lie outside the 40 cells of the map, so the first frame replaces them.
    float minX = 99, maxX = -99;
    int turns = 0;
    float lastDir = walk->_direction.x;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        float x = worm->transform().position().x;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        // Facing is checked only on the frame of a turn. At scale 1 the enemy looks left, hence
        // the minus sign: direction -1 goes with scale 1, and direction 1 with scale -1.
        if (walk->_direction.x != lastDir) {
            ++turns;
            lastDir = walk->_direction.x;
            EXPECT_EQ(worm->transform().localScale().x, -walk->_direction.x) << "faces the way it walks";
        }
        float cx = crab->transform().position().x;
        // An assertion, so that a crab that gets through a wall ends the test at once and does not
        // fail again on each later frame.
        ASSERT_GT(cx, 9) << "through the left wall";
        ASSERT_LT(cx, 14) << "through the right wall";
    }
    EXPECT_GE(turns, 2);
    EXPECT_GT(minX, 20) << "off the left edge";
    EXPECT_LT(maxX, 26) << "off the right edge";
    EXPECT_GT(maxX - minX, 4) << "walked the ledge";

    // Not minding edges, it walks off.
    walk->AvoidFalling = false;
    Seconds(5);
    // The ledge is at -10 and the ground at -14, so anything below -12 has left the ledge.
    EXPECT_LT(worm->transform().position().y, -12);
}

TEST_F(EnemyTest, AWaitingWalkerStandsUntilThePlayerIsLessThanAViewWidthAway) {
    PlayWith({{"boss", 60, 13}}, 80);
    engine::GameObject* boss = Enemy("bossPre");
    ASSERT_NE(boss, nullptr);
    boss->GetComponent<game::ThrowAttackAI>()->SetEnabled(false);
    // The rule depends on the camera, so the distances are built from its width and not from a
    // fixed number.
    float viewWidth = game::GameManager::_camera->ViewWidth();
    Frames(2);  // the first frame walks, before the waiting rule has looked at the distance
    float x0 = boss->transform().position().x;
    // Checks the set-up: if the boss were already within a view width, standing still would no
    // longer be what the rule asks for.
    ASSERT_GT(x0 - At().x, viewWidth);
    Seconds(2);
    EXPECT_FLOAT_EQ(boss->transform().position().x, x0);
    // The object moved is the one the walker itself measures against. It ends up 2 units inside
    // the limit, on the left, so the boss has to set off to the left.
    boss->GetComponent<game::SimpleWalk>()->target.get()->transform().SetPosition({x0 - viewWidth + 2, At().y, 0});
    player->SetEnabled(false);  // keep it there
    Seconds(1);
    EXPECT_LT(boss->transform().position().x, x0 - 0.5f);
}

// --- Hoppers --------------------------------------------------------------------------------

TEST_F(EnemyTest, AHopperHopsBackAndForthUntilItSeesThePlayerThenTowardsIt) {
    PlayWith({{"frog", 30, 13}}, 60);
    auto* frog = Of<game::SimpleJump>("frogPre");
    ASSERT_NE(frog, nullptr);
    engine::CharacterMotor* motor = frog->_controller.get();
    std::vector<float> hops;  // horizontal speed just after each hop
    std::vector<double> when;
    double t = 0;
    bool wasUp = false;
    // Long enough for every phase of the hop against the physics steps: none may be lost, or the
    // hopper wanders off its ground.
    for (int i = 0; i < 60 * 40; ++i) {
        Frames(1);
        t += 1.0 / 60;
        // A hop is counted on the first frame its upward speed passes 5. Remembering the last
        // frame in wasUp keeps the rest of the same rise from counting again.
        bool up = motor->Speed().y > 5;
        if (up && !wasUp) {
            hops.push_back(motor->Speed().x);
            when.push_back(t);
        }
        wasUp = up;
    }
    // 40 seconds must hold at least 20 hops, which allows up to 2 seconds for each.
    ASSERT_GE(hops.size(), 20u);
    // 30.5 is the middle of cell 30. Hops of equal length to either side cancel out, so one lost
    // hop would shift all that follow.
    EXPECT_NEAR(frog->transform().position().x, 30.5f, 4) << "back and forth around where it started";
    for (size_t i = 0; i < hops.size(); ++i) {
        // The first hop goes left, and the sides alternate from there: even ones at -7.5, odd ones
        // at 7.5.
        EXPECT_NEAR(hops[i], i % 2 == 0 ? -7.5f : 7.5f, 0.01f) << "hop " << i;
        if (i > 0) {
            EXPECT_NEAR(when[i] - when[i - 1], frog->coolDownToJump, 0.05) << "hop " << i;
        }
    }

    // The player on its level, within sight on its left: every hop now goes left.
    engine::Vector3 f = frog->transform().position();
    player->transform().SetPosition({f.x - 4, At().y, 0});
    hops.clear();
    for (int i = 0; i < 60 * 6; ++i) {
        Frames(1);
        bool up = motor->Speed().y > 5;
        if (up && !wasUp) hops.push_back(motor->Speed().x);
        wasUp = up;
        // The player is moved along to stay 4 to the left. Left in place, it would soon be passed
        // by the frog, and a hop to the right would then be correct.
        player->transform().SetPosition({frog->transform().position().x - 4, At().y, 0});
    }
    ASSERT_GE(hops.size(), 3u);
    EXPECT_FALSE(frog->isWaiting);
    // The first hop is not checked, as it may have been settled before the frog saw the player.
    for (size_t i = 1; i < hops.size(); ++i) EXPECT_LT(hops[i], 0) << "hop " << i;
}

// --- Flyers ---------------------------------------------------------------------------------

TEST_F(EnemyTest, AFlyerHoldsWhileThePlayerIsRightInFrontAndResumesWhenItLeaves) {
    PlayWith({{"bird", 7, 12}, {"vbird", 30, 5}}, 40);
    auto* bird = Of<game::MagnetFly>("birdPre");
    auto* far = Of<game::MagnetFly>("vBird");
    ASSERT_TRUE(bird && far);
    engine::Vector3 farAt = far->transform().position();
    // A MoveSpeed of 0 is how a holding flyer shows; it gets MaxSpeed back once the player has
    // gone.
    ASSERT_TRUE(FramesUntil([&] { return bird->MoveSpeed == 0; }, 300)) << "never held in front of the player";
    engine::Vector3 held = bird->transform().position();
    Seconds(0.5);
    EXPECT_NEAR(bird->transform().position().x, held.x, 1e-3);
    EXPECT_GT(bird->transform().localScale().x, 0) << "faces the player on its left";

    player->transform().SetPosition({At().x - 5, At().y, 0});
    Frames(3);
    EXPECT_FLOAT_EQ(bird->MoveSpeed, bird->MaxSpeed);

    // Out of reach it does not move, but keeps facing the player.
    EXPECT_EQ(far->transform().position().x, farAt.x);
    EXPECT_GT(far->transform().localScale().x, 0) << "the player is on its left";
}

// --- Throwers -------------------------------------------------------------------------------

TEST_F(EnemyTest, AThrowerThrowsAtItsRateAndItsProjectilesLeaveWithTheView) {
    PlayWith({{"cactus", 20, 13}});
    auto* cactus = Of<game::ThrowAttackAI>("cactusPre");
    ASSERT_NE(cactus, nullptr);
    player->transform().SetPosition({30, At().y, 0});  // behind it, out of the spikes' way
    auto spikes = [&] { return Live("spike"); };
    EXPECT_EQ(spikes(), 0);
    // FireRate is the time between throws in seconds, not throws per second. The extra 0.05 s, 3
    // frames, puts each count a little after the throw it waits for, and it carries over to the
    // second wait.
    Seconds(cactus->FireRate + 0.05);
    EXPECT_EQ(spikes(), 1);
    Seconds(cactus->FireRate);
    EXPECT_EQ(spikes(), 2);
    // Each moves left by its step per frame and goes once it is 40 left of the camera.
    engine::GameObject* first = FirstLive("spike");
    auto* bullet = first->GetComponent<game::EnemyBullet>();
    float x = first->transform().position().x;
    Frames(1);
    // The speed of the projectile is a distance per frame, so it is subtracted as it is, with no
    // time factor.
    EXPECT_NEAR(first->transform().position().x, x - bullet->_speed, 1e-4);
    // A paused game holds it where it is.
    engine.time().SetTimeScale(0);
    x = first->transform().position().x;
    Frames(3);
    EXPECT_EQ(first->transform().position().x, x);
    // Time has to run again before the last step, or the projectile would never reach its limit.
    engine.time().SetTimeScale(1);
    float cameraX = game::GameManager::_camera->transform().position().x;
    // This is 0.05 short of the limit, so the next step takes it past 40.
    first->transform().SetPosition({cameraX - 39.95f, first->transform().position().y, 0});
    // The plain pointer can't be asked whether its object still exists. The reference can, and the
    // check accepts either an object already gone or one marked as destroyed.
    engine::Ref<engine::GameObject> held(first);  // removed at the end of the frame that gives it up
    Frames(1);
    EXPECT_TRUE(!held || held->isDestroyed());
}

TEST_F(EnemyTest, AProjectileTouchingThePlayerHurtsItAndIsGone) {
    PlayWith({{"cactus", 14, 13}});
    const int full = player->Health;
    ASSERT_TRUE(FramesUntil([&] { return player->Health < full; }, 400)) << "never hit";
    // One more frame lets the removal take effect. The count of 0 also relies on the hit landing
    // before the next throw puts another spike in the air.
    Frames(1);
    EXPECT_EQ(Live("spike"), 0);
}

// --- Shells ---------------------------------------------------------------------------------

TEST_F(EnemyTest, AShellSleepsWhenStompedDashesWhenStompedOrKickedAndWakesAlone) {
    PlayWith({{"snail", 12, 13}, {"worm", 30, 13}});
    engine::GameObject* shell = Enemy("snailPre");
    ASSERT_NE(shell, nullptr);
    auto* snail = shell->GetComponent<game::Snail>();
    auto* walk = shell->GetComponent<game::SimpleWalk>();
    Hold(*Enemy("beetlePre"));

    DropOnto(*shell);
    ASSERT_TRUE(FramesUntil([&] { return snail->currentState == game::Snail::SLEEPING; }, 60));
    EXPECT_GT(Motor().Speed().y, 0) << "bounced up";
    EXPECT_EQ(walk->currentSpeed, 0);
    // Left alone it walks again 5 s after falling asleep.
    player->transform().SetPosition({2, At().y, 0});
    // 4.8 s is still short of the 5 s of sleep, and 0.3 s more makes 5.1, so the waking is caught
    // between the two checks.
    Seconds(4.8);
    EXPECT_EQ(snail->currentState, game::Snail::SLEEPING);
    Seconds(0.3);
    EXPECT_EQ(snail->currentState, game::Snail::WALKING);
    EXPECT_EQ(walk->currentSpeed, snail->normalSpeed);

    // Stomped twice: asleep, then away from the player (who lands on its left) and fast.
    Hold(*shell);
    // Landing 0.3 left of the middle settles which side the player is on, and so that the dash
    // must go right.
    DropOnto(*shell, 1.0f, -0.3f);
    ASSERT_TRUE(FramesUntil([&] { return snail->currentState == game::Snail::SLEEPING; }, 60));
    // The player is put back above the shell at once, without waiting for the bounce to come down.
    DropOnto(*shell, 1.0f, -0.3f);
    ASSERT_TRUE(FramesUntil([&] { return snail->currentState == game::Snail::DASHING; }, 60));
    EXPECT_EQ(walk->_direction.x, 1);
    EXPECT_EQ(walk->currentSpeed, snail->dashSpeed);
    EXPECT_FALSE(walk->AvoidFalling);

    // Dashing, it knocks out the worm in its way.
    const int health = player->Health;
    auto* worm = Enemy("beetlePre")->GetComponent<game::GiveDamageToPlayer>();
    ASSERT_TRUE(FramesUntil([&] { return worm->knockedOut(); }, 240));
    EXPECT_EQ(snail->currentState, game::Snail::DASHING);
    EXPECT_EQ(player->Health, health);
}

TEST_F(EnemyTest, TouchingASleepingShellKicksItAwayWithoutHurting) {
    PlayWith({{"snail", 8, 13}});
    auto* snail = Of<game::Snail>("snailPre");
    ASSERT_NE(snail, nullptr);
    // Put to sleep directly, the shell would wake after 5 s. The 240 frames below are 4 s, so a
    // change of state within them can only come from the kick.
    snail->Sleep();
    const int full = player->Health;
    Walk(1);
    ASSERT_TRUE(FramesUntil([&] { return snail->currentState == game::Snail::DASHING; }, 240));
    Walk(0);
    EXPECT_EQ(snail->_simpleWalk->_direction.x, 1) << "away from the player on its left";
    EXPECT_EQ(player->Health, full);

    // Shielded, the player knocks the shell out instead: sent back, it meets the player again.
    Seconds(1);
    player->GetShield();
    auto* walk = snail->_simpleWalk.get();
    // Still dashing, the shell is turned round so that it runs back into the player, who now has
    // the shield.
    walk->ChangeDirection();
    ASSERT_TRUE(FramesUntil([&] { return snail->knockedOut(); }, 240));
    EXPECT_FALSE(walk->enabled());
    EXPECT_EQ(player->Health, full);
}

TEST_F(EnemyTest, AWalkingShellHurtsFromTheSideAndHasItsOwnHitPoints) {
    PlayWith({{"snail", 8, 13}, {"turtle", 30, 13}});
    auto* snail = Of<game::Snail>("snailPre");
    const int full = player->Health;
    // The player stands still here; it is the shell that walks up to it from the right.
    ASSERT_TRUE(FramesUntil([&] { return player->Health < full; }, 300));
    EXPECT_EQ(player->Health, full - snail->DamageToGive);
    EXPECT_EQ(snail->currentState, game::Snail::WALKING);

    auto* turtle = Of<game::Snail>("turtlePre");
    // The hit points are fields of the shell itself, not of a separate health component. One hit
    // leaves 1 and the second ends it.
    turtle->TakeDamage(1, nullptr);
    EXPECT_EQ(turtle->CurrentHealth, 1);
    EXPECT_FALSE(turtle->knockedOut());
    turtle->TakeDamage(1, nullptr);
    EXPECT_TRUE(turtle->knockedOut());
}

// --- Beetles and the boss -------------------------------------------------------------------

TEST_F(EnemyTest, EachStompCostsAStompableEnemyItsDamageAndBouncesThePlayer) {
    PlayWith({{"worm", 8, 13}, {"crab", 20, 13}});
    engine::GameObject* worm = Enemy("beetlePre");
    engine::GameObject* crab = Enemy("crabPre");
    ASSERT_TRUE(worm && crab);
    Hold(*worm), Hold(*crab);
    const int full = player->Health;

    // The drop starts straight above the worm with no sideways speed, so the player meets it from
    // the top and not from its side.
    DropOnto(*worm);
    ASSERT_TRUE(FramesUntil([&] { return worm->GetComponent<game::Health>()->CurrentHealth <= 0; }, 60));
    EXPECT_GT(Motor().Speed().y, 5);

    auto* crabHealth = crab->GetComponent<game::Health>();
    DropOnto(*crab);
    ASSERT_TRUE(FramesUntil([&] { return crabHealth->CurrentHealth == 1; }, 60)) << "half its hit points per stomp";
    EXPECT_TRUE(crab->activeSelf());
    // The bounce brings the player down on it again.
    ASSERT_TRUE(FramesUntil([&] { return crabHealth->CurrentHealth == 0; }, 120));
    EXPECT_EQ(player->Health, full) << "stomps do not hurt";
}

TEST_F(EnemyTest, StompingTheBossPushesThePlayerAwayFromWhereItFaces) {
    PlayWith({{"boss", 12, 13}});
    engine::GameObject* boss = Enemy("bossPre");
    ASSERT_NE(boss, nullptr);
    Hold(*boss);
    boss->GetComponent<game::ThrowAttackAI>()->SetEnabled(false);
    auto* beetle = boss->GetComponent<game::Beetle>();
    for (float scale : {1.0f, -1.0f}) {
        boss->transform().SetLocalScale({scale, 1, 1});
        Seconds(0.6);
        DropOnto(*boss, 0.3f);
        // The push is measured as a change in speed, and the wait below stops on the first frame
        // of the bounce, before the sideways speed has time to fade.
        float vx = Motor().Speed().x;
        ASSERT_TRUE(FramesUntil([&] { return Motor().Speed().y > 5; }, 30)) << "scale " << scale;
        // The push has the opposite sign of the scale: at scale 1 the boss faces left and the
        // player goes left, at -1 both turn round.
        EXPECT_NEAR(Motor().Speed().x - vx, -beetle->KnockbackForce * scale, 0.5f) << "scale " << scale;
    }
}

// --- Trampoline -----------------------------------------------------------------------------

TEST_F(EnemyTest, TheTrampolineLaunchesThePlayerToItsHeight) {
    PlayWith({}, 40, [](TestMap& m) { m.Point("trampoline", 10, 13); });
    engine::GameObject* pad = FirstLive("trampOlinePre");
    ASSERT_NE(pad, nullptr);
    auto* trampoline = pad->GetComponent<game::TrampOline>();
    trampoline->JumpPlatformBoost = 40;
    Motor().Parameters().Gravity = -30;
    // The launch needs about 49 units a second, so the limit is raised well above that; a lower
    // one would cut the speed being measured.
    Motor().Parameters().MaxVelocity = {100, 100};
    DropOnto(*pad, 0.5f);
    ASSERT_TRUE(FramesUntil([&] { return Motor().Speed().y > 0; }, 60));
    // The speed that just reaches height h under gravity g is the root of 2 x g x h: 2 x 30 x 40 =
    // 2400, about 48.99. One frame of gravity takes off 30 / 60 = 0.5, which the tolerance of 0.6
    // covers.
    EXPECT_NEAR(Motor().Speed().y, std::sqrt(2400.0f), 0.6f) << "40 units under gravity 30, less one step";
}

// --- Sounds ---------------------------------------------------------------------------------

class EnemySoundTest : public EnemyTest {
protected:
    engine::SilentAudioBackend& Journal() { return *engine.GetSystem<engine::Audio>().silentBackend(); }
    // The clips heard from the enemy source so far.
    std::multiset<std::string> Heard() {
        // A multiset keeps repeats, so a clip played twice counts as 2 and HeardOnce can tell it
        // from a single one.
        std::multiset<std::string> clips;
        for (const auto& e : Journal().Audible())
            if (e.sourceName == "enemySound") clips.insert(e.clip);
        return clips;
    }
    bool HeardOnce(const std::string& clip) { return Heard().count(clip) == 1; }
};

TEST_F(EnemySoundTest, HoppersThrowersAndFlyersPlayTheirOwnSoundsOnTheEnemySource) {
    PlayWith({{"frog", 20, 13}, {"skeleton", 30, 13}, {"cactus", 36, 13}, {"bird", 6, 11}});
    // Forgets what was played while the scene started, so only sounds from here on count.
    Journal().Clear();
    Seconds(3.1);  // a hop (1.6 s), a spit (2.5 s) and a throw (3 s); the bird set off at once
    std::multiset<std::string> heard = Heard();
    for (const char* clip : {"enemyHopSfx", "enemySpitSfx", "enemyThrowSfx", "flyerFlapSfx"})
        EXPECT_GE(heard.count(clip), 1u) << clip;
    // The throwers' own sounds replace the shared shot.
    for (const auto& e : Journal().Audible()) EXPECT_NE(e.clip, "enemyShoot");

    // Knocked out, the bird vanishes in a puff with its sound.
    engine::GameObject* bird = Enemy("birdPre");
    ASSERT_NE(bird, nullptr);
    bird->GetComponent<game::GiveDamageToPlayer>()->Die();
    EXPECT_FALSE(bird->activeSelf());
    EXPECT_TRUE(HeardOnce("enemyVanishSfx"));
    ASSERT_EQ(Live("VanishEffect"), 1);
    EXPECT_NEAR(FirstLive("VanishEffect")->transform().position().x, bird->transform().position().x, 1e-4);
    Seconds(0.5);
    EXPECT_EQ(Live("VanishEffect"), 0) << "the puff is a one-shot";
}

TEST_F(EnemySoundTest, AFlyerOutOfHitPointsVanishesAtOnceInsteadOfHangingInTheAir) {
    PlayWith({{"spider", 20, 8}});
    engine::GameObject* spider = Enemy("spiderPre");
    ASSERT_NE(spider, nullptr);
    // No frame runs between the damage and the checks, so the vanishing has to happen inside the
    // call itself.
    spider->GetComponent<game::Health>()->TakeDamage(1, nullptr);
    EXPECT_FALSE(spider->activeSelf());
    EXPECT_TRUE(HeardOnce("enemyVanishSfx"));
    EXPECT_EQ(Live("VanishEffect"), 1);
}

TEST_F(EnemySoundTest, AShellPullsInIsKickedOffAndKnocksAtTheWall) {
    // The wall stands at x = 20 in the rows just above the ground, so a shell dashing right from
    // cell 12 meets it after about 8 units.
    PlayWith({{"snail", 12, 13}}, 40, [](TestMap& m) { m.Rect("physics", 20, 10, 1, 4); });
    engine::GameObject* shell = Enemy("snailPre");
    ASSERT_NE(shell, nullptr);
    auto* snail = shell->GetComponent<game::Snail>();
    Hold(*shell);
    DropOnto(*shell, 1.0f, -0.3f);
    ASSERT_TRUE(FramesUntil([&] { return snail->currentState == game::Snail::SLEEPING; }, 60));
    EXPECT_TRUE(HeardOnce("shellHideSfx"));
    DropOnto(*shell, 1.0f, -0.3f);
    ASSERT_TRUE(FramesUntil([&] { return snail->currentState == game::Snail::DASHING; }, 60));
    EXPECT_TRUE(HeardOnce("shellKickSfx"));
    EXPECT_EQ(Heard().count("shellBumpSfx"), 0u);
    ASSERT_TRUE(FramesUntil([&] { return Heard().count("shellBumpSfx") == 1; }, 120)) << "never knocked at the wall";
    EXPECT_LT(shell->transform().position().x, 20);
}

TEST_F(EnemySoundTest, TheBossRoarsWhenItSetsOffAndHasItsOwnHitAndFall) {
    PlayWith({{"boss", 60, 13}}, 80);
    engine::GameObject* boss = Enemy("bossPre");
    ASSERT_NE(boss, nullptr);
    boss->GetComponent<game::ThrowAttackAI>()->SetEnabled(false);
    Seconds(0.5);
    EXPECT_EQ(Heard().count("bossRoarSfx"), 0u) << "waits for the player";
    player->transform().SetPosition({50, At().y, 0});
    Frames(3);
    EXPECT_TRUE(HeardOnce("bossRoarSfx"));
    auto* health = boss->GetComponent<game::Health>();
    health->TakeDamage(1, nullptr);
    EXPECT_TRUE(HeardOnce("bossHitSfx"));
    // The damage equals what is left, so the health lands on exactly 0, however much the boss
    // started with.
    health->TakeDamage(health->CurrentHealth, nullptr);
    EXPECT_TRUE(HeardOnce("bossDefeatSfx"));
    EXPECT_EQ(Heard().count("enemyVanishSfx"), 0u) << "it has a fallen look";
}

// The hurt sound, heard (or muted by the sound switch) on the character source.
class HurtSoundTest : public EnemySoundTest {
protected:
    // Reads the whole journal, muted entries included, which the audible list leaves out. Each
    // comparison adds 1 or 0, and the total runs from the start of the journal.
    int Hurts(bool muted) {
        int n = 0;
        for (const auto& e : Journal().journal())
            n += e.sourceName == "characterSound" && e.clip == "characterHurtSfx" && e.muted == muted;
        return n;
    }
    // Walks the player into the held worm until the hit lands.
    void WalkIntoTheWorm(const std::function<bool()>& hit) {
        engine::GameObject* worm = Enemy("beetlePre");
        ASSERT_NE(worm, nullptr);
        Hold(*worm);
        player->transform().SetPosition({worm->transform().position().x - 1.5f, At().y, 0});
        Walk(1);
        // A failed assertion leaves only this helper, not the test that called it, so the test
        // goes on to its own checks.
        ASSERT_TRUE(FramesUntil(hit, 240)) << "the player never reached the worm";
        Walk(0);
    }
};

TEST_F(HurtSoundTest, EveryHitThePlayerTakesIsHeardOnceAlsoWhenOnlyThePowerGoes) {
    PlayWith({{"worm", 6, 13}});
    const int full = player->Health;
    WalkIntoTheWorm([&] { return player->Health < full; });
    EXPECT_EQ(Hurts(false), 1);
    // The pauses keep the two hits well apart, so that the second walk meets the worm with the
    // first hit over and the power in place.
    Seconds(1.1);
    player->GetMushRoom();
    Seconds(1.1);
    WalkIntoTheWorm([&] { return player->currentState == CharacterBehavior::NORMAL; });
    // The count is a running total: the first hit and the one that took the power.
    EXPECT_EQ(Hurts(false), 2);
    EXPECT_EQ(Hurts(true), 0);
}

TEST_F(HurtSoundTest, WithTheSoundSwitchedOffAHitIsSilent) {
    // In this setting 1 means the sound is off. It is stored before the map is played, so the
    // scene starts with it.
    store->SetInt("Sound", 1);
    PlayWith({{"worm", 6, 13}});
    const int full = player->Health;
    WalkIntoTheWorm([&] { return player->Health < full; });
    EXPECT_EQ(Hurts(false), 0);
    EXPECT_EQ(Hurts(true), 1) << "played, on the muted source";
}

TEST_F(EnemySoundTest, WithTheSoundSwitchedOffTheEnemiesAreSilentToo) {
    store->SetInt("Sound", 1);
    PlayWith({{"frog", 20, 13}, {"bird", 6, 11}});
    Seconds(2);
    EXPECT_TRUE(Heard().empty());
    int muted = 0;
    // An empty audible list alone would also fit enemies that never made a sound, so the muted
    // entries are counted to show that they did play.
    for (const auto& e : Journal().journal()) muted += e.sourceName == "enemySound" && e.muted;
    EXPECT_GE(muted, 2) << "played, on the muted source";
}


// --- One landing, one stomp -------------------------------------------------------------------

// The player jumps at an enemy (a full jump held to the landing, or a tap), steering to come down
// on top of it: that landing counts once, whatever the speed he lands with, and always gives the
// same bounce.
class StompLanding : public EnemySoundTest {
protected:
    int Stomps() {
        int n = 0;
        for (const auto& e : Journal().Audible()) n += e.sourceName == "characterSound" && e.clip == "characterStompSfx";
        return n;
    }
};

TEST_F(StompLanding, OneLandingIsOneStompWithTheSameBounceForAFullJumpAndATap) {
    struct Case {
        const char* enemy;
        const char* field;
        bool full;
    } cases[] = {
        {"worm", "beetlePre", true},   {"worm", "beetlePre", false},   {"crab", "crabPre", true},
        {"crab", "crabPre", false},    {"snail", "snailPre", true},    {"snail", "snailPre", false},
        {"turtle", "turtlePre", true}, {"turtle", "turtlePre", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.enemy) + (c.full ? ", full jump" : ", tapped jump"));
        PlayWith({{c.enemy, 10, 13}});
        engine::GameObject* enemy = Enemy(c.field);
        ASSERT_NE(enemy, nullptr);
        Hold(*enemy);
        Journal().Clear();
        const float enemyX = enemy->GetComponent<engine::BoxCollider2D>()->Bounds().center().x;
        const float enemyTop = enemy->GetComponent<engine::BoxCollider2D>()->Bounds().yMax();
        auto steer = [&] {
            float x = PlayerBody().center().x;
            Walk(x < enemyX - 0.1f ? 1.0f : x > enemyX + 0.1f ? -1.0f : 0.0f);
        };
        // Up to the take-off point, then the jump.
        const float takeOff = c.full ? 3.0f : 2.0f;
        Walk(1);
        ASSERT_TRUE(FramesUntil([&] { return PlayerBody().center().x >= enemyX - takeOff; }, 240));
        const int full = player->Health;
        Press("Jump");
        for (int i = 0; i < 120 && Stomps() == 0; ++i) {
            if (!c.full && i == 1) Release("Jump");
            steer();
            Frames(1);
        }
        ASSERT_EQ(Stomps(), 1) << "never came down on it";
        // Up on the bounce and down again to the enemy's top, just short of a second landing.
        float rise = 0, top = PlayerBody().yMin();
        for (int i = 0; i < 120; ++i) {
            steer();
            Frames(1);
            rise = std::max(rise, Motor().Speed().y);
            top = std::max(top, PlayerBody().yMin());
            if (Motor().Speed().y < 0 && PlayerBody().yMin() < enemyTop + 1) break;  // the rays reach 0.5 up
        }
        Release("Jump");
        EXPECT_EQ(Stomps(), 1) << "one landing counted twice";
        auto* beetle = enemy->GetComponent<game::Beetle>();
        auto* snail = enemy->GetComponent<game::Snail>();
        const float bounce = beetle ? beetle->KnockbackForce : snail->KnockbackForce;
        EXPECT_NEAR(rise, bounce, 1.0f) << "the bounce (less a step of gravity)";
        EXPECT_GT(top - enemyTop, 2.5f) << "a bounce one sees";
        EXPECT_EQ(player->Health, full) << "came down on its side";
        if (beetle) {
            auto* health = enemy->GetComponent<game::Health>();
            EXPECT_EQ(health->CurrentHealth, health->InitialHealth - beetle->DamagePerStomp);
        } else {
            EXPECT_EQ(snail->currentState, game::Snail::SLEEPING) << "asleep, not kicked off at once";
        }
    }
}

// --- Rules a change could slip past ---------------------------------------------------------

// The shield wins over the power change: a shielded player in the middle of a change still knocks
// out the enemy he touches, and keeps his power.
TEST_F(EnemyTest, AShieldedPlayerInAPowerChangeKnocksTheEnemyOut) {
    PlayWith({{"worm", 6, 13}});
    engine::GameObject* worm = Enemy("beetlePre");
    ASSERT_NE(worm, nullptr);
    Hold(*worm);
    auto* contact = worm->GetComponent<game::GiveDamageToPlayer>();
    const int full = player->Health;
    player->GetMushRoom();
    player->GetShield();
    ASSERT_TRUE(player->hidenState);
    Walk(1);
    ASSERT_TRUE(FramesUntil([&] { return contact->knockedOut() || !player->hidenState; }, 60));
    Walk(0);
    EXPECT_TRUE(contact->knockedOut()) << "reached the worm only after the change";
    EXPECT_EQ(player->currentState, CharacterBehavior::MUSHROOM);
    EXPECT_EQ(player->Health, full);
}

// A body resting on the enemy's top (vertical speed exactly 0) or rising is no stomp; the least
// downward speed is.
TEST_F(EnemyTest, OnlyABodyMovingDownStomps) {
    PlayWith({{"crab", 10, 13}, {"snail", 20, 13}});
    engine::GameObject* crab = Enemy("crabPre");
    engine::GameObject* shell = Enemy("snailPre");
    ASSERT_TRUE(crab && shell);
    Hold(*crab), Hold(*shell);
    auto* health = crab->GetComponent<game::Health>();
    auto* snail = shell->GetComponent<game::Snail>();
    struct Case {
        float vy;
        bool stomp;
    } cases[] = {{1, false}, {0, false}, {-0.01f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vertical speed " << c.vy);
        // One frame just above the top with the motor held, so that the speed is exactly the case's.
        auto hover = [&](engine::GameObject& enemy) {
            DropOnto(enemy, 0.1f);
            Motor().SetEnabled(false);
            Motor().SetForce({0, c.vy});
            Frames(1);
            Motor().SetEnabled(true);
        };
        const int hp = health->CurrentHealth;
        hover(*crab);
        EXPECT_EQ(health->CurrentHealth, hp - (c.stomp ? 1 : 0));
        snail->WakeUp();
        hover(*shell);
        EXPECT_EQ(snail->currentState, c.stomp ? game::Snail::SLEEPING : game::Snail::WALKING);
    }
}

// A walking or sleeping shell does nothing to the enemy that walks into it (only a dashing one
// knocks enemies out), and whatever touches a sleeping shell starts its five seconds again.
TEST_F(EnemyTest, AnEnemyWalkingIntoAShellThatIsNotDashingIsLeftAloneAndKeepsItAsleep) {
    for (bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "sleeping shell" : "walking shell");
        PlayWith({{"snail", 12, 13}, {"worm", 17, 13}});
        engine::GameObject* shell = Enemy("snailPre");
        engine::GameObject* worm = Enemy("beetlePre");
        ASSERT_TRUE(shell && worm);
        auto* snail = shell->GetComponent<game::Snail>();
        if (asleep) snail->Sleep();
        else Hold(*shell);
        auto* walk = worm->GetComponent<game::SimpleWalk>();
        walk->_direction = {-1, 1};  // towards the shell
        auto* shellBox = shell->GetComponent<engine::BoxCollider2D>();
        auto* wormBox = worm->GetComponent<engine::BoxCollider2D>();
        int frames = 0;
        ASSERT_TRUE(FramesUntil([&] { return ++frames, shellBox->Bounds().Overlaps(wormBox->Bounds()); }, 600))
            << "the worm never reached the shell";
        ASSERT_GT(frames, 30) << "too soon to tell a restarted sleep from the first";
        Frames(5);
        EXPECT_FALSE(worm->GetComponent<game::GiveDamageToPlayer>()->knockedOut());
        if (!asleep) continue;
        Seconds(5.1 - frames / 60.0);
        EXPECT_EQ(snail->currentState, game::Snail::SLEEPING) << "woke 5 s after falling asleep, though touched since";
    }
}

}  // namespace

// --- Health on the HUD ------------------------------------------------------------------------

// Three contacts cost a heart: the HUD's current heart empties by thirds, flashes at each hit,
// and every hit throws the player back where it shows, holding the stick into the enemy or not.
TEST_F(EnemyTest, EachHitEmptiesTheCurrentHeartByAThirdFlashesItAndThrowsThePlayerBack) {
    PlayWith({{"worm", 12, 13}});
    engine::GameObject* worm = Enemy("beetlePre");
    ASSERT_NE(worm, nullptr);
    Hold(*worm);
    auto* hud = game::UIManager::Current();
    ASSERT_NE(hud, nullptr);
    auto shown = [&] {
        int n = 0;
        for (auto& icon : hud->heart) n += icon && icon->activeSelf();
        return n;
    };
    EXPECT_EQ(hud->heartThirds(), 3);
    struct Contact {
        bool holdOn;        // keeps walking into the enemy after the hit
        int hearts, thirds;  // what the HUD shows after it
    };
    const Contact contacts[] = {{true, 3, 2}, {false, 3, 1}, {true, 2, 3}};
    for (const Contact& c : contacts) {
        SCOPED_TRACE(std::to_string(c.hearts) + " hearts, " + std::to_string(c.thirds) + " thirds");
        player->transform().SetPosition({worm->transform().position().x - 3, At().y, 0});
        const int before = player->Health, heartsBefore = game::GameManager::_heart;
        Walk(1);
        ASSERT_TRUE(FramesUntil([&] { return player->Health < before || game::GameManager::_heart < heartsBefore; },
                                240))
            << "the player never reached the worm";
        const float hitX = At().x;
        if (!c.holdOn) Walk(0);
        if (c.hearts == 3) {
            EXPECT_TRUE(hud->heartFlashing());
        }
        float farthest = 0;
        for (int i = 0; i < 24; ++i) {
            Frames(1);
            farthest = std::max(farthest, hitX - At().x);
        }
        Walk(0);
        if (c.hearts == 3) {
            EXPECT_GE(farthest, 1.5f) << "thrown back by at least a cell and a half";
        }
        EXPECT_EQ(shown(), c.hearts);
        EXPECT_EQ(hud->heartThirds(), c.thirds);
        Seconds(c.hearts < 3 ? 2.5 : 0.6);  // a heart lost: dead, then back at the start
        EXPECT_FALSE(hud->heartFlashing());
    }
}
