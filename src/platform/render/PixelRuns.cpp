/*
 * Blends and fills runs of 32-bit ARGB pixels, with the same integer results whether one, four or
 * eight are taken at a time. The single-pixel functions define the arithmetic, and the SSE2 and
 * AVX2 loops repeat it in 16-bit lanes. Each public run function starts with the widest loop asked
 * for, hands the index where it stopped to the next narrower one, and finishes pixel by pixel. A
 * change to a formula therefore has to be made in its scalar, SSE2 and AVX2 forms alike, or pixels
 * would differ by their place in the run.
 */
#include "platform/render/PixelRuns.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight at a time where the processor has AVX2, found out at run time: the rest of the program is
// built for any x86-64 (and the web build has neither).
#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#define CASTLE_AVX2 1
// Lets a single function use AVX2 instructions while the rest of the file is built without them.
// The helpers carry it too, so that they can be inlined into the loops. Such code may run only
// after the processor check.
#define AVX2_CODE __attribute__((target("avx2")))
#endif

namespace engine::pixels {

namespace {
Lanes Detect() {
#if defined(CASTLE_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Lanes::Eight;
#endif
#if defined(__SSE2__)
    return Lanes::Four;
#else
    return Lanes::One;
#endif
}
}  // namespace

Lanes Widest() {
    static const Lanes widest = Detect();
    return widest;
}

// Relies on the order of the enumerators: One, Four, Eight, narrowest first.
bool Runs(Lanes lanes) { return lanes <= Widest(); }

// (It premultiplies only below full alpha, but c * 255 / 255 is c.)
uint32_t ModulatedBlend(uint32_t s, uint32_t d, unsigned mr, unsigned mg, unsigned mb, unsigned ma) {
    // Every division truncates by itself, so joining two of them could change the last bit. With
    // source alpha 128, red 200, no modulation (255) and target red 100: sa = 128, sr = 200 * 128
    // / 255 = 100, keep = 127, and dr = 100 + 127 * 100 / 255 = 100 + 49 = 149.
    unsigned sa = (s >> 24) * ma / 255;
    unsigned sr = ((s >> 16) & 0xFF) * mr / 255 * sa / 255, sg = ((s >> 8) & 0xFF) * mg / 255 * sa / 255,
             sb = (s & 0xFF) * mb / 255 * sa / 255;
    unsigned keep = 255 - sa;
    // A premultiplied channel is at most sa and the target's share at most keep, so each sum stays
    // within 255 and cannot carry into the next byte.
    unsigned da = sa + keep * (d >> 24) / 255, dr = sr + keep * ((d >> 16) & 0xFF) / 255,
             dg = sg + keep * ((d >> 8) & 0xFF) / 255, db = sb + keep * (d & 0xFF) / 255;
    return da << 24 | dr << 16 | dg << 8 | db;
}

// A different rounding: each side is multiplied and shifted down by 8 on its own, the target's
// alpha kept in proportion; clear pixels leave the target, opaque ones replace it.
uint32_t PlainBlend(uint32_t s, uint32_t d) {
    unsigned sa = s >> 24;
    // The two early returns are part of the result, not only a short cut: the shift divides by
    // 256, so a channel of 255 at full weight would come out as 255 * 255 >> 8 = 254.
    if (sa == 0) return d;
    if (sa == 255) return s;
    unsigned keep = 255 - sa;
    // With sa = 128 over an opaque target this is 127 + 126 = 253, so the target's alpha drops
    // slightly below 255.
    unsigned a = ((sa * 255) >> 8) + (((d >> 24) * keep) >> 8);
    unsigned r = ((((s >> 16) & 0xFF) * sa) >> 8) + ((((d >> 16) & 0xFF) * keep) >> 8);
    unsigned g = ((((s >> 8) & 0xFF) * sa) >> 8) + ((((d >> 8) & 0xFF) * keep) >> 8);
    unsigned b = (((s & 0xFF) * sa) >> 8) + (((d & 0xFF) * keep) >> 8);
    return a << 24 | r << 16 | g << 8 | b;
}

// Each byte becomes keep * byte / 255 + fill's.
uint32_t FillBlend(uint32_t d, uint32_t fill, unsigned keep) {
    uint32_t out = 0;
    // The sum fits its byte only if that byte of fill is at most 255 - keep, which a colour
    // premultiplied by its alpha fulfils. With keep 127, a target byte of 100 and a fill byte of
    // 100: 49 + 100 = 149.
    for (int shift = 0; shift < 32; shift += 8)
        out |= (keep * ((d >> shift) & 0xFF) / 255 + ((fill >> shift) & 0xFF)) << shift;
    return out;
}

namespace {
// The wide loops below take pixels widened to 16-bit lanes (B G R A B G R A ...) and return the
// index where they stopped; x / 255 for 0 <= x <= 65535 is (x * 0x8081) >> 23.
#if defined(__SSE2__)
inline __m128i Div255(__m128i x) {
    // mulhi keeps the product's upper 16 bits, a shift by 16, and 7 more make 23. For x = 25600
    // that gives 12850, then 100, as 25600 / 255 does. The multiply is unsigned, so the cast to
    // short only carries the bits.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
// Copies lane 3 of each pixel, its alpha, over all four of its lanes. The two shuffles handle the
// lower and the upper pixel.
inline __m128i AlphaOf(__m128i s) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// All ones in the alpha lane of both pixels, zero in the colour lanes.
inline __m128i AlphaLanes4() { return _mm_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull)); }

// ModulatedBlend on two pixels.
inline __m128i ModulatedBlend(__m128i s, __m128i d, __m128i mods) {
    // A product of two bytes is at most 255 * 255 = 65025, so its low 16 bits are the whole
    // product and lie in the range Div255 is exact for.
    s = Div255(_mm_mullo_epi16(s, mods));
    __m128i a = AlphaOf(s);
    __m128i c = Div255(_mm_mullo_epi16(s, a));
    // The multiplication by a also hit the alpha lane, where 128 would have become 128 * 128 / 255
    // = 64, so that lane is taken from s again.
    c = _mm_or_si128(_mm_andnot_si128(AlphaLanes4(), c), _mm_and_si128(AlphaLanes4(), s));  // alpha is not premultiplied
    return _mm_add_epi16(c, Div255(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), a), d)));
}

