#pragma once
// Run-time flags of the player character.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace game {

struct CharacterBehaviorState {
    bool CanJump = true;
    bool CanShoot = false;
    bool CanMelee = false;
    bool CanDash = true;
    bool CanMoveFreely = true;
    bool CanJetpack = false;
    int32_t NumberOfJumpsLeft = 0;
    bool Dashing = false;
    bool Running = false;
    bool Crouching = false;
    bool CrouchingPreviously = false;
    bool LookingUp = false;
    bool WallClinging = false;
    bool Jetpacking = false;
    bool Diving = false;
    bool Firing = false;
    bool FiringStop = false;
    bool MeleeAttacking = false;
    bool LadderColliding = false;
    bool Gripping = false;
    bool LadderTopColliding = false;
    bool LadderClimbing = false;
    float LadderClimbingSpeed = 0;
    int32_t FiringDirection = 3;
    float JetpackFuelDurationLeft = 0;
    bool Dangling = false;
    bool IsDead = false;
    bool JustStartedJumping = false;
    bool Jumping = false;
    bool DoubleJumping = false;
    bool InButtonActivatedZone = false;
    engine::Ref<engine::GameObject> ButtonActivatedZone;  // no button zones in this game

    // When the character first becomes active. Leaves CanJump, NumberOfJumpsLeft, Gripping,
    // Dangling, IsDead and the jump flags as they are.
    void Initialize() {
        CanShoot = CanMelee = CanDash = CanMoveFreely = CanJetpack = true;
        Dashing = Running = Crouching = CrouchingPreviously = LookingUp = WallClinging = false;
        Jetpacking = Diving = Firing = FiringStop = MeleeAttacking = false;
        LadderColliding = LadderTopColliding = LadderClimbing = InButtonActivatedZone = false;
        LadderClimbingSpeed = 0;
        FiringDirection = 3;
        ButtonActivatedZone.reset();
    }

    // Once per frame.
    void UpdateReset() {
        CanShoot = true;
        JustStartedJumping = false;
        if (!Firing) FiringStop = false;
    }
};

}  // namespace game
