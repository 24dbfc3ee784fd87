#pragma once
// Internal to the renderer. The pictures drawn first in a frame, stretched over the whole view (a
// sky, hills in front of it), come out the same frame after frame while nothing about them
// changes: the composed view is kept, and while the same pictures are drawn the same way it is
// copied back in one pass instead of stretching and blending each picture again.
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

    // A frame's drawing starts: nothing is held back yet.
    void Begin() { held_.clear(); }
    // Offers a stretched draw made before anything else in the frame. True when the draw is held
    // back to be done by Settle; false when it must be drawn now (after Settle). The first layer
    // held must cover the whole view opaquely, so what lay below it never shows.
    bool Offer(const SoftwareTarget& target, Layer layer);
    bool holding() const { return !held_.empty(); }
    // Draws what was held back, from the kept view when it is the same as last time.
    void Settle(SoftwareTarget& target);

private:
    std::vector<Layer> held_, kept_;
    int keptW_ = 0, keptH_ = 0;
    std::vector<uint32_t> pixels_;  // the view as the kept layers left it
};

}  // namespace engine
