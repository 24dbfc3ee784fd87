/*
 * Moves projectiles in a straight line and turns each trigger contact into one hook call.
 * Initialize supplies the owner, direction and inherited velocity; after that, SimpleBullet's
 * timeout and its contact hooks end in DestroyProjectile, with the _gone flag keeping the removal
 * to one time.
 */
#include "player/Bullet.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"

namespace game {

void Bullet::Initialize(engine::GameObject* owner, engine::Vector2 direction, engine::Vector2 initialVelocity) {
    transform().SetRotation(direction.x < 0 ? 180.0f : 0.0f);  // local x along the flight
    _owner = owner;
    _direction = direction;
    _initialVelocity = initialVelocity;
    OnInitialized();
}

// The order matters: the mask is tested first, so an owner on an excluded layer goes to
// OnNotCollideWith, and the owner is tested before CanTakeDamage, so a shooter that can take
// damage goes to OnCollideOwner.
void Bullet::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    if (!engine::LayerMask(CollisionMask).Contains(o.layer)) {
        OnNotCollideWith(other);
    } else if (&o == _owner.get()) {
        OnCollideOwner();
    } else if (auto* target = o.GetComponent<CanTakeDamage>()) {
        OnCollideTakeDamage(other, *target);
    } else {
        OnCollideOther(other);
    }
}

void SimpleBullet::Update() {
    if (_gone) return;
    TimeToLive -= scene().engine().time().deltaTime();
    if (TimeToLive <= 0) {
        DestroyProjectile();
        return;
    }
    // A shot fired on the run is faster by the runner's speed; the shooter's rise or fall is not added.
    float speed = std::fabs(_initialVelocity.x) + Speed;
    // With Speed 10 and an initial x velocity of -3, speed is 13, so a dt of 0.02 moves 0.26 units
    // along a unit direction.
    float dt = scene().engine().time().deltaTime();
    transform().SetPosition(transform().position() + engine::Vector3(_direction * (speed * dt)));
}

void SimpleBullet::OnCollideTakeDamage(engine::Collider2D& /*other*/, CanTakeDamage& target) {
    if (_gone) return;
    target.TakeDamage(Damage, &gameObject());
    DestroyProjectile();
}

void SimpleBullet::OnCollideOther(engine::Collider2D& /*other*/) {
    if (!_gone) DestroyProjectile();
}

void SimpleBullet::DestroyProjectile() {
    if (_gone) return;
    _gone = true;
    if (DestroyedEffect) scene().Instantiate(DestroyedEffect, transform().position(), transform().rotation());
    scene().Destroy(&gameObject());
}

}  // namespace game
