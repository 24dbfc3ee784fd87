/*
 * Draws a frame's opening run of stretched pictures as one prepared surface once the same run has
 * come twice in a row. Begin starts the frame, Offer collects pictures in held_, Settle draws
 * them, and End notes what the next frame may rely on. kept_ remembers the last run settled, and
 * composed_ is valid for that run alone. While the target still shows the previous frame, Settle
 * repaints just the parts that drawn_ recorded.
 */
#include "platform/render/BackdropCache.h"

#include <utility>

namespace engine {

void BackdropCache::Begin(const SoftwareTarget& target, bool untouched) {
    held_.clear();
    tracking_ = false;
    // Another surface or view size overrides the caller's word, because drawn_ then describes
    // different pixels.
    untouched_ = untouched && target.ok() && target.surfaceId() == lastSurface_ && target.viewWidth() == lastW_ &&
                 target.viewHeight() == lastH_;
    lastSurface_ = target.surfaceId();
    lastW_ = target.viewWidth();
    lastH_ = target.viewHeight();
}

bool BackdropCache::Offer(const SoftwareTarget& target, Layer layer) {
    if (!target.ok() || !layer.texture || !layer.texture->surface()) return false;
    bool modulated = layer.r != 255 || layer.g != 255 || layer.b != 255 || layer.a != 255;
    if (!target.CanStretch(*layer.texture->surface(), layer.src, layer.w, layer.h, modulated, layer.opaque))
        return false;
    if (held_.empty()) {
        // In a view 320 wide, a layer at x -10 with width 325 ends at 315 and is refused.
        bool coversView = layer.x <= 0 && layer.y <= 0 && layer.x + layer.w >= target.viewWidth() &&
                          layer.y + layer.h >= target.viewHeight();
        if (!layer.opaque || modulated || !coversView) return false;
    } else {
        const Layer& first = held_.front();
        if (layer.x != first.x || layer.y != first.y || layer.w != first.w || layer.h != first.h ||
            layer.src.w != first.src.w || layer.src.h != first.src.h)
            return false;
    }
    held_.push_back(std::move(layer));
    return true;
}

void BackdropCache::Compose() {
    const Layer& first = kept_.front();
    using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
    Surface picture(SDL_CreateRGBSurfaceWithFormat(0, first.src.w, first.src.h, 32, SDL_PIXELFORMAT_ARGB8888),
                    SDL_FreeSurface);
    // Only the width is stretched here: a 320x180 source shown at 1280x720 gives a 1280x180
    // surface, and each row is later used four times.
    composed_.reset(SDL_CreateRGBSurfaceWithFormat(0, first.w, first.src.h, 32, SDL_PIXELFORMAT_ARGB8888));
    SoftwareTarget atOwnSize(picture.get()), wide(composed_.get());
    bool ok = atOwnSize.ok() && wide.ok();
    for (const Layer& l : kept_)
        ok = ok && atOwnSize.Draw(*l.texture->surface(), l.src, 0, 0, false, false, l.r, l.g, l.b, l.a, l.opaque);
    // Stretched across now, so that each frame only picks rows of it.
    ok = ok && wide.DrawStretched(*picture, {0, 0, first.src.w, first.src.h}, 0, 0, first.w, first.src.h, 255, 255,
                                  255, 255, true);
    if (!ok) composed_.reset();
}

void BackdropCache::Settle(SoftwareTarget& target, const DrawnArea* covered) {
    // A frame without a backdrop leaves kept_ and composed_ in place, but tracking_ stays false,
    // so the next backdrop is repainted whole.
    if (held_.empty()) return;
    if (held_ == kept_ && composed_) {
        const Layer& first = kept_.front();
        // What the last frame drew over it, or all of it if the target holds something else.
        if (!holdsLast_ || !untouched_) {
            drawn_.Reset(target.viewWidth(), target.viewHeight());
            drawn_.AddAll();
        }
        if (covered) drawn_.Remove(*covered);
        target.DrawStretched(*composed_, {0, 0, first.w, first.src.h}, first.x, first.y, first.w, first.h, 255, 255,
                             255, 255, true, &drawn_);
        tracking_ = true;
    } else {
        // With a steady backdrop, the first frame stores the list, the second composes it, and the
        // third is the first drawn from composed_.
        for (const Layer& l : held_)
            target.DrawStretched(*l.texture->surface(), l.src, l.x, l.y, l.w, l.h, l.r, l.g, l.b, l.a, l.opaque);
        // Composed once the same layers come twice running: a backdrop that changes every frame
        // would only pay for it.
        if (held_ == kept_) {
            Compose();
            tracking_ = composed_ != nullptr;
        } else {
            kept_ = held_;
            composed_.reset();
        }
    }
    held_.clear();
    if (tracking_) {
        // The old record has just served as the repaint area, so it can be emptied for this
        // frame's draws.
        drawn_.Reset(target.viewWidth(), target.viewHeight());
        target.Track(&drawn_);
    }
}

void BackdropCache::End(bool untracked) {
    holdsLast_ = tracking_ && !untracked;
    tracking_ = false;
}

}  // namespace engine
