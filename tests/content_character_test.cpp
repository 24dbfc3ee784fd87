// The character as the play scene builds it: its tuning values give the jumps the levels are
// drawn for, and a clinging character can wall-jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/CharacterTemplate.h"
#include "platform/core/Engine.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "player/CharacterBehavior.h"

namespace {

using namespace engine;
using game::CharacterBehavior;
using game::content::CharacterTuning;

constexpr double kFrame = 1.0 / 60;

class TemplateCharacter : public ::testing::Test {
protected:
    Engine engine;
    GameObject* player = nullptr;
    CharacterBehavior* behavior = nullptr;
    CharacterMotor* motor = nullptr;

    void Box(float x, float y, float w, float h) {
        GameObject* o = engine.scene().CreateObject("solid");
        o->layer = layers::Platforms;
        o->transform().SetPosition({x + w / 2, y + h / 2, 0});
        o->AddComponent<BoxCollider2D>(Vector2{w, h})->isTrigger = true;  // map colliders are triggers
    }
    // The character stands at the top of its cell: its position is one unit above its feet.
    void Spawn(float x, float feetY) {
        player = engine.scene().CreateObject("Player");
        game::content::BuildCharacter(*player);
        player->transform().SetPosition({x, feetY + 1.01f, 0});
        behavior = player->GetComponent<CharacterBehavior>();
        motor = player->GetComponent<CharacterMotor>();
    }
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            engine.Step(kFrame);
        }
        return condition();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    float Feet() const { return motor->ColliderBottomPosition().y; }
};

TEST_F(TemplateCharacter, GroundJumpReachesTheTunedHeightAndTheAirGivesNoSecondJump) {
    Box(-20, -1, 40, 1);
    Spawn(0, 0);
    ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }));
    Frames(3);
    float feet0 = Feet();
    behavior->JumpStart();
    float top = feet0;
    bool secondTried = false;
    FramesUntil([&] {
        top = std::max(top, Feet());
        // Past the top of the jump a second press must do nothing.
        if (!secondTried && motor->Speed().y < 0) {
            float vy = motor->Speed().y;
            behavior->JumpStart();
            EXPECT_FLOAT_EQ(motor->Speed().y, vy);
            secondTried = true;
        }
        return secondTried && motor->State().IsGrounded;
    });
    EXPECT_TRUE(secondTried);
    EXPECT_NEAR(top - feet0, CharacterTuning::JumpHeight, CharacterTuning::JumpHeight * 0.05f);
}

TEST_F(TemplateCharacter, ClingingToAWallAndPressingJumpKicksAwayAndUp) {
    Box(-20, -1, 40, 1);
    Box(1, 0, 1, 30);
    Spawn(0.4f, 8);
    behavior->SetHorizontalMove(1);
    ASSERT_TRUE(FramesUntil([&] { return behavior->BehaviorState.WallClinging; }));
    behavior->JumpStart();
    EXPECT_FALSE(behavior->BehaviorState.WallClinging);
    EXPECT_GT(motor->Speed().y, 5);
    EXPECT_LT(motor->Speed().x, 0);
    float y0 = player->transform().position().y;
    Frames(10);
    EXPECT_GT(player->transform().position().y, y0 + 0.5f);
}

}  // namespace