// PlainBlend on two pixels.
inline __m128i PlainBlend(__m128i s, __m128i d) {
    const __m128i full = _mm_set1_epi16(255);
    __m128i a = AlphaOf(s);
    // The factor for the source is its alpha in the colour lanes but 255 in the alpha lane,
    // matching sa * 255 in the scalar formula.
    __m128i mul = _mm_or_si128(_mm_andnot_si128(AlphaLanes4(), a), _mm_and_si128(AlphaLanes4(), full));
    __m128i mixed = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, mul), 8),
                                  _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
    // Lanes cannot branch, so the scalar early returns become masks: the blend is worked out for
    // both pixels, then replaced by s where alpha is 255 and by d where it is 0. Since a repeats
    // the alpha in all four lanes, each mask covers a whole pixel.
    __m128i clear = _mm_cmpeq_epi16(a, _mm_setzero_si128()), opaque = _mm_cmpeq_epi16(a, full);
    mixed = _mm_or_si128(_mm_andnot_si128(opaque, mixed), _mm_and_si128(opaque, s));
    return _mm_or_si128(_mm_andnot_si128(clear, mixed), _mm_and_si128(clear, d));
}

// Starts at i, so it can go on where the wider loop stopped, and leaves at most three pixels to
// the caller. Loads and stores are the unaligned kind, so the run may begin at any pixel.
int PlainBlendRun4(const uint32_t* in, uint32_t* out, int i, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // Runs of clear or opaque pixels are common: skip them or copy them whole.
        __m128i alpha = _mm_srli_epi32(s, 24);
        // The comparison sets all four bytes of a matching pixel, so 0xFFFF, one bit per byte,
        // means that all four pixels match.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, full)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), s);
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        // Interleaving with zero widens bytes to 16-bit lanes, pixels 0 and 1 in lo, 2 and 3 in
        // hi. packus narrows them back in the same order.
        __m128i lo = PlainBlend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = PlainBlend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

// Opaque pixels get no short cut as in PlainBlendRun4, because the modulation can still change
// them. Skipping clear ones is exact: with sa = 0 the formula gives d * 255 / 255 = d.
int BlendRun4(const uint32_t* in, uint32_t* out, int i, int n, long long mods64) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods = _mm_set1_epi64x(mods64);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // Clear pixels leave the target as it is (most of a line of text is clear).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF) continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        __m128i lo = ModulatedBlend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mods);
        __m128i hi = ModulatedBlend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mods);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

// The scalar fill in lanes, with the mask applied after packing. Fill bytes above 255 - keep would
// break the match: packus clamps a sum over 255, where FillBlend would carry it into the next
// byte.
int FillRun4(uint32_t* out, int i, int n, uint32_t fill, unsigned keep, uint32_t kept) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i fills = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(fill)), zero);
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kept));
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keeps)), fills);
        __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keeps)), fills);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(_mm_packus_epi16(lo, hi), mask));
    }
    return i;
}
#endif

// The same eight at a time: each 128-bit half of a register works as the loops above do.
#if defined(CASTLE_AVX2)
AVX2_CODE inline __m256i Div255(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}
AVX2_CODE inline __m256i AlphaOf(__m256i s) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
AVX2_CODE inline __m256i AlphaLanes8() { return _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull)); }

AVX2_CODE inline __m256i ModulatedBlend(__m256i s, __m256i d, __m256i mods) {
    s = Div255(_mm256_mullo_epi16(s, mods));
    __m256i a = AlphaOf(s);
    // blendv takes s where the mask is set, so the alpha lanes stay unmultiplied.
    __m256i c = _mm256_blendv_epi8(Div255(_mm256_mullo_epi16(s, a)), s, AlphaLanes8());
    return _mm256_add_epi16(c, Div255(_mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), a), d)));
}

