#pragma once
// A patrol walker on a CharacterMotor: walks at currentSpeed, turns at walls and (AvoidFalling)
// at the edge of its ground, and (waitingPlayer) stands still until the player is less than one
// view width away. The enemies walk with it (the shell enemy drives it), and so does the mushroom
// item. A turn mirrors `look`: the object itself, unless the template names the object of its
// picture (the mushroom's body sits in its cell beside the object's corner, and mirroring the whole
// object would swing it across that corner). The edge probe starts beside the motor's box.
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
    engine::Ref<engine::GameObject> look;  // template data: what a turn mirrors; null = the object

    void Awake() override;
    void Update() override;

    virtual void UpdateAnimator();
    virtual void CheckForWalls();
    virtual void CheckForHoles();
    virtual void ChangeDirection();
};

}  // namespace game
