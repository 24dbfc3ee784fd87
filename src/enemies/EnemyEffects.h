#pragma once
// An enemy's own sounds and its vanishing puff (template data). The sounds play on the audio
// manager's enemy source, so the sound switch silences them with every other sound; a clip the
// template leaves empty plays nothing.
//
//   EnemyEffects::Play(gameObject(), &EnemyEffects::hop);
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace engine {
class GameObject;
}

namespace game {

class EnemyEffects : public engine::Component {
public:
    engine::AudioClipRef hop;     // each hop of a hopper
    engine::AudioClipRef attack;  // each throw of a thrower
    engine::AudioClipRef hurt;    // a hit it survives
    engine::AudioClipRef defeat;  // its end, knocked out or out of hit points
    engine::AudioClipRef hide;    // a shell pulling in
    engine::AudioClipRef kick;    // a shell kicked off into its dash
    engine::AudioClipRef bump;    // a dashing shell turning at a wall
    engine::AudioClipRef wake;    // a flyer starting to chase, a waiting walker setting off
    engine::AudioClipRef vanish;  // gone at once where it has no fallen look
    engine::Template vanishEffect;

    // Plays that clip of the enemy's effects; whether it did.
    static bool Play(const engine::GameObject& enemy, engine::AudioClipRef EnemyEffects::*clip);
};

// The end of an enemy without a fallen look: its puff and vanish sound where it was, and it is gone
// (switched off, it stays in the scene).
void Vanish(engine::GameObject& enemy);

}  // namespace game
