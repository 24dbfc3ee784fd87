/*
 * Walks through text one UTF-8 sequence at a time, copying what can be shown and writing other
 * bytes as \xNN. Clean holds the loop; the two public functions differ only in the length limit
 * and in whether newline and tab stay.
 */
#include "platform/core/PrintableText.h"

#include <cstdio>

namespace engine {

// i must be inside the text. The first byte sets the length, and some first bytes narrow the
// second: C3 A9 gives 2, while E0 80 gives 0.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = at(i);
    if (c < 0x80) return 1;
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;       // overlong
        else if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        else if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // Must come before the bytes after the first are read.
    if (i + len > text.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return len;
}

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
}

// C1 controls (U+0080..U+009F) are as invisible on a terminal as C0 ones.
bool IsC1Control(const std::string& text, size_t i, size_t len) {
    return len == 2 && static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

std::string Clean(const std::string& text, size_t maxBytes, bool keepLines) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Tested before appending, so the result can pass the limit: at 79 of 80 bytes a \xNN
        // still goes in, making 83, and the dots make 86.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = Utf8SequenceLength(text, i);
        bool keptControl = keepLines && (c == '\n' || c == '\t');
        if (len == 0 || ((c < 0x20 || c == 0x7F) && !keptControl) || IsC1Control(text, i, len)) {
            AppendEscaped(out, c);
            // Only one byte is skipped, so the rest is examined anew: C2 85 gives \xC2, then the
            // stray 85 gives \x85.
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

}  // namespace

std::string Printable(const std::string& text, size_t maxBytes) { return Clean(text, maxBytes, false); }

std::string PrintableLines(const std::string& text) { return Clean(text, std::string::npos, true); }

}  // namespace engine
