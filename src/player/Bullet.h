#pragma once
// Projectiles. A Bullet is launched by Initialize (owner, direction, the shooter's velocity) and
// sorts out what its trigger touches: a layer outside CollisionMask, its owner, something that
// can take damage, or anything else; each case is a hook. SimpleBullet flies straight, hurts the
// first thing it hits that can take damage and goes away on any contact or when its time is up.
//
//   auto* shot = scene().Instantiate(bulletTemplate, at)->GetComponent<Bullet>();
//   shot->Initialize(&gameObject(), {1, 0}, motor->Speed());
#include <cstdint>

#include "common/CanTakeDamage.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace game {

class Bullet : public engine::Component {
public:
    float Speed = 0;        // base flight speed, units per second
    int CollisionMask = 0;  // layers the projectile reacts to

    engine::GameObject* Owner() const { return _owner.get(); }
    engine::Vector2 Direction() const { return _direction; }
    engine::Vector2 InitialVelocity() const { return _initialVelocity; }

    virtual void Initialize(engine::GameObject* owner, engine::Vector2 direction, engine::Vector2 initialVelocity);
    virtual void OnInitialized() {}
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    virtual void OnNotCollideWith(engine::Collider2D& /*other*/) {}
    virtual void OnCollideOwner() {}
    virtual void OnCollideTakeDamage(engine::Collider2D& /*other*/, CanTakeDamage& /*target*/) {}
    virtual void OnCollideOther(engine::Collider2D& /*other*/) {}

protected:
    engine::Ref<engine::GameObject> _owner;
    engine::Vector2 _direction{1, 0};
    engine::Vector2 _initialVelocity{0, 0};
};

class SimpleBullet : public Bullet {
public:
    int32_t Damage = 0;
    engine::Template DestroyedEffect;  // where the projectile goes away; may be empty
    float TimeToLive = 0;              // seconds left

    void Update() override;
    void OnCollideTakeDamage(engine::Collider2D& other, CanTakeDamage& target) override;
    void OnCollideOther(engine::Collider2D& other) override;
    virtual void DestroyProjectile();

private:
    bool _gone = false;  // removed at the end of the frame: later contacts of this frame do nothing
};

}  // namespace game
