/*
 * Moves the camera smoothly after the player in fixed steps, without following back to the left,
 * until it nears the level exit or the first enemy obstacle. Awake registers the camera and works
 * out its bounds, Start finds the player and the depth distance to keep, and FixedUpdate carries
 * the velocity from step to step through SmoothDamp.
 */
#include "player/CameraController.h"

#include <algorithm>

#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "common/GameManager.h"

namespace game {

void CameraController::Awake() {
    GameManager::_camera = this;
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::main();
    float width = camera ? 2 * camera->aspect() * camera->orthographicSize : 0;
    engine::Vector3 at = transform().position();
    if (auto* box = GetComponent<engine::BoxCollider2D>()) {
        box->SetSize({width, kBoundsHeight});
        engine::Rect r = box->Bounds();
        engine::Vector2 c = r.center();
        CameraBounds = Bounds::FromCenterSize({c.x, c.y, at.z}, {r.width, r.height, 0});
    } else {
        CameraBounds = Bounds::FromCenterSize(at, {width, kBoundsHeight, 0});
    }
    instance_ = this;
}

Bounds CameraController::ViewBounds() const {
    float height = CameraBounds.size().y;
    if (const engine::Camera* camera = GetComponent<engine::Camera>()) height = camera->viewHeight();
    return Bounds::FromCenterSize(transform().position(), {ViewWidth(), height, 0});
}

void CameraController::Start() {
    _target = scene().FindWithTag("Player");
    if (engine::GameObject* target = _target.get()) _offsetZ = transform().position().z - target->transform().position().z;
    FollowsPlayer = true;
}

// A critically damped spring: the caller must keep velocity between calls. From 0 to 10 with
// smoothTime 0.2 and deltaTime 0.02, omega is 10, decay about 0.819, and the first step returns
// about 0.17 with velocity about 16.4.
engine::Vector3 CameraController::SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                                             engine::Vector3& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);  // e^-x, close enough
    engine::Vector3 change = current - target;
    engine::Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    engine::Vector3 output = target + (change + temp) * decay;
    engine::Vector3 before = target - current, after = output - target;
    // A positive dot product means the step went past the target, so it stops there instead of
    // swinging back.
    if (before.x * after.x + before.y * after.y + before.z * after.z > 0) {
        output = target;
        velocity = {0, 0, 0};
    }
    return output;
}

void CameraController::FixedUpdate() {
    float w = ViewWidth();
    engine::Vector3 at = transform().position();
    if (LevelLoad* level = GameManager::_levelLoad.get()) {
        // With an exit at x 100 and a view 20 wide, following stops at 90, when the right edge
        // reaches the exit. An x of 0 or less turns the check off.
        if (level->exitPosition.x > 0 && at.x >= level->exitPosition.x - w * 0.5f) FollowsPlayer = false;
        if (level->firstEnemyObstacle.x > 0 && at.x >= level->firstEnemyObstacle.x - w * 0.5f) FollowsPlayer = false;
    }
    if (!FollowsPlayer) return;
    engine::GameObject* target = _target.get();
    if (!target) return;
    engine::Vector3 p = target->transform().position();
    engine::Vector3 goal{p.x, p.y, p.z + _offsetZ};
    if (goal.x < at.x) return;  // never back to the left
    float dt = scene().engine().time().fixedDeltaTime();
    // CameraSpeed serves as the smoothing time, so a larger value makes the camera slower.
    engine::Vector3 smoothed = SmoothDamp(at, goal, _currentVelocity, CameraSpeed, dt);
    // The height is the scene's: only x and the depth distance follow the player.
    transform().SetPosition({smoothed.x, at.y, smoothed.z});
}

}  // namespace game
