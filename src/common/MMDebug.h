#pragma once
// The single 2D ray cast all ray-testing game code goes through.
#include "platform/core/Math.h"
#include "platform/physics/Physics2D.h"

namespace game {

class MMDebug {
public:
    // Nearest hit on the ray within rayDistance among the layers of mask, or an empty hit.
    // color and drawGizmo ask for a debug line; there is no debug drawing in this build.
    static engine::RaycastHit2D RayCast(engine::Vector2 rayOriginPoint, engine::Vector2 rayDirection,
                                        float rayDistance, int mask, engine::Color color = engine::Color::White(),
                                        bool drawGizmo = false);
};

}  // namespace game
