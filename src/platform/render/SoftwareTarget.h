#pragma once
// Internal to the renderer and the UI: writes straight into an offscreen software target the very
// pixels SDL's software renderer writes for the same unstretched copy, without its per-draw work.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// The part of a view drawn over since it was last reset: for each row, which of up to 64 equal
// blocks of columns were touched.
class DrawnArea {
public:
    void Reset(int width, int height);  // nothing drawn on a view this size
    void Add(int x0, int y0, int x1, int y1);  // [x0, x1) x [y0, y1), view pixels, clipped to the view
    void AddAll() { Add(0, 0, width_, height_); }
    // Only the blocks that lie wholly inside the rectangle.
    void AddInside(int x0, int y0, int x1, int y1);
    // Takes out what `other` (of the same size) holds.
    void Remove(const DrawnArea& other);
    // Adds what `other` (of the same size) holds.
    void Include(const DrawnArea& other);
    // Whether every pixel of the view is in it.
    bool Full() const;
    // Calls fn(x0, x1) for each run of touched columns on `row`, left to right.
    template <class Fn> void EachRun(int row, Fn fn) const {
        uint64_t bits = rows_[static_cast<size_t>(row)];
        while (bits) {
            int first = __builtin_ctzll(bits);
            uint64_t rest = bits >> first;
            int run = ~rest == 0 ? 64 - first : __builtin_ctzll(~rest);
            fn(first * block_, std::min((first + run) * block_, width_));
            bits = run + first >= 64 ? 0 : bits & ~(((uint64_t{1} << run) - 1) << first);
        }
    }

private:
    int width_ = 0, height_ = 0, block_ = 1;
    std::vector<uint64_t> rows_;
};

// The whole view pixels the software renderer's fill takes for a rectangle: truncated, at least
// one each way.
inline PixelRect FilledPixels(float x, float y, float w, float h) {
    return {static_cast<int>(x), static_cast<int>(y), std::max(static_cast<int>(w), 1), std::max(static_cast<int>(h), 1)};
}

class SoftwareTarget {
public:
    SoftwareTarget() = default;
    // Usable when `surface` is the 32-bit ARGB (or RGB) surface the software renderer `renderer` draws into;
    // `view` is the game view (the clip) in its pixels.
    SoftwareTarget(SDL_Renderer* renderer, SDL_Surface* surface, const PixelRect& view);
    // A plain ARGB surface of our own, drawn on whole (nothing is queued for it anywhere).
    explicit SoftwareTarget(SDL_Surface* surface);
    bool ok() const { return surface_ != nullptr; }

    // Draws the rectangle `src` of `from` (32-bit ARGB) at (x, y) in view pixels, at its own size,
    // clipped to the view, as the renderer's blend does. `src` is in mirrored coordinates when
    // mirrorX / mirrorY are set (the stored picture is the unmirrored one). `opaque` (no
    // transparent pixel in `src`, drawn unblended) makes an unmodulated draw a plain copy. Returns
    // false, drawing nothing, when it cannot match the renderer (an unusable source, or SDL blends
    // differently on this machine): draw through the renderer then.
    bool Draw(const SDL_Surface& from, const PixelRect& src, int x, int y, bool mirrorX, bool mirrorY, uint8_t r,
              uint8_t g, uint8_t b, uint8_t a, bool opaque);
    // The same, with `src` (unmirrored) stretched to w x h pixels by nearest pixel exactly as
    // SDL_BlitScaled stretches it: the pixels of drawing a stretched copy, without keeping one.
    // With `only`, just the part of the view it covers is drawn.
    bool DrawStretched(const SDL_Surface& from, const PixelRect& src, int x, int y, int w, int h, uint8_t r, uint8_t g,
                       uint8_t b, uint8_t a, bool opaque, const DrawnArea* only = nullptr);
    // A rectangle of view pixels (as the renderer truncates it) filled with a colour of partial
    // alpha, as the renderer's blended fill does. False, drawing nothing, where it cannot match.
    bool FillBlended(float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Whether DrawStretched would draw (rather than refuse) that picture at that size.
    bool CanStretch(const SDL_Surface& from, const PixelRect& src, int w, int h, bool modulated, bool opaque) const;

    // From now on every draw here, and every draw reported through MarkDrawn, is added to `area`
    // (null: none is).
    void Track(DrawnArea* area) { drawn_ = area; }
    // A draw made past this target (through the renderer) over view pixels x, y, w, h.
    void MarkDrawn(float x, float y, float w, float h);
    const void* surfaceId() const { return surface_; }
    int viewWidth() const { return view_.w; }
    int viewHeight() const { return view_.h; }

private:
    uint32_t* ViewRow(int row) const;  // the first pixel of a view row

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    PixelRect view_;
    std::vector<uint32_t> row_;  // one stretched picture row
    DrawnArea* drawn_ = nullptr;
};

}  // namespace engine
