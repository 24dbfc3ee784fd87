#include "platform/render/BackdropCache.h"

#include <utility>

namespace engine {

void BackdropCache::Begin(const SoftwareTarget& target, bool untouched) {
    held_.clear();
    tracking_ = false;
    untouched_ = untouched && target.ok() && target.surfaceId() == lastSurface_;
    lastSurface_ = target.surfaceId();
}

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
        target.RestoreView(pixels_, holdsLast_ && untouched_ ? &drawn_ : nullptr);
        tracking_ = true;
    } else {
        for (const Layer& l : held_)
            target.DrawStretched(*l.texture->surface(), l.src, l.x, l.y, l.w, l.h, l.r, l.g, l.b, l.a, l.opaque);
        // Kept once the same layers come twice running: a backdrop that changes every frame
        // would only pay for the copy.
        if (held_ == kept_) {
            target.SaveView(pixels_);
            keptW_ = w;
            keptH_ = h;
            tracking_ = true;
        } else {
            kept_ = held_;
            keptW_ = keptH_ = 0;
        }
    }
    held_.clear();
    if (tracking_) {
        drawn_.Reset(w, h);
        target.Track(&drawn_);
    }
}

void BackdropCache::End(bool untracked) {
    holdsLast_ = tracking_ && !untracked;
    tracking_ = false;
}

}  // namespace engine
