#pragma once
// A tiny 5x7 pixel font in code, for the frame-rate overlay and for text when no font file loads.
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace engine {

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kAdvance = 6, kLineHeight = 9;
    // White text on transparent, `scale` pixels per font pixel; lines split at '\n'.
    static std::shared_ptr<Texture> Render(const std::string& text, int scale = 1);
    static void Measure(const std::string& text, int scale, int& w, int& h);
    // Bits of a glyph, row 0 at the top, bit 4 = leftmost column; lower case maps to upper
    // case, unknown characters give a box.
    static const unsigned char* Glyph(char c);
};

}  // namespace engine
