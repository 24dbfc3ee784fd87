#pragma once
// Internal to the renderer and the UI: when a stretched copy made once (Texture::Scaled) may be
// drawn in place of the software renderer's own stretch, pixel for pixel.
#include <cmath>

#include "platform/render/Sprite.h"

namespace engine {

// (x, y): top-left of the draw in target pixels, before the renderer truncates it; w x h: its size;
// view: the game view (the clip) in target pixels. The renderer stretches a copy itself when the
// rectangle leaves the target, so a copy made beforehand matches there. Inside the target it
// stretches and blends in one pass: that matches only where the blend treats both alike (pixels
// that are all opaque or clear, or any colour or alpha modulation) and nothing is clipped. A fractional position may
// land on either neighbouring pixel, so both must agree. Sizes beyond kMaxStretch get no copy.
constexpr int kMaxStretch = 4096;
// Stretched pictures of at most this many pixels are worth keeping stretched between frames.
constexpr int kKeptStretch = 128 * 128;
inline bool StretchedCopyMatches(float x, float y, int w, int h, bool hardEdged, bool modulated, const PixelRect& view,
                                 int targetW, int targetH) {
    if (w <= 0 || h <= 0 || w > kMaxStretch || h > kMaxStretch) return false;
    float x0 = std::floor(x), x1 = std::ceil(x), y0 = std::floor(y), y1 = std::ceil(y);
    if (x1 < 0 || y1 < 0 || x0 + w > targetW || y0 + h > targetH) return true;
    bool insideView = x0 >= view.x && y0 >= view.y && x1 + w <= view.x + view.w && y1 + h <= view.y + view.h;
    return (hardEdged || modulated) && insideView;
}

}  // namespace engine
