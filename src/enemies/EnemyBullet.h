#pragma once
// An enemy projectile: moves by _direction x _speed per 1/60 s of game time, in its own axes (so it
// flies at the same pace at any frame rate and holds still while the game is paused); gone when it
// touches the player or is more than 40 units sideways or 20 up or down from the camera.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Collider2D;
}

namespace game {

class EnemyBullet : public engine::Component {
public:
    float _speed = 0.1f;                  // template data, distance per 1/60 s frame
    engine::Vector3 _direction{-1, 0, 0};  // template data

    virtual void Initialize(float speed) { _speed = speed; }
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
