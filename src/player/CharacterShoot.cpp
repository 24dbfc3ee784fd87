/*
 * Spawns bullets towards the side the character faces. A press fires and restarts the hold timer,
 * held frames add to it, and both paths end in FireProjectile, which hands the bullet its shooter,
 * direction and the motor's speed.
 */
#include "player/CharacterShoot.h"

#include "common/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "player/Bullet.h"

namespace game {

void CharacterShoot::Start() { _controller = GetComponent<engine::CharacterMotor>(); }

void CharacterShoot::ShootOnce() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterShoot();
    FireProjectile();
    _fireTimer = 0;
}

void CharacterShoot::ShootStart() {
    _fireTimer += scene().engine().time().deltaTime();
    // The timer restarts from zero, so overshoot is dropped: with FireRate 0.25 and frames of 0.1
    // s, shots come every third frame, 0.3 s apart.
    if (_fireTimer > FireRate) {
        FireProjectile();
        _fireTimer = 0;
    }
}

void CharacterShoot::FireProjectile() {
    engine::Vector2 direction = transform().localScale().x > 0 ? engine::Vector2{1, 0} : engine::Vector2{-1, 0};
    engine::Vector3 at = shootPosition ? shootPosition->transform().position() : transform().position();
    engine::GameObject* shot = scene().Instantiate(_bullet, at, transform().rotation());
    auto* bullet = shot ? shot->GetComponent<Bullet>() : nullptr;
    if (!bullet) return;
    engine::Vector2 velocity = _controller ? _controller->Speed() : engine::Vector2{0, 0};
    bullet->Initialize(&gameObject(), direction, velocity);
}

}  // namespace game
