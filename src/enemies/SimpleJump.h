#pragma once
// A hopper on a CharacterMotor: one hop every coolDownToJump seconds, back and forth while it
// does not see the player, towards the player once its sight ray has found it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class CharacterMotor;
}  // namespace engine

namespace game {

class SimpleJump : public engine::Component {
public:
    engine::Ref<engine::CharacterMotor> _controller;
    float coolDownToJump = 2;  // template data
    float _timer = 0;
    float _direction = -1;
    bool isWaiting = true;
    engine::Ref<engine::Animator> _animator;
    float raycastLenght = 5;  // template data
    engine::Vector2 _directionCheck{-1, 1};
    engine::Ref<engine::GameObject> _target;
    double _hopAt = -1;  // game clock of the last physics step before the last hop

    void Start() override;
    void Update() override;

    void Jump(float direction);
    bool CheckNearbyPlayer();
};

}  // namespace game
