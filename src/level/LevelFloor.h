#pragma once
// Where a thing that has fallen out of the level is switched off: a few cells under the map's
// bottom row, out of every view, so nothing falls on for ever. The falling platform, the enemies
// (knocked out, or a shell dashed off a ledge), the walking items and the thrown things all stop
// there; the object stays in the scene, inactive.
#include "platform/core/Component.h"

namespace engine {
class Scene;
}

namespace game {

// The height under which an object has left the level: the bottom of the scene's level map less
// kMargin, or kWithoutMap where the scene has no loaded map.
class LevelFloor {
public:
    static constexpr float kMargin = 7;
    static constexpr float kWithoutMap = -25;

    void Read(const engine::Scene& scene);
    bool Below(float y) const { return y < y_; }
    float y() const { return y_; }

private:
    float y_ = kWithoutMap;
};

// Switches its object off once it is below the level floor.
class SwitchOffBelowLevel : public engine::Component {
public:
    void Start() override { floor_.Read(scene()); }
    void FixedUpdate() override;

private:
    LevelFloor floor_;
};

}  // namespace game
