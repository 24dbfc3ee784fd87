/*
 * Registers the scene's camera for the game and scrolls it after the player, rightwards only.
 * Awake measures the view and Start picks the target, its depth distance and its motor; both must
 * have run before FixedUpdate can follow. Each fixed step then checks the level's stopping points,
 * updates the lead and eases towards the player plus that lead. The lead and the position go
 * through the same SmoothDamp, each with a velocity of its own carried between steps.
 */
#include "player/CameraController.h"

#include <algorithm>

#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "common/GameManager.h"

namespace game {

void CameraController::Awake() {
    GameManager::_camera = this;
    MeasureView();
    instance_ = this;
}

void CameraController::MeasureView() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::main();
    // orthographicSize is half the view's height, so size 5 at aspect 1.6 gives a width of 16.
    float width = camera ? 2 * camera->aspect() * camera->orthographicSize : 0;
    engine::Vector3 at = transform().position();
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
        // Resize before reading Bounds, so that CameraBounds is built from the new width.
        box->SetSize({width, kBoundsHeight});
        engine::Rect r = box->Bounds();
        engine::Vector2 c = r.center();
        CameraBounds = Bounds::FromCenterSize({c.x, c.y, at.z}, {r.width, r.height, 0});
    } else {
        CameraBounds = Bounds::FromCenterSize(at, {width, kBoundsHeight, 0});
    }
}

// Centred on the present position, while CameraBounds keeps the centre it had when last measured.
// The camera's own height replaces kBoundsHeight where there is one.
Bounds CameraController::ViewBounds() const {
    float height = CameraBounds.size().y;
    if (const engine::Camera* camera = GetComponent<engine::Camera>()) height = camera->viewHeight();
    return Bounds::FromCenterSize(transform().position(), {ViewWidth(), height, 0});
}

void CameraController::Start() {
    _target = scene().FindWithTag("Player");
    if (engine::GameObject* target = _target.get()) {
        _offsetZ = transform().position().z - target->transform().position().z;
        _targetMotor = target->GetComponent<engine::CharacterMotor>();
    }
    FollowsPlayer = true;
}

engine::Vector3 CameraController::SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                                             engine::Vector3& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // With smoothTime 0.5 and a step of 0.02, omega is 4, x is 0.08 and decay about 0.923.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);  // e^-x, close enough
    engine::Vector3 change = current - target;
    engine::Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    engine::Vector3 output = target + (change + temp) * decay;
    engine::Vector3 before = target - current, after = output - target;
    // A positive dot product means the step went past the target: land on it and drop the
    // velocity, or the next step would carry on beyond.
    if (before.x * after.x + before.y * after.y + before.z * after.z > 0) {
        output = target;
        velocity = {0, 0, 0};
    }
    return output;
}

void CameraController::FixedUpdate() {
    // A resized window or a turned phone changes the view's width; W is the view as it is now.
    if (const engine::Camera* camera = GetComponent<engine::Camera>();
        camera && camera->viewWidth() != ViewWidth())
        MeasureView();
    float w = ViewWidth();
    engine::Vector3 at = transform().position();
    if (LevelLoad* level = GameManager::_levelLoad.get()) {
        // Stops once the view's right edge reaches the exit: exit at 100 and width 20 stop the
        // camera at 90. An x of 0 or less turns the check off.
        if (level->exitPosition.x > 0 && at.x >= level->exitPosition.x - w * 0.5f) FollowsPlayer = false;
        if (level->firstEnemyObstacle.x > 0 && at.x >= level->firstEnemyObstacle.x - w * 0.5f) FollowsPlayer = false;
    }
    if (!FollowsPlayer) return;
    engine::GameObject* target = _target.get();
    if (!target) return;
    float dt = scene().engine().time().fixedDeltaTime();
    // Runs before the goal is built from _lead, and also on steps where the camera then holds
    // still.
    UpdateLead(dt);
    engine::Vector3 p = target->transform().position();
    engine::Vector3 goal{p.x + _lead, p.y, p.z + _offsetZ};
    if (goal.x < at.x) return;  // never back to the left
    engine::Vector3 smoothed = SmoothDamp(at, goal, _currentVelocity, CameraSpeed, dt);
    // The height is the scene's: only x and the depth distance follow the player.
    transform().SetPosition({std::max(smoothed.x, at.x), at.y, smoothed.z});
}

void CameraController::UpdateLead(float dt) {
    const engine::CharacterMotor* motor = _targetMotor.get();
    float speed = motor ? std::max(0.0f, motor->Speed().x) : 0;
    // The ease trails a steady run by speed x CameraSpeed; the lead makes that up and adds
    // LeadSeconds of the run on top, so the view runs ahead of the character.
    float wanted = speed * (CameraSpeed + LeadSeconds);
    // At speed 5, CameraSpeed 0.2 and LeadSeconds 0.3 the wanted lead is 2.5: 1 cancels the lag,
    // 1.5 shows ahead.
    engine::Vector3 lead{_lead, 0, 0};
    _lead = SmoothDamp(lead, {wanted, 0, 0}, _leadVelocity, CameraSpeed, dt).x;
}

}  // namespace game
