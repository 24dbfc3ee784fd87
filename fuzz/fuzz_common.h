#pragma once
// What every fuzz target shares: a quiet log that still checks each line, and the checks that turn
// a broken promise into a crash libFuzzer can report.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrintableText.h"

namespace fuzz {

// Stops the run with the message: libFuzzer keeps the input that did it.
inline void Require(bool ok, const char* what, const std::string& detail = "") {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// True when the text is valid UTF-8 without control characters (a message may be quoted anywhere).
inline bool PrintableUtf8(const std::string& s, bool newlinesAllowed = false) {
    for (size_t i = 0; i < s.size();) {
        size_t len = engine::Utf8SequenceLength(s, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (len == 0 || ((c < 0x20 || c == 0x7f) && !(newlinesAllowed && c == '\n'))) return false;
        i += len;
    }
    return true;
}

// Messages about outside text must stay short: a few lines of the text are quoted, never all of it.
constexpr size_t kLongestMessage = 4096;

inline void CheckMessage(const std::string& m) {
    Require(PrintableUtf8(m), "a message holds a control character or broken UTF-8", engine::Printable(m, 300));
    Require(m.size() <= kLongestMessage, "a message quotes too much", engine::Printable(m, 300));
}

// Every log line is checked, and none is printed (a fuzzer writes millions of them).
struct QuietLog {
    QuietLog() {
        engine::Log::SetSink([](engine::LogLevel, const std::string& line) { CheckMessage(line); });
    }
};

}  // namespace fuzz
