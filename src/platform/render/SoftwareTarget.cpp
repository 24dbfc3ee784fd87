/*
 * Fills and copies pictures straight into a 32-bit surface in place of SDL's software renderer,
 * and keeps a coarse record of the pixels touched. A draw first checks its input and that its
 * blend arithmetic reproduces SDL's on this machine; if not, it returns false with nothing drawn
 * and the caller can go through the renderer. Otherwise it flushes the renderer's queue, clips to
 * the view, reports the rectangle to drawn_ when one is set, and writes row by row. Draws the
 * renderer makes itself are reported through MarkDrawn. A DrawnArea holds one 64-bit mask per
 * pixel row, one bit per block of columns.
 */
#include "platform/render/SoftwareTarget.h"

#include "platform/render/PixelRuns.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace engine {

// Takes a bare surface with no renderer behind it, so draws have no queue to flush. A surface of
// another format, or one that needs locking, is not taken, and every draw then returns false.
SoftwareTarget::SoftwareTarget(SDL_Surface* surface) {
    if (surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface)) {
        surface_ = surface;
        view_ = {0, 0, surface->w, surface->h};
    }
}

SoftwareTarget::SoftwareTarget(SDL_Renderer* renderer, SDL_Surface* surface, const PixelRect& view)
    : view_(view) {
    // A window's surface is often RGB888: the same bytes, with the alpha byte unused by the screen.
    bool format = surface && (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                              surface->format->format == SDL_PIXELFORMAT_RGB888);
    // The renderer is kept because its queued commands must be flushed before pixels are written
    // behind its back.
    if (renderer && format && !SDL_MUSTLOCK(surface)) {
        renderer_ = renderer;
        surface_ = surface;
    }
}

namespace {
using pixels::BlendRun;
using pixels::FillBlend;
using pixels::ModulatedBlend;
using pixels::PlainBlend;
using pixels::PlainBlendRun;

// SDL picks its blitters by processor; the arithmetic of PixelRuns.h is used only where a blit of every
// source alpha and colour over assorted targets comes out the same here (worked out once).
bool Matches(bool modulated) {
    constexpr Uint8 kR = 90, kG = 200, kB = 30, kA = 150;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    bool same = src && dst;
    if (same) {
        Uint32* sp = static_cast<Uint32*>(src->pixels);
        Uint32* dp = static_cast<Uint32*>(dst->pixels);
        std::vector<Uint32> before(256 * 256);
        Uint32 seed = 12345;
        // Each row of 256 pixels runs through the source alphas 0 to 255 in order, so every alpha
        // meets 256 pseudo-random pairs of source colour and target pixel. The fixed seed makes
        // the trial repeatable.
        for (int i = 0; i < 256 * 256; ++i) {
            seed = seed * 1664525u + 1013904223u;
            sp[i] = static_cast<Uint32>(i & 255) << 24 | (seed >> 8 & 0xFFFFFF);
            seed = seed * 1664525u + 1013904223u;
            // The blit overwrites dst, so the old target pixels are kept to work out the expected
            // result.
            dp[i] = before[i] = seed;
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        if (modulated) {
            SDL_SetSurfaceColorMod(src, kR, kG, kB);
            SDL_SetSurfaceAlphaMod(src, kA);
        }
        // A failed blit counts as a mismatch, as does a surface that could not be created: the
        // shortcut is then off.
        same = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
        for (int i = 0; same && i < 256 * 256; ++i)
            same = dp[i] == (modulated ? ModulatedBlend(sp[i], before[i], kR, kG, kB, kA) : PlainBlend(sp[i], before[i]));
    }
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    return same;
}

// The trial runs on the first call and its answer is kept for the rest of the process. Modulated
// and plain blends are tried apart, so one can be used without the other.
bool ModulatedMatches() {
    static const bool same = Matches(true);
    return same;
}

bool PlainMatches() {
    static const bool same = Matches(false);
    return same;
}

// Scales the colour by its alpha once per fill rather than once per pixel. Division truncates: 200
// at alpha 128 gives 25600 / 255 = 100.
Uint32 PremultipliedFill(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return static_cast<Uint32>(a) << 24 | (r * a / 255u) << 16 | (g * a / 255u) << 8 | (b * a / 255u);
}

// Compares FillBlend with the fills of a real software renderer on a small surface, once per
// process.
bool FillMatches() {
    static const bool same = [] {
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!dst) return false;
        Uint32* p = static_cast<Uint32*>(dst->pixels);
        std::vector<Uint32> before(256 * 64);
        Uint32 seed = 777;
        for (size_t i = 0; i < before.size(); ++i) p[i] = before[i] = seed = seed * 1664525u + 1013904223u;
        const Uint8 colours[][4] = {{0, 0, 0, 160}, {255, 255, 255, 1}, {90, 200, 30, 128}, {255, 17, 130, 254}};
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(dst);
        bool ok = renderer && SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND) == 0;
        for (const auto& c : colours) {
            // SDL may queue the fill, so it is flushed before the pixels are compared.
            ok = ok && SDL_SetRenderDrawColor(renderer, c[0], c[1], c[2], c[3]) == 0 &&
                 SDL_RenderFillRect(renderer, nullptr) == 0 && SDL_RenderFlush(renderer) == 0;
            Uint32 fill = PremultipliedFill(c[0], c[1], c[2], c[3]);
            for (size_t i = 0; ok && i < before.size(); ++i) {
                // The expected pixels carry over from colour to colour, as the surface does: each
                // fill lands on the result of the one before.
                before[i] = FillBlend(before[i], fill, 255u - c[3]);
                ok = p[i] == before[i];
            }
        }
        // The renderer draws into dst, so it goes first.
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(dst);
        return ok;
    }();
    return same;
}

}  // namespace

