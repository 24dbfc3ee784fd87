/*
 * Counts down to each throw, copies the projectile into the scene and plays one sound for it.
 */
#include "enemies/ThrowAttackAI.h"

#include "common/AudioManager.h"
#include "enemies/EnemyContact.h"
#include "enemies/EnemyEffects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"

namespace game {

void ThrowAttackAI::Start() {
    // The first throw comes a full FireRate after the start.
    _nextShotInSeconds = FireRate;
    _animator = GetComponent<engine::Animator>();
}

void ThrowAttackAI::Update() {
    _nextShotInSeconds -= StepSeconds(*this);
    if (_nextShotInSeconds > 0) return;
    // Set afresh, not added to, so a long frame gives one throw and no burst to catch up.
    _nextShotInSeconds = FireRate;
    if (_animator) _animator->SetTrigger("Attack");
    engine::GameObject* at = spawnPoint.get();
    // Without a spawnPoint the thrower's own position is used; the rotation is the thrower's
    // either way.
    scene().Instantiate(Projectile, (at ? at : &gameObject())->transform().position(), transform().rotation());
    // Its own throw when its template gives one, else the shared enemy shot.
    if (EnemyEffects::Play(gameObject(), &EnemyEffects::attack)) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEnemyShoot();
}

}  // namespace game
