/*
 * Plays the clips an enemy carries through the audio manager, and ends an enemy that has no fallen
 * look by spawning its puff before switching it off.
 */
#include "enemies/EnemyEffects.h"

#include "common/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace game {

bool EnemyEffects::Play(const engine::GameObject& enemy, engine::AudioClipRef EnemyEffects::*clip) {
    auto* effects = enemy.GetComponent<EnemyEffects>();
    AudioManager* audio = AudioManager::Instance();
    if (!effects || !(effects->*clip) || !audio) return false;
    audio->PlayEnemySound(effects->*clip);
    return true;
}

void Vanish(engine::GameObject& enemy) {
    // An enemy already switched off is left alone, so a repeated call gives no second puff or
    // sound.
    if (!enemy.activeSelf()) return;
    if (auto* effects = enemy.GetComponent<EnemyEffects>(); effects && effects->vanishEffect)
        enemy.scene().Instantiate(effects->vanishEffect, enemy.transform().position());
    EnemyEffects::Play(enemy, &EnemyEffects::vanish);
    enemy.SetActive(false);
}

}  // namespace game
