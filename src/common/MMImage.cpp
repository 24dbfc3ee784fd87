/*
 * Swaps a renderer's colour on the game clock until a stop time, checking after each wait that the
 * renderer still exists.
 */
#include "common/MMImage.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

engine::Routine MMImage::Flicker(engine::SpriteRenderer& renderer, engine::Color flickerColor, float flickerSpeed,
                                 float flickerDuration) {
    engine::Ref<engine::SpriteRenderer> target(&renderer);
    const engine::Time& clock = engine::Engine::Current().time();
    engine::Color initialColor = renderer.color;
    double stopTime = clock.time() + flickerDuration;
    // The clock is read once per pair of waits: speed 0.2 and duration 0.5 give pairs ending at
    // 0.4 and 0.8.
    while (clock.time() < stopTime) {
        if (!target) co_return;
        target->color = initialColor;
        co_await engine::WaitForSeconds{flickerSpeed};
        if (!target) co_return;
        target->color = flickerColor;
        co_await engine::WaitForSeconds{flickerSpeed};
    }
    if (target) target->color = initialColor;
}

}  // namespace game