// Blends one colour over a rectangle given in view pixels. Alpha 0 and 255 are refused and left to
// the caller, since the trial covers only blended fills. A rectangle wholly outside the view
// returns true: there is nothing left to draw.
bool SoftwareTarget::FillBlended(float fx, float fy, float fw, float fh, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!surface_ || a == 0 || a == 255 || !FillMatches()) return false;
    const PixelRect p = FilledPixels(fx, fy, fw, fh);
    int x0 = std::max(p.x, 0), x1 = std::min(p.x + p.w, view_.w), y0 = std::max(p.y, 0), y1 = std::min(p.y + p.h, view_.h);
    if (renderer_) SDL_RenderFlush(renderer_);
    if (x0 >= x1 || y0 >= y1) return true;
    if (drawn_) drawn_->Add(x0, y0, x1, y1);
    const Uint32 fill = PremultipliedFill(r, g, b, a);
    const unsigned keep = 255u - a;
    // A window's RGB surface gets no alpha from the renderer's fill.
    const Uint32 kept = surface_->format->format == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    for (int row = y0; row < y1; ++row) pixels::FillRun(ViewRow(row) + x0, x1 - x0, fill, keep, kept);
    return true;
}

bool SoftwareTarget::Draw(const SDL_Surface& from, const PixelRect& src, int x, int y, bool mirrorX, bool mirrorY,
                          uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool opaque) {
    if (!surface_ || from.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&from)) return false;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > from.w || src.y + src.h > from.h)
        return false;
    bool modulated = r != 255 || g != 255 || b != 255 || a != 255;
    // An opaque copy without modulation is a plain move of pixels and needs no trial. With
    // modulation the opaque flag makes no difference, as the pixels are blended anyway.
    if (modulated ? !ModulatedMatches() : !opaque && !PlainMatches()) return false;
    if (renderer_) SDL_RenderFlush(renderer_);  // what was queued lands first
    int x0 = std::max(x, 0), x1 = std::min(x + src.w, view_.w);
    int y0 = std::max(y, 0), y1 = std::min(y + src.h, view_.h);
    if (drawn_) drawn_->Add(x0, y0, x1, y1);
    for (int row = y0; row < y1; ++row) {
        int sy = src.y + (row - y);  // row in the picture as drawn
        // For a mirrored draw, src is given in the mirrored picture, so rows count from the bottom
        // of the whole picture and not of src.
        if (mirrorY) sy = from.h - 1 - sy;
        const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from.pixels) +
                                                           static_cast<size_t>(sy) * from.pitch);
        Uint32* out = ViewRow(row);
        // Starts further into the picture by what the view cuts off on the left. Under mirrorX
        // this column counts from the right edge: in a picture 64 wide, 10 reads stored column 53,
        // and the run then steps left.
        int sx = src.x + (x0 - x);
        if (!modulated && !opaque) {
            PlainBlendRun(in + (mirrorX ? from.w - 1 - sx : sx), mirrorX ? -1 : 1, out + x0, x1 - x0);
        } else if (!mirrorX && !modulated) {
            std::memcpy(out + x0, in + sx, static_cast<size_t>(x1 - x0) * 4);
        } else if (!modulated) {
            const Uint32* p = in + (from.w - 1 - sx);
            for (int col = x0; col < x1; ++col) out[col] = *p--;
        } else {
            BlendRun(in + (mirrorX ? from.w - 1 - sx : sx), mirrorX ? -1 : 1, out + x0, x1 - x0, r, g, b, a);
        }
    }
    return true;
}

