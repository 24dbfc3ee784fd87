#pragma once
// An enemy projectile: moves by _direction x _speed every rendered frame (not scaled by time, so
// it flies on while the game is paused), in its own axes; gone when it touches the player or is
// more than 40 units sideways or 20 up or down from the camera.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Collider2D;
}

namespace game {

class EnemyBullet : public engine::Component {
public:
    float _speed = 0.1f;                  // template data, distance per frame
    engine::Vector3 _direction{-1, 0, 0};  // template data

    virtual void Initialize(float speed) { _speed = speed; }
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
