#pragma once
// Where an object stands for its colliders: world position, rotation (degrees) and 2D scale.
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {

struct ColliderPose {
    Vector2 position;
    float rotation;  // degrees
    Vector2 scale;
};

inline ColliderPose PoseOf(const Transform& t) {
    Vector3 p = t.position();
    Vector3 s = t.lossyScale();
    return {{p.x, p.y}, t.rotation(), {s.x, s.y}};
}

}  // namespace engine
