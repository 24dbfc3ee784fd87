/*
 * Checks for a stomp every frame and turns it into a launch.
 */
#include "enemies/TrampOline.h"

#include <cmath>

#include "common/AudioManager.h"
#include "enemies/StompTest.h"
#include "platform/core/GameObject.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"

namespace game {

void TrampOline::Start() { _boxCollider = GetComponent<engine::BoxCollider2D>(); }

void TrampOline::Update() { CastRaysAbove(); }

void TrampOline::CastRaysAbove() {
    engine::BoxCollider2D* box = _boxCollider.get();
    if (!box) return;
    engine::CharacterMotor* stomper = StompTest(*box, NumberOfRays, PlayerMask);
    if (!stomper) return;
    // Launch speed for a height h is sqrt(-2 * g * h), so gravity must be negative: with -20 and a
    // boost of 40 it is sqrt(1600) = 40. Setting the speed, not adding to it, keeps the height
    // independent of the fall.
    stomper->SetVerticalForce(std::sqrt(JumpPlatformBoost * -2 * stomper->Parameters().Gravity));
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Bounce");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayStrongJump();
}

}  // namespace game
