/*
 * Checks the characters first, then lets strtoll or strtod convert. On refusal the functions
 * return false and leave out untouched, so a default stored there beforehand survives.
 */
#include "platform/core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

bool ParseInteger(const std::string& text, long long& out) {
    size_t first = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // Refuses both "" (0 == 0) and a lone sign (1 == 1).
    if (first == text.size()) return false;
    for (size_t i = first; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // strtoll returns a limit value on overflow and tells it apart only through errno, which
    // library calls do not reset to 0.
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

bool ParseIntegerIn(const std::string& text, long long lo, long long hi, long long& out) {
    long long v = 0;
    if (!ParseInteger(text, v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseInt32(const std::string& text, int32_t& out) {
    long long v = 0;
    if (!ParseIntegerIn(text, INT32_MIN, INT32_MAX, v)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseFiniteFloat(const std::string& text, float& out) {
    // strtod alone would also skip leading blanks and read "inf", "nan" and hexadecimal.
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The end check refuses allowed characters in a wrong order, such as "1-2" or "1e". "1e39"
    // fits a double but not a float.
    if (errno == ERANGE || *end != '\0' || !std::isfinite(static_cast<float>(v))) return false;  // too big for a float
    out = static_cast<float>(v);
    return true;
}

}  // namespace engine
