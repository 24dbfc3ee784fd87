#pragma once
// Tuning values of the player character. The character template may replace any default.
#include <cstdint>

#include "platform/core/Math.h"

namespace game {

struct CharacterBehaviorParameters {
    // Where the character may jump.
    enum JumpBehavior : int32_t {
        CanJumpOnGround = 0,
        CanJumpAnywhere = 1,
        CantJump = 2,
        CanJumpAnywhereAnyNumberOfTimes = 3,
    };

    bool SmoothMovement = true;            // approach the target speed gradually
    bool UseDefaultAnimator = true;        // feed the animation state machine every frame
    float JumpHeight = 3.025f;             // world units; the launch speed follows from gravity
    float JumpMinimumAirTime = 0.1f;       // seconds before a release may cut the jump
    int32_t NumberOfJumps = 3;             // jumps between two landings
    JumpBehavior JumpRestrictions = CanJumpOnGround;
    bool JumpIsProportionalToThePressTime = true;  // an early release cuts the jump
    float MovementSpeed = 8;               // live target speed: walk, run or crouch speed
    float CrouchSpeed = 4;
    float WalkSpeed = 8;
    float RunSpeed = 16;
    float LadderSpeed = 2;                 // no ladders in this game
    float DashDuration = 0.15f;
    float DashForce = 5;                   // horizontal speed added per frame while dashing
    float DashCooldown = 2;
    // x: horizontal push; y: height the upward speed of a wall jump is derived from (keep >= 0).
    engine::Vector2 WallJumpForce{3, -3};
    float WallClingingSlowFactor = 0.6f;   // fall-slowing factor while clinging to a wall
    // Ray start that looks for ground ahead of the feet, for a right-facing character.
    engine::Vector3 DanglingRaycastOrigin{0.7f, -0.25f, 0};
    float DanglingRaycastLength = 2;
    int32_t MaxHealth = 100;
};

}  // namespace game