AVX2_CODE inline __m256i PlainBlend(__m256i s, __m256i d) {
    const __m256i full = _mm256_set1_epi16(255);
    __m256i a = AlphaOf(s);
    // 255 for the alpha lanes and the source's alpha for the others, as in the SSE2 form.
    __m256i mul = _mm256_blendv_epi8(a, full, AlphaLanes8());
    __m256i mixed = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, mul), 8),
                                     _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)), 8));
    mixed = _mm256_blendv_epi8(mixed, s, _mm256_cmpeq_epi16(a, full));
    return _mm256_blendv_epi8(mixed, d, _mm256_cmpeq_epi16(a, _mm256_setzero_si256()));
}

AVX2_CODE int PlainBlendRun8(const uint32_t* in, uint32_t* out, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        // testz is true when no alpha bit is set in the eight pixels, testc when none is missing.
        // One differing pixel sends the whole group through the blend.
        if (_mm256_testz_si256(s, alphaBits)) continue;  // all clear
        if (_mm256_testc_si256(s, alphaBits)) {          // all opaque
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        // Unpacking works within each 128-bit half, so lo holds pixels 0, 1, 4, 5 and hi 2, 3, 6,
        // 7. packus also works by halves and so restores the order 0 to 7; a pack across the
        // halves would not.
        __m256i lo = PlainBlend(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        __m256i hi = PlainBlend(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

AVX2_CODE int BlendRun8(const uint32_t* in, uint32_t* out, int n, long long mods64) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i mods = _mm256_set1_epi64x(mods64);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        if (_mm256_testz_si256(s, alphaBits)) continue;
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        __m256i lo = ModulatedBlend(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), mods);
        __m256i hi = ModulatedBlend(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), mods);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

AVX2_CODE int FillRun8(uint32_t* out, int n, uint32_t fill, unsigned keep, uint32_t kept) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keeps = _mm256_set1_epi16(static_cast<short>(keep));
    const __m256i fills = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(fill)), zero);
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(kept));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        __m256i lo = _mm256_add_epi16(Div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keeps)), fills);
        __m256i hi = _mm256_add_epi16(Div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keeps)), fills);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_and_si256(_mm256_packus_epi16(lo, hi), mask));
    }
    return i;
}
#endif
}  // namespace

void PlainBlendRun(const uint32_t* in, int step, uint32_t* out, int n, [[maybe_unused]] Lanes lanes) {
    int i = 0;
    // The wide loops read forwards only, so a mirrored run is left entirely to the scalar loop.
    if (step == 1) {
#if defined(CASTLE_AVX2)
        if (lanes == Lanes::Eight) i = PlainBlendRun8(in, out, n);
#endif
#if defined(__SSE2__)
        // Also runs after the eight-wide loop, on its remainder: with n = 15, that loop takes
        // pixels 0 to 7, this one 8 to 11 and the scalar loop 12 to 14.
        if (lanes != Lanes::One) i = PlainBlendRun4(in, out, i, n);
#endif
    }
    for (const uint32_t* p = in + static_cast<ptrdiff_t>(i) * step; i < n; ++i, p += step) out[i] = PlainBlend(*p, out[i]);
}

void BlendRun(const uint32_t* in, int step, uint32_t* out, int n, unsigned r, unsigned g, unsigned b, unsigned a,
              [[maybe_unused]] Lanes lanes) {
    int i = 0;
    if (step == 1) {
        // The modulation in the order of a widened pixel's lanes.
        [[maybe_unused]] const long long mods = static_cast<long long>(
            static_cast<unsigned long long>(a) << 48 | static_cast<unsigned long long>(r) << 32 | g << 16 | b);
#if defined(CASTLE_AVX2)
        // mods holds b, g, r, a from the lowest 16 bits up, the order in which an ARGB pixel's
        // bytes lie when loaded on a little-endian processor.
        if (lanes == Lanes::Eight) i = BlendRun8(in, out, n, mods);
#endif
#if defined(__SSE2__)
        if (lanes != Lanes::One) i = BlendRun4(in, out, i, n, mods);
#endif
    }
    // With step -1, in points at the source pixel for out[0] and p walks down from there.
    for (const uint32_t* p = in + static_cast<ptrdiff_t>(i) * step; i < n; ++i, p += step)
        out[i] = ModulatedBlend(*p, out[i], r, g, b, a);
}

void FillRun(uint32_t* out, int n, uint32_t fill, unsigned keep, uint32_t kept, [[maybe_unused]] Lanes lanes) {
    int i = 0;
#if defined(CASTLE_AVX2)
    if (lanes == Lanes::Eight) i = FillRun8(out, n, fill, keep, kept);
#endif
#if defined(__SSE2__)
    if (lanes != Lanes::One) i = FillRun4(out, i, n, fill, keep, kept);
#endif
    for (; i < n; ++i) out[i] = FillBlend(out[i], fill, keep) & kept;
}

}  // namespace engine::pixels
