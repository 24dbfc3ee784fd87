/*
 * Finds a body coming down on a box, with one cheap area query before the rays are cast. The first
 * ray that hits decides the result, even when its body is then rejected.
 */
#include "enemies/StompTest.h"

#include <vector>

#include "common/MMDebug.h"
#include "platform/core/GameObject.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"

namespace game {

namespace {
constexpr float kRayLength = 0.5f;
}

engine::CharacterMotor* StompTest(const engine::BoxCollider2D& box, int numberOfRays, int playerMask) {
    engine::Rect bounds = box.Bounds();
    // Nothing of the player's layers anywhere near the rays (nearly always): none of them can hit,
    // and one look costs less than the rays.
    constexpr float kSlack = 0.01f;
    // Covers the whole strip the rays cross, widened by 0.01 on each side so that a body right at
    // its border is not missed.
    engine::Rect reach{bounds.xMin() - kSlack, bounds.yMax() - kSlack, bounds.width + 2 * kSlack,
                       kRayLength + 2 * kSlack};
    std::vector<engine::Collider2D*> near;
    engine::Physics2D::Current().GatherColliders(reach, playerMask, near);
    if (near.empty()) return nullptr;
    engine::Vector2 left{bounds.xMin(), bounds.yMax()}, right{bounds.xMax(), bounds.yMax()};
    for (int i = 0; i < numberOfRays; ++i) {
        // For a box from x = 0 to 1 and 5 rays the origins are 0, 0.25, 0.5, 0.75 and 1. A single
        // ray would divide by zero.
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
