#pragma once
// Spins its object at a constant angular speed (decoration: coins, saws, stars).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class AutoRotate : public engine::Component {
public:
    enum class Space { Self, World };

    Space RotationSpace = Space::Self;
    engine::Vector3 RotationSpeed{100, 0, 0};  // degrees per second about x, y, z

    void Start() override;
    void Update() override;

    engine::Vector3 angles() const { return angles_; }

private:
    // The view is flat: a turn about x or y shows as the object narrowing and widening,
    // a turn about z as a real rotation.
    engine::Vector3 angles_{};
    engine::Vector3 baseScale_{1, 1, 1};
    float baseRotation_ = 0;
};

}  // namespace game
