#pragma once
// Spins its object at a constant angular speed (decoration: coins, saws, stars). It adds its turn
// to whatever pose the object has, so a flip or a turn that another component makes is kept.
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
    engine::Vector3 Squeeze() const;

    engine::Vector3 angles_{};
    engine::Vector3 baseScale_{1, 1, 1};   // the scale with no squeeze of ours
    engine::Vector3 writtenScale_{1, 1, 1};  // what we set last
};

}  // namespace game
