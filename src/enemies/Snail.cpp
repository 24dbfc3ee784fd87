/*
 * Runs a three-state shell enemy: Update looks for a stomp from above and counts the sleep,
 * OnTriggerEnter2D answers contact, and both move currentState through Sleep, WakeUp and Dash.
 * Movement is left to the SimpleWalk on the same object, whose currentSpeed those three methods
 * overwrite. WALKING and SLEEPING can alternate, but nothing here leads out of DASHING again.
 * FixedUpdate keeps the velocity track from which a hurt player's push is worked out.
 */
#include "enemies/Snail.h"

#include "common/AudioManager.h"
#include "common/MMAnimator.h"
#include "enemies/EnemyEffects.h"
#include "enemies/GiveDamageToPlayer.h"
#include "enemies/SimpleWalk.h"
#include "enemies/StompTest.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CharacterBehavior.h"

namespace game {

namespace {

void SetIdle(const engine::Ref<engine::Animator>& animator, bool idle) {
    if (engine::Animator* a = animator.get()) MMAnimator::UpdateAnimatorBool(*a, "Idle", idle);
}

}  // namespace

void Snail::Start() {
    CurrentHealth = InitialHealth;
    _boxCollider = GetComponent<engine::BoxCollider2D>();
    if (auto* renderer = GetComponent<engine::SpriteRenderer>()) _initialColor = renderer->color;
    _animator = GetComponent<engine::Animator>();
    _simpleWalk = GetComponent<SimpleWalk>();
    if (SimpleWalk* walk = _simpleWalk.get()) walk->Speed = normalSpeed;
    currentState = WALKING;
    sleepTimer = 0;
    _player = scene().FindWithTag("Player");
}

void Snail::Update() {
    // The stomp comes first because it may change the state the rest of the frame acts on: a shell
    // put to sleep here already counts this frame's time.
    CastRaysAbove();
    // A dashing shell turned round by a wall knocks against it.
    if (SimpleWalk* walk = _simpleWalk.get()) {
        // Opposite signs give a negative product. Dash stores its own direction in dashDirection_,
        // so a kick that reverses the walk is not taken for a wall.
        if (currentState == DASHING && walk->_direction.x * dashDirection_ < 0)
            EnemyEffects::Play(gameObject(), &EnemyEffects::bump);
        dashDirection_ = walk->_direction.x;
    }
    if (currentState != SLEEPING) return;
    sleepTimer += StepSeconds(*this);
    if (sleepTimer >= sleepTimeHanle) {
        WakeUp();
        // Sleep does not clear the timer, so it is cleared here for the next sleep.
        sleepTimer = 0;
    }
}

void Snail::FixedUpdate() { _track.Step(transform().position().xy(), StepSeconds(*this)); }

void Snail::CastRaysAbove() {
    engine::BoxCollider2D* box = _boxCollider.get();
    if (!box) return;
    engine::CharacterMotor* stomper = StompTest(*box, NumberOfRays, PlayerMask);
    if (!stomper) return;
    // The bounce replaces the fall: added to a fast landing it would leave him falling onto the
    // enemy again next frame, a second stomp from one landing.
    stomper->SetVerticalForce(KnockbackForce);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterStomp();
    // A stomp on a dashing shell bounces the player and plays the sound but leaves the state
    // alone.
    if (currentState == SLEEPING) Dash();
    else if (currentState == WALKING) Sleep();
}

void Snail::Sleep() {
    currentState = SLEEPING;
    if (SimpleWalk* walk = _simpleWalk.get()) walk->currentSpeed = 0;
    SetIdle(_animator, true);
    EnemyEffects::Play(gameObject(), &EnemyEffects::hide);
}

void Snail::WakeUp() {
    currentState = WALKING;
    if (SimpleWalk* walk = _simpleWalk.get()) walk->currentSpeed = normalSpeed;
    SetIdle(_animator, false);
}

void Snail::Dash() {
    SimpleWalk* walk = _simpleWalk.get();
    if (walk) {
        walk->currentSpeed = dashSpeed;
        // A dash runs off ledges instead of turning at them.
        walk->AvoidFalling = false;
    }
    currentState = DASHING;
    engine::GameObject* player = _player.get();
    // With the shell at x 12, a player at 10 sends it right and one at 15 sends it left; equal
    // positions or no player mean right.
    bool awayRight = !player || transform().position().x >= player->transform().position().x;
    if (walk) walk->_direction = awayRight ? engine::Vector2{1, 1} : engine::Vector2{-1, 1};
    dashDirection_ = awayRight ? 1.0f : -1.0f;
    EnemyEffects::Play(gameObject(), &EnemyEffects::kick);
}

void Snail::OnTriggerEnter2D(engine::Collider2D& other) {
    // Whatever enters the trigger restarts the sleep, not just the player.
    sleepTimer = 0;
    engine::GameObject& o = other.gameObject();
    if (auto* enemy = o.GetComponent<GiveDamageToPlayer>(); enemy && currentState == DASHING) enemy->Die();
    auto* player = o.GetComponent<CharacterBehavior>();
    if (!player || player->hidenState || !o.CompareTag("Player")) return;
    // Tested before the sleep, so a shielded player knocks out a sleeping shell instead of kicking
    // it.
    if (player->hasShield) {
        Die();
        return;
    }
    if (currentState == SLEEPING) {
        Dash();
        // The touch that kicks the shell off must not also hurt the player.
        return;
    }
    HurtPlayer(*player, _track._velocity, DamageToGive, gameObject());
}

void Snail::TakeDamage(int damage, engine::GameObject* /*instigator*/) {
    // The flicker gets the colour read in Start, not the renderer's present one, which may be red
    // from an earlier hit.
    if (LoseHitPoints(gameObject(), CurrentHealth, damage)) Die();
    else StartCoroutine(Flicker(_initialColor, kHurtColor, kHurtFlickerSpeed));
}

engine::Routine Snail::Flicker(engine::Color initialColor, engine::Color flickerColor, float flickerSpeed) {
    return HurtFlicker(GetComponent<engine::SpriteRenderer>(), initialColor, flickerColor, flickerSpeed);
}

void Snail::Die() {
    knockedOut_ = true;
    if (auto* motor = GetComponent<engine::CharacterMotor>()) KnockOut(gameObject(), *motor);
    // The walk would otherwise go on steering the falling body.
    if (SimpleWalk* walk = _simpleWalk.get()) walk->SetEnabled(false);
    SetIdle(_animator, true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterKill();
    EnemyEffects::Play(gameObject(), &EnemyEffects::defeat);
}

}  // namespace game
