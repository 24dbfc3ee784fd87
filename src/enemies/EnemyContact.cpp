/*
 * Shared steps for enemies that touch the player or get hurt themselves. One part works out what a
 * touch costs the player, the flicker ends his spell of passing through enemies, and the rest
 * takes an enemy's hit points or throws it out of the level.
 */
#include "enemies/EnemyContact.h"

#include <cmath>

#include "common/AudioManager.h"
#include "common/Layers.h"
#include "enemies/EnemyEffects.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CharacterBehavior.h"

namespace game {

using engine::mathf::Clamp;
using engine::mathf::Sign;

// Pushes against the combined motion on each axis. A sum of (3, -5) gives (-15, 10): 5 * 3 lies
// within 10 to 20, and 2 * 5 within 0 to 15.
engine::Vector2 ContactKnockback(engine::Vector2 playerVelocity, engine::Vector2 enemyTrack) {
    engine::Vector2 v = playerVelocity + enemyTrack;
    return {-Sign(v.x) * Clamp(5 * std::fabs(v.x), 10, 20), -Sign(v.y) * Clamp(2 * std::fabs(v.y), 0, 15)};
}

void HurtPlayer(CharacterBehavior& player, engine::Vector2 enemyTrack, int damage, engine::GameObject& enemy) {
    // A player in any other state pays with that state alone: no knockback and no damage.
    if (player.currentState != CharacterBehavior::NORMAL) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterHurt();
        player.RevertToNormal();
        return;
    }
    if (engine::CharacterMotor* motor = player.controller())
        player.KnockBack(ContactKnockback(motor->Speed(), enemyTrack));
    player.TakeDamage(damage, &enemy);
}

engine::Routine HurtFlicker(engine::SpriteRenderer* renderer, engine::Color initialColor, engine::Color flickerColor,
                            float flickerSpeed) {
    if (renderer) {
        // The renderer can be destroyed during a wait, so it is held by a reference that is tested
        // before each use.
        engine::Ref<engine::SpriteRenderer> r(renderer);
        for (int i = 0; i < 10; ++i) {
            if (r) r->color = initialColor;
            co_await engine::WaitForSeconds{flickerSpeed};
            if (r) r->color = flickerColor;
            co_await engine::WaitForSeconds{flickerSpeed};
        }
        if (r) r->color = initialColor;
    }
    // Reached without a renderer too, or the player would go on passing through enemies. Ten
    // rounds of two waits come first: at a flickerSpeed of 0.05 that is one second.
    engine::Physics2D::IgnoreLayerCollision(game::layers::Player, game::layers::Enemies, false);
    engine::Physics2D::IgnoreLayerCollision(game::layers::Player, game::layers::EnemyProjectiles, false);
}

// True means no hit points are left and the death is up to the caller; the hurt effect plays only
// for a survivor.
bool LoseHitPoints(engine::GameObject& enemy, int32_t& currentHealth, int damage) {
    currentHealth -= damage;
    if (currentHealth <= 0) return true;
    EnemyEffects::Play(enemy, &EnemyEffects::hurt);
    return false;
}

void KnockOut(engine::GameObject& enemy, engine::CharacterMotor& motor) {
    enemy.transform().SetRotation(180);
    // With the ground mask and the collider both gone, the upward kick below ends in a fall
    // through the floor.
    motor.PlatformMask = engine::LayerMask::GetMask({"Nothing"});
    if (auto* collider = enemy.GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
    motor.AddVerticalForce(15);
}

float StepSeconds(const engine::Component& c) { return c.scene().engine().time().deltaTime(); }

}  // namespace game
