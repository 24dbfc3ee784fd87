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
    if (player && (player->BehaviorState.IsDead || player->goThrough)) return;  // a passage moves him itself
    engine::Vector3 scale = transform().lossyScale();
    engine::Vector2 size = _boxCollider ? _boxCollider->size() : engine::Vector2{};
    float hx = size.x * std::fabs(scale.x) / 2;
    float hy = size.y * std::fabs(scale.y) / 2;
    engine::Vector3 s = _bounds.size();
    if (s.x == 0 && s.y == 0 && s.z == 0) return;
    // The edges are those of the view as it is now: the player always sees himself, at a level's
    // end where the view stops short of the closing wall too, and a fall ends as he leaves the view.
    Bounds view = _bounds;
    if (CameraController* camera = CameraController::Instance()) view = camera->ViewBounds();
    engine::Vector3 lo = view.min(), hi = view.max();

    auto pos = [this] { return transform().position(); };
    if (Above != BoundsBehavior::Nothing && hi.y < pos().y + hy) ApplyBoundsBehavior(Above, {pos().x, hi.y - hy});
    if (Below != BoundsBehavior::Nothing && lo.y > pos().y - hy) ApplyBoundsBehavior(Below, {pos().x, lo.y + hy});
    if (Right != BoundsBehavior::Nothing && hi.x < pos().x + hx) ApplyBoundsBehavior(Right, {hi.x - hx, pos().y});
    if (Left != BoundsBehavior::Nothing && pos().x - hx < lo.x) ApplyBoundsBehavior(Left, {lo.x + hx, pos().y});
}

void PlayerBounds::ApplyBoundsBehavior(BoundsBehavior behavior, engine::Vector2 constrainedPosition) {
    if (behavior == BoundsBehavior::Kill)
        if (LevelManager* manager = LevelManager::Instance.get()) manager->KillPlayer();
    transform().SetPosition({constrainedPosition.x, constrainedPosition.y, 0});
}

}  // namespace game
