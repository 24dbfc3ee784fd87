/*
 * Decides what a touch between the enemy and the player does: knock the enemy out, nothing, or
 * hurt the player. Each fixed step records the enemy's motion, which the hurt branch needs for the
 * direction and strength of the push. Die can also be called from outside and runs the same
 * knock-out.
 */
#include "enemies/GiveDamageToPlayer.h"

#include "common/AudioManager.h"
#include "common/MMAnimator.h"
#include "enemies/EnemyEffects.h"
#include "enemies/ScriptComponents.h"
#include "enemies/SimpleWalk.h"
#include "level/FallDown.h"
#include "platform/core/GameObject.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "player/CharacterBehavior.h"

namespace game {

void GiveDamageToPlayer::Awake() {
    _animator = GetComponent<engine::Animator>();
    _simpleWalk = GetComponent<SimpleWalk>();
}

void GiveDamageToPlayer::FixedUpdate() { _track.Step(transform().position().xy(), StepSeconds(*this)); }

void GiveDamageToPlayer::OnTriggerEnter2D(engine::Collider2D& other) {
    auto* player = other.gameObject().GetComponent<CharacterBehavior>();
    if (!player || !other.gameObject().CompareTag("Player")) return;
    // The shield is tested before hidenState, so a shielded player knocks the enemy out even
    // during a power change.
    if (player->hasShield) {
        Die();
        return;
    }
    if (player->hidenState) return;
    HurtPlayer(*player, _track._velocity, DamageToGive, gameObject());
}

void GiveDamageToPlayer::Die() {
    knockedOut_ = true;
    if (auto* motor = GetComponent<engine::CharacterMotor>()) KnockOut(gameObject(), *motor);
    if (SimpleWalk* walk = _simpleWalk.get()) walk->SetEnabled(false);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterKill();
    engine::Animator* fallen = FallenLook(gameObject());
    // Vanish switches the enemy off, so the animation, the defeat sound and the FallDown flag
    // below are only for enemies with a fallen look.
    if (!fallen) {
        Vanish(gameObject());
        return;
    }
    MMAnimator::UpdateAnimatorBool(*fallen, "Die", true);
    EnemyEffects::Play(gameObject(), &EnemyEffects::defeat);
    if (auto* fall = GetComponent<FallDown>()) fall->_isFalled = true;
}

}  // namespace game
