/*
 * Walks a motor back and forth by feeding it a horizontal force every frame. Update sends the
 * force first and then looks for walls, holes and the player, so a turn or a new speed found there
 * reaches the motor in the next frame. Other components steer the walk through its currentSpeed,
 * _direction and AvoidFalling.
 */
#include "enemies/SimpleWalk.h"

#include <cmath>

#include "common/GameManager.h"
#include "common/MMAnimator.h"
#include "common/MMDebug.h"
#include "enemies/EnemyEffects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "player/CameraController.h"

namespace game {

namespace {
constexpr engine::Color kYellow{1, 0.92f, 0.016f, 1};
}

void SimpleWalk::Awake() {
    _controller = GetComponent<engine::CharacterMotor>();
    _direction = GoesRightInitially ? engine::Vector2{1, 0} : engine::Vector2{-1, 0};
    _animator = gameObject().GetComponentInChildren<engine::Animator>();
    // Looked up only for a waiting walker; for others target stays as it was.
    if (waitingPlayer) target = scene().FindWithTag("Player");
    currentSpeed = Speed;
}

void SimpleWalk::Update() {
    engine::CharacterMotor* motor = _controller.get();
    if (!motor) return;
    motor->SetHorizontalForce(_direction.x * currentSpeed);
    CheckForWalls();
    if (AvoidFalling) CheckForHoles();
    if (_animator) UpdateAnimator();
    if (waitingPlayer) {
        engine::GameObject* player = target.get();
        CameraController* camera = GameManager::_camera.get();
        float viewWidth = camera ? camera->ViewWidth() : 0;
        bool near = player && std::fabs(transform().position().x - player->transform().position().x) < viewWidth;
        float was = currentSpeed;
        // Written every frame while waitingPlayer is set, so a currentSpeed given from outside
        // lasts only until this line. Without a camera the width is 0 and the walker stands still.
        currentSpeed = near ? Speed : 0;
        if (was == 0 && currentSpeed > 0) EnemyEffects::Play(gameObject(), &EnemyEffects::wake);
    }
}

void SimpleWalk::UpdateAnimator() {
    MMAnimator::UpdateAnimatorFloat(*_animator, "Speed", std::fabs(_controller->Speed().x));
}

void SimpleWalk::CheckForWalls() {
    const engine::MotorState& state = _controller->State();
    // The sign test matters after a turn: the motor may still report the old wall in the next
    // frame, and without the test the walker would turn straight back into it.
    if (_direction.x < 0 && state.IsCollidingLeft) ChangeDirection();
    else if (_direction.x > 0 && state.IsCollidingRight) ChangeDirection();
}

void SimpleWalk::CheckForHoles() {
    engine::BoxCollider2D* box = _controller->BoxCollider();
    if (!box) return;
    engine::Rect bounds = box->Bounds();
    engine::Vector3 p = transform().position();
    // Starts at the leading edge of the box: with a box 1 wide centred at x = 3, no offset and a
    // walk to the right, x is 3 + 0.5 = 3.5. At scale 1 the height is half a unit below the
    // object's position.
    engine::Vector2 origin{bounds.center().x + _direction.x * (HoleDetectionOffset.x + std::fabs(bounds.width) * 0.5f),
                           p.y + HoleDetectionOffset.y - transform().localScale().y * 0.5f};
    auto hit = MMDebug::RayCast(origin, engine::Vector2::Down(), HoleDetectionRaycastLength,
                                engine::LayerMask::GetMask({"Platforms"}), kYellow, true);
    if (!hit) ChangeDirection();
}

void SimpleWalk::ChangeDirection() {
    _direction = _direction * -1.0f;
    engine::Transform& turned = look ? look->transform() : transform();
    engine::Vector3 s = turned.localScale();
    turned.SetLocalScale({-s.x, s.y, s.z});
}

}  // namespace game
