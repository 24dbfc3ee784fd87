// The character as the play scene builds it: its tuning values give the jumps the levels are
// drawn for, and a clinging character can wall-jump.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Layers.h"
#include "character_fixture.h"
#include "content/CharacterTemplate.h"

namespace {

using namespace engine;
namespace layers = game::layers;
using game::CharacterBehavior;
using game::content::CharacterTuning;

constexpr int kMaxFrames = 300;  // five seconds to reach a state

class TemplateCharacter : public character_test::FrameWorld {
protected:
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
    float Feet() const { return motor->ColliderBottomPosition().y; }
};

TEST_F(TemplateCharacter, GroundJumpReachesTheTunedHeightAndTheAirGivesNoSecondJump) {
    Box(-20, -1, 40, 1);
    Spawn(0, 0);
    ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }, kMaxFrames));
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
    }, kMaxFrames);
    EXPECT_TRUE(secondTried);
    EXPECT_NEAR(top - feet0, CharacterTuning::JumpHeight, CharacterTuning::JumpHeight * 0.05f);
}

TEST_F(TemplateCharacter, ClingingToAWallAndPressingJumpKicksAwayAndUp) {
    Box(-20, -1, 40, 1);
    Box(1, 0, 1, 30);
    Spawn(0.4f, 8);
    behavior->SetHorizontalMove(1);
    ASSERT_TRUE(FramesUntil([&] { return behavior->BehaviorState.WallClinging; }, kMaxFrames));
    behavior->JumpStart();
    EXPECT_FALSE(behavior->BehaviorState.WallClinging);
    EXPECT_GT(motor->Speed().y, 5);
    EXPECT_LT(motor->Speed().x, 0);
    float y0 = player->transform().position().y;
    Frames(10);
    EXPECT_GT(player->transform().position().y, y0 + 0.5f);
}

TEST_F(TemplateCharacter, PosesForLookingUpAndForPushingIntoAWall) {
    Box(-20, -1, 40, 1);
    Box(3, 0, 1, 5);
    Spawn(0, 0);
    ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }, kMaxFrames));
    auto* animator = player->GetComponent<Animator>();
    behavior->SetVerticalMove(1);
    Frames(3);
    EXPECT_EQ(animator->currentState(), "small_lookup");
    behavior->SetVerticalMove(0);
    behavior->SetHorizontalMove(1);
    Frames(3);
    EXPECT_EQ(animator->currentState(), "small_walk");
    ASSERT_TRUE(FramesUntil([&] { return motor->State().IsCollidingRight; }, kMaxFrames));
    Frames(3);
    EXPECT_EQ(animator->currentState(), "small_idle");  // no running on the spot against the wall
}

TEST_F(TemplateCharacter, AJumpJustAfterRunningOffALedgeIsStillGiven) {
    Box(-20, -1, 21, 1);  // the ledge ends at x = 1
    Box(-20, -8, 40, 1);
    Spawn(0, 0);
    ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }, kMaxFrames));
    behavior->SetHorizontalMove(1);
    ASSERT_TRUE(FramesUntil([&] { return !motor->State().IsGrounded; }, kMaxFrames));
    Frames(4);
    behavior->JumpStart();
    EXPECT_TRUE(behavior->BehaviorState.Jumping);
    EXPECT_GT(motor->Speed().y, 5);
}

}  // namespace
