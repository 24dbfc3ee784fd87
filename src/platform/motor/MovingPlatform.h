#pragma once
// What the character motor needs from an object that carries riders: its velocity over the last
// fixed step. A component implementing this on the object a grounded motor stands on carries
// the motor along.
#include "platform/core/Math.h"

namespace engine {

class IMovingPlatform {
public:
    virtual ~IMovingPlatform() = default;
    // World units per second moved during the last fixed step.
    virtual Vector2 PlatformVelocity() const = 0;
};

}  // namespace engine
