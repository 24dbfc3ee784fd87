/*
 * Handles colliders crossing the water's trigger, ignoring objects that lack either the character
 * or its motor. Entry saves a jump count and exit writes it back, so that one field links the two
 * callbacks and holds just the latest entry.
 */
#include "session/Water.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "player/CharacterBehavior.h"

namespace game {

void Water::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* player = other.gameObject().GetComponent<CharacterBehavior>();
    if (!player || !other.gameObject().GetComponent<engine::CharacterMotor>()) return;
    // Entering with 1 jump left saves 2, and exit restores 2 however many were used in the water.
    _numberOfJumpsSaved = player->BehaviorState.NumberOfJumpsLeft + 1;
    Splash(player->transform().position());
}

void Water::OnTriggerExit2D(engine::Collider2D& other) {
    auto* player = other.gameObject().GetComponent<CharacterBehavior>();
    auto* motor = other.gameObject().GetComponent<engine::CharacterMotor>();
    if (!player || !motor) return;
    player->BehaviorState.NumberOfJumpsLeft = _numberOfJumpsSaved;
    Splash(player->transform().position());
    motor->SetVerticalForce(std::fabs(WaterExitForce));
}

void Water::Splash(engine::Vector3 splashPosition) { scene().Instantiate(WaterEntryEffect, splashPosition); }

}  // namespace game
