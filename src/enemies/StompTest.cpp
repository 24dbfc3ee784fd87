#include "enemies/StompTest.h"

#include "common/MMDebug.h"
#include "platform/core/GameObject.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"

namespace game {

namespace {
constexpr float kRayLength = 0.5f;
}

engine::CharacterMotor* StompTest(const engine::BoxCollider2D& box, int numberOfRays, int playerMask) {
    engine::Rect bounds = box.Bounds();
    engine::Vector2 left{bounds.xMin(), bounds.yMax()}, right{bounds.xMax(), bounds.yMax()};
    for (int i = 0; i < numberOfRays; ++i) {
        engine::Vector2 origin = left + (right - left) * (static_cast<float>(i) / static_cast<float>(numberOfRays - 1));
        engine::RaycastHit2D hit =
            MMDebug::RayCast(origin, engine::Vector2::Up(), kRayLength, playerMask, engine::Color::Black(), true);
        if (!hit) continue;
        if (bounds.yMax() > hit.collider->Bounds().yMin()) return nullptr;
        auto* motor = hit.collider->gameObject().GetComponent<engine::CharacterMotor>();
        if (!motor || motor->Speed().y >= 0) return nullptr;
        return motor;
    }
    return nullptr;
}

}  // namespace game
