#pragma once
// Internal to the renderer and the UI: writes straight into an offscreen software target the very
// pixels SDL's software renderer writes for the same unstretched copy, without its per-draw work.
#include <cstdint>

#include "platform/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SoftwareTarget {
public:
    SoftwareTarget() = default;
    // Usable when `surface` is the 32-bit ARGB surface the software renderer `renderer` draws into;
    // `view` is the game view (the clip) in its pixels.
    SoftwareTarget(SDL_Renderer* renderer, SDL_Surface* surface, const PixelRect& view);
    bool ok() const { return surface_ != nullptr; }

    // Draws the rectangle `src` of `from` (32-bit ARGB) at (x, y) in view pixels, at its own size,
    // clipped to the view. `src` is in mirrored coordinates when mirrorX / mirrorY are set (the
    // stored picture is the unmirrored one). With any modulation below 255 it blends as the
    // renderer's modulated blend does; without one it copies, which the caller may ask only for a
    // source without transparent pixels. Returns false, drawing nothing, when it cannot match the
    // renderer (an unmodulated blend, an unusable source): draw through the renderer then.
    bool Draw(const SDL_Surface& from, const PixelRect& src, int x, int y, bool mirrorX, bool mirrorY, uint8_t r,
              uint8_t g, uint8_t b, uint8_t a, bool opaque);

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    PixelRect view_;
};

}  // namespace engine
