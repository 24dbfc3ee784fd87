#pragma once
// Moves its object along a list of points given relative to where the object first became
// active: at constant speed or easing out, with optional pauses at the points, cycling through the
// list or going back and forth. The velocity of the last fixed step is CurrentSpeed; a grounded
// character motor standing on the object is carried by it.
//
//   auto* path = platform->AddComponent<game::PathMovement>();
//   path->Path = {{0, 0, 0}, {0, 3, 0}};
//   path->LoopPath = false;
//   path->Delays = {1, 0};  // a second's rest at the bottom
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/motor/MovingPlatform.h"

namespace game {

class PathMovement;

// The endless sequence of goal points of a PathMovement. Empty when its path is.
class PathEnumerator {
public:
    PathEnumerator() = default;
    explicit PathEnumerator(PathMovement& owner) : owner_(&owner) {}
    // Goes on to the next goal point; false when the sequence is empty.
    bool MoveNext();
    // The goal point (an offset from the path's origin); zero before the first MoveNext.
    engine::Vector3 Current() const { return current_; }

private:
    PathMovement* owner_ = nullptr;
    int32_t index_ = 0;
    bool started_ = false;
    engine::Vector3 current_{0, 0, 0};
};

class PathMovement : public engine::Component, public engine::IMovingPlatform {
public:
    enum class PossibleMovementType : int32_t { ConstantSpeed = 0, EaseOut = 1 };
    enum class MovementDirection : int32_t { Ascending = 0, Descending = 1 };

    bool LoopPath = true;  // true: a cycle; false: back and forth between the ends
    std::vector<engine::Vector3> Path;
    MovementDirection InitialMovementDirection = MovementDirection::Ascending;
    float Speed = 1;  // units per second, or with EaseOut the share of the way covered per second
    engine::Vector3 CurrentSpeed{0, 0, 0};  // velocity of the last fixed step; written only here
    PossibleMovementType MovementType = PossibleMovementType::ConstantSpeed;
    bool OnlyMovesWhenPlayerIsColliding = false;  // needs a CharacterController2D in the trigger
    std::vector<float> Delays;                    // seconds of rest on arriving at point k
    float MinDistanceToGoal = 0.1f;

    engine::Vector3 _OriginalTransformPosition{0, 0, 0};
    bool _active = true;
    PathEnumerator _currentPoint;
    int32_t _direction = 1;  // +1 forward, -1 backward through the list
    engine::Vector3 _initialPosition{0, 0, 0}, _finalPosition{0, 0, 0};
    bool _collidingWithPlayer = false;
    float _waiting = 0;
    int32_t _currentIndex = 0;
    bool _flip = false;  // mirror the object by its direction of travel

    PathMovement() { RunFixedStepFirst(); }  // riders move with the platform in the same step

    void Start() override;
    void FixedUpdate() override;
    virtual void MoveAlongThePath();
    virtual PathEnumerator GetPathEnumerator();
    // Turns round at once; nothing in the game calls it.
    virtual void ChangeDirection();
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // What a rider is carried by: zero while the object rests for want of a player.
    engine::Vector2 PlatformVelocity() const override { return resting_ ? engine::Vector2{} : CurrentSpeed.xy(); }

private:
    bool resting_ = false;
};

}  // namespace game
