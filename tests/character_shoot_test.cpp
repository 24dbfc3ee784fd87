// The flower's fire: when shots leave, where they fly, what stops them and what they hurt.
#include <gtest/gtest.h>

#include <cmath>

#include "common/CanTakeDamage.h"
#include "common/Layers.h"
#include "content/CharacterTemplate.h"
#include "game_fixture.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "player/Bullet.h"
#include "player/CharacterShoot.h"

namespace {

using namespace game_test;
using game::CharacterBehavior;
using game::SimpleBullet;
using game::content::CharacterTuning;

// Something on the enemies' layer that counts the damage it takes.
class Dummy : public engine::Component, public game::CanTakeDamage {
public:
    int taken = 0;
    engine::GameObject* by = nullptr;
    void TakeDamage(int damage, engine::GameObject* instigator) override {
        taken += damage;
        by = instigator;
    }
};

class ShootTest : public GameWorld {
protected:
    void SetUp() override {
        Play(TestMap(60).Ground().Text());
        shooter = player->GetComponent<game::CharacterShoot>();
        ASSERT_NE(shooter, nullptr);
    }
    void Flower() {
        player->GetFlower();
        Seconds(1.1);
    }
    int Shots() { return Live("FireballShot"); }
    SimpleBullet* Shot() {
        engine::GameObject* o = FirstLive("FireballShot");
        return o ? o->GetComponent<SimpleBullet>() : nullptr;
    }
    engine::GameObject* Thing(const char* name, int layer, float x, float y, bool damageable) {
        engine::GameObject* o = engine.scene().CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition({x, y, 0});
        o->AddComponent<engine::BoxCollider2D>(engine::Vector2{1, 2});
        if (damageable) o->AddComponent<Dummy>();
        return o;
    }
    game::CharacterShoot* shooter = nullptr;
};

TEST_F(ShootTest, APressFiresAtOnceAndHoldingFiresEveryFireRate) {
    Press("Fire");
    Frames(1);
    EXPECT_EQ(Shots(), 0) << "only with the flower";
    Release("Fire");
    Frames(1);
    Flower();
    Press("Fire");
    Frames(1);
    EXPECT_EQ(Shots(), 1);
    const int heldFrames = static_cast<int>(std::ceil(CharacterTuning::FireRate * 60)) + 1;
    Frames(3 * heldFrames);  // shots live longer than this: every one is still flying
    EXPECT_GE(Shots(), 3);
    EXPECT_LE(Shots(), 4);
    Release("Fire");
}

TEST_F(ShootTest, WithAFireRateOfZeroHoldingFiresEveryFrame) {
    Flower();
    shooter->FireRate = 0;
    Press("Fire");
    Frames(1);
    const int first = Shots();
    Frames(5);
    EXPECT_EQ(Shots(), first + 5);
}

TEST_F(ShootTest, AShotFliesStraightAheadFasterWhenFiredOnTheRun) {
    Flower();
    shooter->FireProjectile();
    SimpleBullet* shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Owner(), &player->gameObject());
    EXPECT_EQ(shot->Direction().x, 1);
    const engine::Vector3 start = shot->transform().position();
    Frames(30);
    EXPECT_NEAR(shot->transform().position().x - start.x, CharacterTuning::ShotSpeed * 0.5f, 0.05f);
    EXPECT_NEAR(shot->transform().position().y, start.y, 1e-4) << "it does not fall";

    // Facing left, running: the other way and faster by the run.
    Walk(-1);
    ASSERT_TRUE(FramesUntil([&] { return Shots() == 0; }));
    float run = std::fabs(player->controller()->Speed().x);
    ASSERT_GT(run, 1);
    shooter->FireProjectile();
    SimpleBullet* second = Shot();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Direction().x, -1);
    const float x0 = second->transform().position().x;
    Frames(6);
    EXPECT_NEAR(x0 - second->transform().position().x, (CharacterTuning::ShotSpeed + run) * 0.1f, 0.3f);
}

TEST_F(ShootTest, WhatStopsAShotAndWhatItHurts) {
    Flower();
    const float x = player->transform().position().x;
    // In the way, in order: a coin-like thing on the default layer, an enemy, a wall.
    Thing("item", game::layers::Default, x + 3, -13, false);
    engine::GameObject* enemy = Thing("enemy", game::layers::Enemies, x + 6, -13, true);
    Thing("wall", game::layers::Platforms, x + 9, -13, false);
    shooter->FireProjectile();
    engine::GameObject* shot = FirstLive("FireballShot");
    ASSERT_TRUE(FramesUntil([&] { return Live("FireballShot") == 0; }, 120));
    auto* dummy = enemy->GetComponent<Dummy>();
    EXPECT_EQ(dummy->taken, CharacterTuning::ShotDamage);
    EXPECT_EQ(dummy->by, shot) << "the projectile is the instigator";
    EXPECT_EQ(Live("ShotBurstEffect"), 1);

    // A second shot, the enemy gone: passes the item, goes out at the wall without hurting anything.
    engine.scene().Destroy(enemy);
    Frames(1);
    shooter->FireProjectile();
    ASSERT_TRUE(FramesUntil([&] { return Live("FireballShot") == 0; }, 120));
    EXPECT_EQ(Live("ShotBurstEffect"), 1) << "the first burst is gone, the second is out";
    // It went out at the wall, not at the item: the burst stands at the wall.
    engine::GameObject* burst = FirstLive("ShotBurstEffect");
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->transform().position().x, x + 7);
}

TEST_F(ShootTest, AShotIgnoresItsOwnShooterAndEndsWithItsLifetime) {
    Flower();
    shooter->FireProjectile();
    SimpleBullet* shot = Shot();
    ASSERT_NE(shot, nullptr);
    shot->OnTriggerEnter2D(*player->controller()->BoxCollider());  // touching the character that shot it
    Frames(1);
    EXPECT_EQ(Shots(), 1);
    Seconds(CharacterTuning::ShotTimeToLive - 0.1);
    EXPECT_EQ(Shots(), 1);
    Seconds(0.15);
    EXPECT_EQ(Shots(), 0);

    shooter->FireProjectile();
    Shot()->TimeToLive = 0;
    Frames(1);
    EXPECT_EQ(Shots(), 0) << "no time to live: gone in its first frame";
}

}  // namespace
