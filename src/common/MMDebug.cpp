/*
 * Hands the ray to Physics2D::Raycast unchanged and returns its hit; color and drawGizmo have no
 * effect.
 */
#include "common/MMDebug.h"

namespace game {

engine::RaycastHit2D MMDebug::RayCast(engine::Vector2 rayOriginPoint, engine::Vector2 rayDirection, float rayDistance,
                                      int mask, engine::Color /*color*/, bool /*drawGizmo*/) {
    return engine::Physics2D::Raycast(rayOriginPoint, rayDirection, rayDistance, mask);
}

}  // namespace game
