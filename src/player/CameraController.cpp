#include "player/CameraController.h"

#include <algorithm>

#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "session/GameManager.h"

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

void CameraController::Start() {
    _target = scene().FindWithTag("Player");
    if (engine::GameObject* target = _target.get()) _offsetZ = transform().position().z - target->transform().position().z;
    FollowsPlayer = true;
}

float CameraController::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0) == (output > target)) {  // went past the target: stop on it
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}

void CameraController::FixedUpdate() {
    float w = ViewWidth();
    engine::Vector3 at = transform().position();
    if (LevelLoad* level = GameManager::_levelLoad.get()) {
        if (level->exitPosition.x > 0 && at.x >= level->exitPosition.x - w * 0.5f) FollowsPlayer = false;
        if (level->firstEnemyObstacle.x > 0 && at.x >= level->firstEnemyObstacle.x - w * 0.5f) FollowsPlayer = false;
    }
    if (!FollowsPlayer) return;
    engine::GameObject* target = _target.get();
    if (!target) return;
    engine::Vector3 p = target->transform().position();
    engine::Vector3 goal{p.x, p.y, p.z + _offsetZ};
    if (goal.x < at.x) return;  // never back to the left
    // The height is the scene's: only x and the depth distance follow the player.
    float dt = scene().engine().time().fixedDeltaTime();
    float x = SmoothDamp(at.x, goal.x, _currentVelocity.x, CameraSpeed, dt);
    float z = SmoothDamp(at.z, goal.z, _currentVelocity.z, CameraSpeed, dt);
    transform().SetPosition({x, at.y, z});
}

}  // namespace game
