#pragma once
// A patrol walker on a CharacterMotor: walks at currentSpeed, turns at walls and (AvoidFalling)
// at the edge of its ground, and (waitingPlayer) stands still until the player is less than one
// view width away. A turn mirrors the object. The shell enemy drives it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class CharacterMotor;
class Transform;
}  // namespace engine

namespace game {

class SimpleWalk : public engine::Component {
public:
    float Speed = 1;  // template data, units per second
    float currentSpeed = 0;
    bool GoesRightInitially = true;
    bool AvoidFalling = false;  // template data
    engine::Vector3 HoleDetectionOffset{0, 0, 0};
    float HoleDetectionRaycastLength = 1;
    engine::Ref<engine::CharacterMotor> _controller;
    engine::Vector2 _direction{1, 0};
    engine::Ref<engine::Animator> _animator;
    bool waitingPlayer = false;  // template data
    engine::Ref<engine::GameObject> target;

    void Awake() override;
    void Update() override;

    virtual void UpdateAnimator();
    virtual void CheckForWalls();
    virtual void CheckForHoles();
    virtual void ChangeDirection();
};

}  // namespace game
