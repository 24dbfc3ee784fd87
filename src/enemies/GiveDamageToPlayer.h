#pragma once
// Touching the enemy hurts the player: a small player is pushed away and takes DamageToGive, a
// powered-up one only loses its power, a shielded one knocks the enemy out (Die), and nothing
// happens during a power change. Die is also how a dashing shell or a shattered block below
// ends the enemy.
#include <cstdint>

#include "enemies/EnemyContact.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class Collider2D;
}  // namespace engine

namespace game {

class SimpleWalk;

class GiveDamageToPlayer : public engine::Component {
public:
    int32_t DamageToGive = 10;
    VelocityTrack _track;  // _lastPosition, _velocity
    engine::Ref<SimpleWalk> _simpleWalk;
    engine::Ref<engine::Animator> _animator;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // Knocked out: upside down and dropped through the floor (with a motor), or gone at once
    // (without a "Die" animation).
    void Die();
    bool knockedOut() const { return knockedOut_; }

private:
    bool knockedOut_ = false;
};

}  // namespace game
