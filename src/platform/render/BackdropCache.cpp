#include "platform/render/BackdropCache.h"

#include <utility>

namespace engine {

bool BackdropCache::Offer(const SoftwareTarget& target, Layer layer) {
    if (!target.ok() || !layer.texture || !layer.texture->surface()) return false;
    bool modulated = layer.r != 255 || layer.g != 255 || layer.b != 255 || layer.a != 255;
    if (!target.CanStretch(*layer.texture->surface(), layer.src, layer.w, layer.h, modulated, layer.opaque))
        return false;
    if (held_.empty()) {
        bool coversView = layer.x <= 0 && layer.y <= 0 && layer.x + layer.w >= target.viewWidth() &&
                          layer.y + layer.h >= target.viewHeight();
        if (!layer.opaque || modulated || !coversView) return false;
    }
    held_.push_back(std::move(layer));
    return true;
}

void BackdropCache::Settle(SoftwareTarget& target) {
    if (held_.empty()) return;
    int w = target.viewWidth(), h = target.viewHeight();
    if (held_ == kept_ && w == keptW_ && h == keptH_) {
        target.RestoreView(pixels_);
    } else {
        for (const Layer& l : held_)
            target.DrawStretched(*l.texture->surface(), l.src, l.x, l.y, l.w, l.h, l.r, l.g, l.b, l.a, l.opaque);
        // Kept once the same layers come twice running: a backdrop that changes every frame
        // would only pay for the copy.
        if (held_ == kept_) {
            target.SaveView(pixels_);
            keptW_ = w;
            keptH_ = h;
        } else {
            kept_ = held_;
            keptW_ = keptH_ = 0;
        }
    }
    held_.clear();
}

}  // namespace engine
