#include "level/FallDown.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace game {

void FallDown::FixedUpdate() {
    if (!_isFalled) return;
    // Along the object's own axes, as a turned enemy falls the way its feet point.
    engine::Transform& t = transform();
    float radians = t.rotation() * engine::mathf::Deg2Rad;
    velocity_ = engine::Vector2{std::sin(radians), -std::cos(radians)} * speedFall;
    t.Translate(engine::Vector3(velocity_) * scene().engine().time().deltaTime());
    if (floor_.Below(t.position().y)) gameObject().SetActive(false);
}

void PlatformGravity::OnTriggerEnter2D(engine::Collider2D& other) {
    // The player character is the object tagged "Player"; the level folder knows no more of it.
    if (!other.gameObject().CompareTag("Player")) return;
    if (auto* fall = GetComponent<FallDown>()) fall->Fall();
}

}  // namespace game
