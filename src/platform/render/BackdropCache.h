#pragma once
// Internal to the renderer. The pictures drawn first in a frame, stretched the same way over the
// whole view (a sky, hills in front of it), come out the same frame after frame while nothing
// about them changes. They are kept composed, at the pictures' height and the drawn width
// (choosing pixels is all a stretch does, so stretching the composition gives the same pixels
// as stretching each picture and blending them), and drawn as one picture by copying its rows.
// While the target still holds the last frame, only what was drawn over the backdrop then needs
// drawing again.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/SoftwareTarget.h"
#include "platform/render/Texture.h"

namespace engine {

class BackdropCache {
public:
    // One stretched draw, as SoftwareTarget::DrawStretched takes it.
    struct Layer {
        std::shared_ptr<Texture> texture;
        PixelRect src;
        int x = 0, y = 0, w = 0, h = 0;
        uint8_t r = 255, g = 255, b = 255, a = 255;
        bool opaque = false;
        bool operator==(const Layer&) const = default;
    };

    // A frame starts on `target`. `untouched`: nothing has been drawn on the target since the
    // last frame this cache took part in.
    void Begin(const SoftwareTarget& target, bool untouched);
    // Offers a stretched draw made before anything else in the frame. True when the draw is held
    // back to be done by Settle; false when it must be drawn now (after Settle). The first layer
    // held must cover the whole view opaquely, so what lay below it never shows; the others must
    // be stretched just as it is.
    bool Offer(const SoftwareTarget& target, Layer layer);
    bool holding() const { return !held_.empty(); }
    // Draws what was held back, but where `covered` says that opaque pictures will be drawn over
    // it whole later in the frame. Afterwards the area drawn over the backdrop is tracked: every
    // draw on the target, and on any other target given tracking(), must be reported to it.
    void Settle(SoftwareTarget& target, const DrawnArea* covered = nullptr);
    DrawnArea* tracking() { return tracking_ ? &drawn_ : nullptr; }
    // The frame is complete. `untracked`: something will be drawn over it that was not reported.
    void End(bool untracked);

private:
    void Compose();

    std::vector<Layer> held_, kept_;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> composed_{nullptr, SDL_FreeSurface};  // kept_, composed and stretched across
    DrawnArea drawn_;        // what was drawn over the backdrop since
    bool tracking_ = false;  // this frame's draws go to drawn_
    bool holdsLast_ = false;  // the target is the backdrop but for drawn_
    const void* lastSurface_ = nullptr;
    int lastW_ = 0, lastH_ = 0;
    bool untouched_ = false;
};

}  // namespace engine
