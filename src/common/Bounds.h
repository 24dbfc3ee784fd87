#pragma once
// An axis-aligned box by centre and half-extents, in world units.
#include "platform/core/Math.h"

namespace game {

struct Bounds {
    engine::Vector3 center;
    engine::Vector3 extents;  // half the size

    static Bounds FromCenterSize(engine::Vector3 c, engine::Vector3 size) { return {c, size * 0.5f}; }
    engine::Vector3 size() const { return extents * 2.0f; }
    engine::Vector3 min() const { return center - extents; }
    engine::Vector3 max() const { return center + extents; }
};

}  // namespace game
