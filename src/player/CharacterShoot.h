#pragma once
// The flower's shooter on the player character: a shot at once when the fire button goes down
// (with its sound), then one more every FireRate seconds of holding it (without). The input
// mapping calls it while the character has the flower power.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace engine {
class CharacterMotor;
class GameObject;
}  // namespace engine

namespace game {

class CharacterShoot : public engine::Component {
public:
    float _fireTimer = 0;                           // held time since the last shot
    float FireRate = 0;                             // held time between automatic shots
    engine::Ref<engine::GameObject> shootPosition;  // a point on the character, mirrored with it
    engine::Template _bullet;                       // carries a Bullet and a trigger
    engine::Ref<engine::CharacterMotor> _controller;

    void Start() override;
    void ShootOnce();   // the press: one shot at once, with sound
    void ShootStart();  // every held frame: automatic fire
    void FireProjectile();
};

}  // namespace game
