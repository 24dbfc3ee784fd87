#pragma once
// A flyer without a motor: once the player is within MinDist it glides straight at the player
// (through walls), holds still while the player is right in front of it, and always faces the
// player. Drawn facing left.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace game {

class MagnetFly : public engine::Component {
public:
    engine::Ref<engine::GameObject> player;
    float MoveSpeed = 2;  // template data; 0 while the player is right in front
    float MaxSpeed = 2;
    float MinDist = 6;  // template data
    engine::Vector2 _direction{-1, 0};
    engine::Vector2 _directionLeft{-1, 0};
    engine::Vector2 _directionRight{1, 0};
    float checkDistance = 1;  // template data

    void Start() override;
    void FixedUpdate() override;

    void CheckHit();
    void Flip();

private:
    bool chasing_ = false;  // the player was within MinDist at the last step
};

}  // namespace game
