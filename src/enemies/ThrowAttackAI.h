#pragma once
// A thrower: every FireRate seconds it fires "Attack" and copies its Projectile at spawnPoint,
// whether or not the player is near. The projectile's template gives its speed and direction.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class ThrowAttackAI : public engine::Component {
public:
    float FireRate = 2;  // template data, seconds between throws
    float _nextShotInSeconds = 2;
    engine::Template Projectile;  // template data
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> spawnPoint;  // template data

    void Start() override;
    void Update() override;
};

}  // namespace game
