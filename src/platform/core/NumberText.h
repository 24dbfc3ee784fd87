#pragma once
// Strict reading of numbers written in text files (maps, config, atlases): the whole string
// must be the number, so "12px", "" or "1e999" are refused instead of read as something else.
#include <cstdint>
#include <string>

namespace engine {

// A decimal integer with an optional sign and nothing else, inside the 64-bit range.
bool ParseInteger(const std::string& text, long long& out);
// The same, also inside [lo, hi].
bool ParseIntegerIn(const std::string& text, long long lo, long long hi, long long& out);
bool ParseInt32(const std::string& text, int32_t& out);
// A finite decimal number (sign, fraction and exponent allowed).
bool ParseFiniteFloat(const std::string& text, float& out);

}  // namespace engine