// Makes the checks of DrawStretched without drawing, so a caller can learn beforehand whether the
// stretch would be taken.
bool SoftwareTarget::CanStretch(const SDL_Surface& from, const PixelRect& src, int w, int h, bool modulated,
                                bool opaque) const {
    if (!surface_ || from.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&from)) return false;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > from.w || src.y + src.h > from.h ||
        w <= 0 || h <= 0)
        return false;
    return modulated ? ModulatedMatches() : opaque || PlainMatches();
}

// Stretches while drawing, without building a stretched copy. With `only`, pixels outside that
// area are left alone, though the whole clipped rectangle is still reported to drawn_.
bool SoftwareTarget::DrawStretched(const SDL_Surface& from, const PixelRect& src, int x, int y, int w, int h,
                                   uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool opaque, const DrawnArea* only) {
    bool modulated = r != 255 || g != 255 || b != 255 || a != 255;
    if (!CanStretch(from, src, w, h, modulated, opaque)) return false;
    if (renderer_) SDL_RenderFlush(renderer_);
    int x0 = std::max(x, 0), x1 = std::min(x + w, view_.w);
    int y0 = std::max(y, 0), y1 = std::min(y + h, view_.h);
    if (x0 >= x1 || y0 >= y1) return true;
    if (drawn_) drawn_->Add(x0, y0, x1, y1);
    // The nearest-pixel steps of SDL's stretch (16.16 fixed point, starting half a step in), so the
    // pixels are those of a stretched copy made with SDL_BlitScaled.
    const Uint32 incX = (static_cast<Uint32>(src.w) << 16) / static_cast<Uint32>(w);
    // Stretching 32 pixels to 48 gives a step of 43690 and a start of 21845, so the first six
    // pixels drawn read source pixels 0, 0, 1, 2, 2, 3.
    const Uint32 incY = (static_cast<Uint32>(src.h) << 16) / static_cast<Uint32>(h);
    row_.resize(static_cast<size_t>(x1 - x0));
    int expanded = -1;  // the picture row held in row_
    // Stretched only up or down (a picture already as wide as drawn), a row is drawn from the picture row itself.
    const bool sameWidth = incX == 1u << 16;
    for (int row = y0; row < y1; ++row) {
        int sy = src.y + static_cast<int>((incY / 2 + static_cast<Uint32>(row - y) * incY) >> 16);
        const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from.pixels) +
                                                           static_cast<size_t>(sy) * from.pitch) + src.x;
        const Uint32* line = sameWidth ? in + (x0 - x) : row_.data();  // the row as drawn, from x0 on
        // When a picture is enlarged downwards, neighbouring rows read the same picture row, so
        // row_ is refilled only when that row changes.
        if (!sameWidth && sy != expanded) {
            // Steps are counted from the picture's own left edge, not the clipped one, so a
            // picture partly out of view picks the same source pixels.
            Uint32 pos = incX / 2 + static_cast<Uint32>(x0 - x) * incX;
            for (int col = x0; col < x1; ++col, pos += incX) row_[static_cast<size_t>(col - x0)] = in[pos >> 16];
            expanded = sy;
        }
        Uint32* out = ViewRow(row);
        auto put = [&](int c0, int c1) {
            if (modulated)
                BlendRun(line + (c0 - x0), 1, out + c0, c1 - c0, r, g, b, a);
            else if (opaque)
                std::memcpy(out + c0, line + (c0 - x0), static_cast<size_t>(c1 - c0) * 4);
            else
                PlainBlendRun(line + (c0 - x0), 1, out + c0, c1 - c0);
        };
        if (!only) {
            put(x0, x1);
            continue;
        }
        // The runs know nothing of this picture's extent, and row_ holds only x0 to x1, so each
        // run is cut to that span.
        only->EachRun(row, [&](int c0, int c1) {
            c0 = std::max(c0, x0);
            c1 = std::min(c1, x1);
            if (c0 < c1) put(c0, c1);
        });
    }
    return true;
}

