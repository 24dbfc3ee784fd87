/*
 * Glides towards the player in the fixed step, steering by what the step before left behind. The
 * scale set by Flip gives the direction of the sight ray, and the MoveSpeed set by CheckHit gives
 * the length of the next glide. Without a player the whole step is skipped.
 */
#include "enemies/MagnetFly.h"

#include <cmath>

#include "common/MMDebug.h"
#include "enemies/EnemyContact.h"
#include "enemies/EnemyEffects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"

namespace game {

namespace {

// The middle of the player's body. The character's own position is the top of its cell, just
// above its body: a flyer holding level with that point would never see the player in front.
engine::Vector2 Aim(const engine::GameObject& player) {
    if (auto* body = player.GetComponent<engine::BoxCollider2D>()) return body->Bounds().center();
    return player.transform().position().xy();
}

}  // namespace

void MagnetFly::Start() {
    _directionLeft = {-1, 0};
    _directionRight = {1, 0};
    player = scene().FindWithTag("Player");
    MaxSpeed = MoveSpeed;
}

void MagnetFly::FixedUpdate() {
    engine::GameObject* target = player.get();
    if (!target) return;
    // The picture faces left at positive scale, so scale -1 gives (1, 0) and scale 1 gives (-1,
    // 0).
    _direction = transform().localScale().x < 0 ? _directionLeft * -1.0f : _directionRight * -1.0f;
    engine::Vector2 at = transform().position().xy();
    engine::Vector2 to = Aim(*target);
    bool inReach = engine::Vector2::Distance(at, to) <= MinDist;
    // Played only on the step that enters the range; leaving clears chasing_, so coming back plays
    // it again.
    if (inReach && !chasing_) EnemyEffects::Play(gameObject(), &EnemyEffects::wake);
    chasing_ = inReach;
    if (inReach) {
        engine::Vector2 next = engine::mathf::MoveTowards(at, to, MoveSpeed * StepSeconds(*this));
        transform().SetPosition({next.x, next.y, 0});
    }
    CheckHit();
    Flip();
}

void MagnetFly::CheckHit() {
    auto hit = MMDebug::RayCast(transform().position().xy(), _direction, checkDistance,
                                engine::LayerMask::GetMask({"Player"}), engine::Color{1, 0.92f, 0.016f, 1}, true);
    // MaxSpeed keeps the starting speed, because MoveSpeed itself is overwritten with 0 here.
    MoveSpeed = hit ? 0 : MaxSpeed;
}

void MagnetFly::Flip() {
    engine::GameObject* target = player.get();
    if (!target) return;
    engine::Vector3 s = transform().localScale();
    // The sign is rebuilt from the absolute value, so repeated calls cannot mirror it back and
    // forth.
    float x = std::fabs(s.x);
    transform().SetLocalScale({transform().position().x >= target->transform().position().x ? x : -x, s.y, s.z});
}

}  // namespace game
