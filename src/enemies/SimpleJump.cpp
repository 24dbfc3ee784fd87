#include "enemies/SimpleJump.h"

#include "common/MMAnimator.h"
#include "common/MMDebug.h"
#include "enemies/EnemyContact.h"
#include "enemies/EnemyEffects.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"

namespace game {

void SimpleJump::Start() {
    _controller = GetComponent<engine::CharacterMotor>();
    isWaiting = true;
    _direction = -1;
    _animator = GetComponent<engine::Animator>();
    _target = scene().FindWithTag("Player");
    _directionCheck = {-1, 1};
}

void SimpleJump::Update() {
    engine::CharacterMotor* motor = _controller.get();
    if (!motor) return;
    // The motor moves in the physics steps, fewer than the frames: until one has run since the
    // hop, it still reports the ground it leaves, and stopping it there would lose the hop.
    bool hopWaitsForItsStep = scene().engine().time().fixedTime() == _hopAt;
    if (motor->State().IsGrounded && !hopWaitsForItsStep) {
        motor->SetForce({0, 0});
        if (_animator) MMAnimator::UpdateAnimatorBool(*_animator, "Jump", false);
        isWaiting = !CheckNearbyPlayer();
    }
    _timer += StepSeconds(*this);
    if (_timer < coolDownToJump) return;
    _timer = 0;
    if (_animator) MMAnimator::UpdateAnimatorBool(*_animator, "Jump", true);
    if (isWaiting) {
        Jump(_direction);
        // The sight ray looks the way of the hop just made.
        if (_direction < 0) {
            _direction = 1;
            _directionCheck = {-1, 0};
        } else {
            _direction = -1;
            _directionCheck = {1, 0};
        }
    } else {
        engine::GameObject* player = _target.get();
        _direction = player && player->transform().position().x < transform().position().x ? -1.0f : 1.0f;
        _directionCheck = {_direction, 0};
        Jump(_direction);
    }
}

void SimpleJump::Jump(float direction) {
    transform().SetLocalScale({-direction, 1, 1});
    _controller->AddForce({direction * 7.5f, 15});
    _hopAt = scene().engine().time().fixedTime();
    EnemyEffects::Play(gameObject(), &EnemyEffects::hop);
}

bool SimpleJump::CheckNearbyPlayer() {
    return static_cast<bool>(MMDebug::RayCast(transform().position().xy(), _directionCheck, raycastLenght,
                                              engine::LayerMask::GetMask({"Player"}), engine::Color{1, 0.92f, 0.016f, 1},
                                              true));
}

}  // namespace game
