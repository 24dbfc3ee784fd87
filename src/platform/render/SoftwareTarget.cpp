#include "platform/render/SoftwareTarget.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

SoftwareTarget::SoftwareTarget(SDL_Renderer* renderer, SDL_Surface* surface, const PixelRect& view)
    : view_(view) {
    if (renderer && surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface)) {
        renderer_ = renderer;
        surface_ = surface;
    }
}

namespace {
// The renderer's blend of a modulated source over the target (both ARGB), to the last bit. (It
// premultiplies only below full alpha, but c * 255 / 255 is c.)
inline Uint32 ModulatedBlend(Uint32 s, Uint32 d, unsigned mr, unsigned mg, unsigned mb, unsigned ma) {
    unsigned sa = (s >> 24) * ma / 255;
    unsigned sr = ((s >> 16) & 0xFF) * mr / 255 * sa / 255, sg = ((s >> 8) & 0xFF) * mg / 255 * sa / 255,
             sb = (s & 0xFF) * mb / 255 * sa / 255;
    unsigned keep = 255 - sa;
    unsigned da = sa + keep * (d >> 24) / 255, dr = sr + keep * ((d >> 16) & 0xFF) / 255,
             dg = sg + keep * ((d >> 8) & 0xFF) / 255, db = sb + keep * (d & 0xFF) / 255;
    return da << 24 | dr << 16 | dg << 8 | db;
}

#if defined(__SSE2__)
// x / 255 for 0 <= x <= 255 * 255, in every 16-bit lane.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// ModulatedBlend on two pixels widened to 16-bit lanes (B G R A B G R A).
inline __m128i ModulatedBlend2(__m128i s, __m128i d, __m128i mods) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    s = Div255(_mm_mullo_epi16(s, mods));
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i c = Div255(_mm_mullo_epi16(s, a));
    c = _mm_or_si128(_mm_andnot_si128(alphaLanes, c), _mm_and_si128(alphaLanes, s));  // alpha is not premultiplied
    __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(c, Div255(_mm_mullo_epi16(keep, d)));
}
#endif

// `n` pixels of `in` (read backwards when `step` is -1) blended onto `out`.
void BlendRun(const Uint32* in, int step, Uint32* out, int n, unsigned r, unsigned g, unsigned b, unsigned a) {
    int i = 0;
#if defined(__SSE2__)
    if (step == 1) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i mods = _mm_set_epi16(static_cast<short>(a), static_cast<short>(r), static_cast<short>(g),
                                           static_cast<short>(b), static_cast<short>(a), static_cast<short>(r),
                                           static_cast<short>(g), static_cast<short>(b));
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
            __m128i lo = ModulatedBlend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mods);
            __m128i hi = ModulatedBlend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mods);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
        }
    }
#endif
    for (const Uint32* p = in + static_cast<ptrdiff_t>(i) * step; i < n; ++i, p += step)
        out[i] = ModulatedBlend(*p, out[i], r, g, b, a);
}
}  // namespace

bool SoftwareTarget::Draw(const SDL_Surface& from, const PixelRect& src, int x, int y, bool mirrorX, bool mirrorY,
                          uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool opaque) {
    if (!surface_ || from.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&from)) return false;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > from.w || src.y + src.h > from.h)
        return false;
    bool modulated = r != 255 || g != 255 || b != 255 || a != 255;
    if (!modulated && !opaque) return false;
    SDL_RenderFlush(renderer_);  // what was queued lands first
    int x0 = std::max(x, 0), x1 = std::min(x + src.w, view_.w);
    int y0 = std::max(y, 0), y1 = std::min(y + src.h, view_.h);
    for (int row = y0; row < y1; ++row) {
        int sy = src.y + (row - y);  // row in the picture as drawn
        if (mirrorY) sy = from.h - 1 - sy;
        const Uint32* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from.pixels) +
                                                           static_cast<size_t>(sy) * from.pitch);
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) +
                                                static_cast<size_t>(view_.y + row) * surface_->pitch) +
                      view_.x;
        int sx = src.x + (x0 - x);
        if (!mirrorX && !modulated) {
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

}  // namespace engine
