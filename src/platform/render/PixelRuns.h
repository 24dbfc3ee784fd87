#pragma once
// Internal to the renderer: the per-pixel loops of the software target, each to the last bit what
// SDL's software renderer writes (SoftwareTarget checks SDL against the formulas here at start).
#include <cstdint>

namespace engine::pixels {

// How many pixels a loop takes at a time: one (the formula itself), four (SSE2) or eight (AVX2).
enum class Lanes { One, Four, Eight };
// The widest this build runs on this processor (found out once).
Lanes Widest();
// Whether this build runs `lanes` on this processor.
bool Runs(Lanes lanes);

// The renderer's blend of a source modulated by (r, g, b, a) over the target (both ARGB).
uint32_t ModulatedBlend(uint32_t s, uint32_t d, unsigned r, unsigned g, unsigned b, unsigned a);
// The renderer's blend of an unmodulated source with its own alpha.
uint32_t PlainBlend(uint32_t s, uint32_t d);
// The renderer's blended fill: `fill` the colour premultiplied by its alpha a (a in the alpha byte),
// `keep` = 255 - a.
uint32_t FillBlend(uint32_t d, uint32_t fill, unsigned keep);

// `n` pixels of `in` (read backwards when `step` is -1) blended onto `out`, `lanes` at a time
// (one that Runs).
void PlainBlendRun(const uint32_t* in, int step, uint32_t* out, int n, Lanes lanes = Widest());
void BlendRun(const uint32_t* in, int step, uint32_t* out, int n, unsigned r, unsigned g, unsigned b, unsigned a,
              Lanes lanes = Widest());
// `n` pixels of `out` filled as FillBlend does, then masked with `kept`.
void FillRun(uint32_t* out, int n, uint32_t fill, unsigned keep, uint32_t kept, Lanes lanes = Widest());

}  // namespace engine::pixels
