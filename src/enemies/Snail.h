#pragma once
// A shell enemy walking with its SimpleWalk. Stomped while walking it sleeps in its shell;
// stomped or touched while asleep it dashes away from the player, knocking out every enemy with
// contact damage it meets; asleep for sleepTimeHanle seconds without being touched it walks
// again. Walking or dashing, its side hurts the player. It has its own hit points.
#include <cstdint>

#include "common/CanTakeDamage.h"
#include "common/Layers.h"
#include "enemies/EnemyContact.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
}  // namespace engine

namespace game {

class SimpleWalk;

class Snail : public engine::Component, public CanTakeDamage {
public:
    enum STATE : int32_t { WALKING = 0, SLEEPING = 1, DASHING = 2 };

    int32_t NumberOfRays = 5;
    float KnockbackForce = 15;  // the stomping player's upward speed after the bounce
    engine::LayerMask PlayerMask = engine::LayerMask::Bit(game::layers::Player);  // template data
    engine::Ref<engine::BoxCollider2D> _boxCollider;
    engine::Ref<engine::Animator> _animator;
    int32_t DamageToGive = 10;
    VelocityTrack _track;  // _lastPosition, _velocity
    STATE currentState = WALKING;
    engine::Ref<SimpleWalk> _simpleWalk;
    engine::Ref<engine::GameObject> _player;
    float sleepTimeHanle = 5;
    float sleepTimer = 0;
    float normalSpeed = 1.5f;  // template data
    float dashSpeed = 9;       // template data
    int32_t InitialHealth = 1;  // template data
    int32_t CurrentHealth = 1;
    engine::Color _initialColor = engine::Color::White();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    virtual void CastRaysAbove();
    virtual void Sleep();
    virtual void WakeUp();
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void TakeDamage(int damage, engine::GameObject* instigator) override;
    virtual engine::Routine Flicker(engine::Color initialColor, engine::Color flickerColor, float flickerSpeed);
    void Dash();
    void Die();
    bool knockedOut() const { return knockedOut_; }

private:
    bool knockedOut_ = false;
    float dashDirection_ = 0;  // the walk's direction at the last look, for the knock at a wall
};

}  // namespace game