// The pitch is in bytes, so the row is found on a byte pointer and view_.x is added afterwards in
// pixels. Callers clip the row to the view first.
uint32_t* SoftwareTarget::ViewRow(int row) const {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) +
                                     static_cast<size_t>(view_.y + row) * surface_->pitch) +
           view_.x;
}

// Rounds outwards so that partly touched pixels count: x 10.5 with width 4 marks 10 up to 15.
void SoftwareTarget::MarkDrawn(float x, float y, float w, float h) {
    if (drawn_)
        drawn_->Add(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(x + w)),
                    static_cast<int>(std::ceil(y + h)));
}

// Blocks are just wide enough for 64 of them to span the width: 1280 gives blocks of 20 pixels,
// and 1000 gives 63 blocks of 16, the last one partly outside.
void DrawnArea::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    block_ = std::max(1, (width_ + 63) / 64);
    rows_.assign(static_cast<size_t>(height_), 0);
}

// Marks only blocks covered whole, for areas that claim to hide what lies beneath. With blocks of
// 20, columns 30 to 75 mark just the block from 40 to 60, where Add would mark 20 to 80.
void DrawnArea::AddInside(int x0, int y0, int x1, int y1) {
    // Rounded inwards to whole blocks; the view's right edge closes the last block.
    int first = (std::max(x0, 0) + block_ - 1) / block_;
    int end = x1 >= width_ ? (width_ + block_ - 1) / block_ : std::max(x1, 0) / block_;
    if (first < end) Add(first * block_, y0, std::min(end * block_, width_), y1);
}

// Bits stand for the same columns only when block size and row count agree; otherwise the area
// stays as it was.
void DrawnArea::Remove(const DrawnArea& other) {
    if (other.rows_.size() != rows_.size() || other.block_ != block_) return;
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i] &= ~other.rows_[i];
}

void DrawnArea::Include(const DrawnArea& other) {
    if (other.rows_.size() != rows_.size() || other.block_ != block_) return;
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i] |= other.rows_[i];
}

bool DrawnArea::Full() const {
    if (width_ <= 0) return false;
    int blocks = (width_ + block_ - 1) / block_;
    // Shifting a 64-bit value by 64 is undefined, so a full set of 64 blocks is handled apart.
    uint64_t all = blocks >= 64 ? ~uint64_t{0} : (uint64_t{1} << blocks) - 1;
    for (uint64_t row : rows_)
        if ((row & all) != all) return false;
    return !rows_.empty();
}

// Marks every block the rectangle touches, so columns are rounded outwards while rows stay exact.
// With blocks of 20, columns 30 to 75 touch blocks 1 to 3, giving the bits 1110. Parts outside the
// area are cut off.
void DrawnArea::Add(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_);
    if (x0 >= x1) return;
    int first = x0 / block_, last = (x1 - 1) / block_;
    uint64_t bits = (last - first >= 63 ? ~uint64_t{0} : ((uint64_t{1} << (last - first + 1)) - 1)) << first;
    for (int row = std::max(y0, 0), end = std::min(y1, height_); row < end; ++row) rows_[static_cast<size_t>(row)] |= bits;
}

}  // namespace engine
