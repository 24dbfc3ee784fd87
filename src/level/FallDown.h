#pragma once
// Drops its object out of the level once Fall() is called: a falling platform touched by the
// player, a dead enemy. The drop runs in the fixed step, so a rider standing on it is carried down
// with it; below the level floor (LevelFloor.h) the object is switched off (it stays in the scene).
#include "level/LevelFloor.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/motor/MovingPlatform.h"

namespace game {

class FallDown : public engine::Component, public engine::IMovingPlatform {
public:
    float speedFall = 0;  // units per second, set with the template
    bool _isFalled = false;

    FallDown() { RunFixedStepFirst(); }  // riders move with it in the same step

    // Starts the fall; it cannot be stopped, and a second call changes nothing.
    void Fall() { _isFalled = true; }

    void Start() override { floor_.Read(scene()); }
    void FixedUpdate() override;
    engine::Vector2 PlatformVelocity() const override { return velocity_; }

private:
    engine::Vector2 velocity_{};  // of the last fixed step
    LevelFloor floor_;
};

// On a falling platform with a FallDown and a trigger: the player's touch starts the fall.
class PlatformGravity : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
