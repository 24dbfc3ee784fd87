#pragma once
// What the enemies share when they meet the player: the push away from the enemy, the red hurt
// flicker, the track of an enemy's own velocity and the knocked-out fall.
//
//   _track.Step(transform().position().xy(), dt);              // every fixed step
//   motor.SetForce(ContactKnockback(motor.Speed(), _track.velocity));
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine {
class CharacterMotor;
class Component;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class CharacterBehavior;

// The colour of a hurt enemy: (255, 20, 20, 255).
inline constexpr engine::Color kHurtColor{1.0f, 20.0f / 255.0f, 20.0f / 255.0f, 1.0f};
inline constexpr float kHurtFlickerSpeed = 0.02f;

// The enemy's velocity with its sign reversed, measured between fixed steps.
struct VelocityTrack {
    engine::Vector2 _lastPosition{0, 0};
    engine::Vector2 _velocity{0, 0};
    void Step(engine::Vector2 position, float stepSeconds) {
        _velocity = (_lastPosition - position) / stepSeconds;
        _lastPosition = position;
    }
};

// The velocity a touching player is given: against its motion relative to the enemy
// (playerVelocity + enemyTrack), at least 10 and at most 20 sideways, at most 15 up or down.
engine::Vector2 ContactKnockback(engine::Vector2 playerVelocity, engine::Vector2 enemyTrack);

// The harmful side contact: a powered-up player only loses its power; a small one is pushed
// away (ContactKnockback with the enemy's track) and takes `damage` from `enemy`.
void HurtPlayer(CharacterBehavior& player, engine::Vector2 enemyTrack, int damage, engine::GameObject& enemy);

// Ten cycles of initialColor / flickerColor, flickerSpeed seconds each, then initialColor; then
// the player's hit-protected layer pairs collide again. Without a renderer only the last step.
engine::Routine HurtFlicker(engine::SpriteRenderer* renderer, engine::Color initialColor, engine::Color flickerColor,
                            float flickerSpeed);

// Takes `damage` off an enemy's own hit points (they may go below zero); true when that ends
// them. A hit it survives plays its hurt sound; the caller then flickers it.
bool LoseHitPoints(engine::GameObject& enemy, int32_t& currentHealth, int damage);

// Turns a motor-driven enemy upside down, drops it through everything (empty solid mask, first
// collider off) with a hop of 15 up.
void KnockOut(engine::GameObject& enemy, engine::CharacterMotor& motor);

// The length of the current step of game time: the frame, or inside a fixed step the fixed step.
float StepSeconds(const engine::Component& c);

}  // namespace game
