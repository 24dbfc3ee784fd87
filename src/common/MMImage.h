#pragma once
// Timed colour flicker of a sprite renderer (power changes, damage). Only the static Flicker is
// used; the component itself has no fields.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class MMImage : public engine::Component {
public:
    // Alternates the renderer's colour between the colour it has now and flickerColor, each for
    // flickerSpeed seconds of game time, until flickerDuration has passed; then puts the first
    // colour back. The caller starts the routine. Touches nothing but the colour.
    static engine::Routine Flicker(engine::SpriteRenderer& renderer, engine::Color flickerColor, float flickerSpeed,
                                   float flickerDuration);
};

}  // namespace game
