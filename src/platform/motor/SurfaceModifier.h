#pragma once
// Ground properties for the character motor, on the object that carries the ground's collider.
#include "platform/core/Component.h"

namespace engine {

class SurfaceModifier : public Component {
public:
    // Reported by CharacterMotor::Friction() while a motor stands on this object (0 = none).
    float Friction = 0;
};

}  // namespace engine
