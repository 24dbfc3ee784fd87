#include "session/PlayerBounds.h"

#include <cmath>

#include "platform/physics/Collider2D.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "session/LevelManager.h"

namespace game {

void PlayerBounds::Start() {
    _player = GetComponent<CharacterBehavior>();
    _boxCollider = GetComponent<engine::BoxCollider2D>();
    if (CameraController* camera = CameraController::Instance()) _bounds = camera->CameraBounds;
}

void PlayerBounds::Update() {
    CharacterBehavior* player = _player.get();
    if (player && player->BehaviorState.IsDead) return;
    engine::Vector3 scale = transform().lossyScale();
    engine::Vector2 size = _boxCollider ? _boxCollider->size() : engine::Vector2{};
    float hx = size.x * std::fabs(scale.x) / 2;
    float hy = size.y * std::fabs(scale.y) / 2;
    engine::Vector3 s = _bounds.size();
    if (s.x == 0 && s.y == 0 && s.z == 0) return;
    engine::Vector3 lo = _bounds.min(), hi = _bounds.max();

    auto pos = [this] { return transform().position(); };
    if (Above != BoundsBehavior::Nothing && hi.y < pos().y + hy) ApplyBoundsBehavior(Above, {pos().x, hi.y - hy});
    if (Below != BoundsBehavior::Nothing && lo.y > pos().y - hy) ApplyBoundsBehavior(Below, {pos().x, lo.y + hy});
    if (Right != BoundsBehavior::Nothing && hi.x < pos().x + hx) ApplyBoundsBehavior(Right, {hi.x - hx, pos().y});
    // The left edge moves with the camera; the other three stay where the box was captured.
    if (CameraController* camera = CameraController::Instance()) {
        float left = camera->transform().position().x - s.x * 0.5f;
        if (Left != BoundsBehavior::Nothing && pos().x - hx < left) ApplyBoundsBehavior(Left, {left + hx, pos().y});
    }
}

void PlayerBounds::ApplyBoundsBehavior(BoundsBehavior behavior, engine::Vector2 constrainedPosition) {
    if (behavior == BoundsBehavior::Kill)
        if (LevelManager* manager = LevelManager::Instance.get()) manager->KillPlayer();
    transform().SetPosition({constrainedPosition.x, constrainedPosition.y, 0});
}

}  // namespace game
