#pragma once
// Text from outside (a map, a script, a config file) made safe to quote in a message or a report.
//
//   Log::Error(path + ": unknown key \"" + engine::Printable(key) + "\"");
//
// Valid UTF-8 passes; control characters and bytes that break UTF-8 become \xNN; a long text is cut
// at a character boundary and ends in "...".
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Bytes of the well-formed UTF-8 sequence that starts at text[i]; 0 when none starts there
// (a stray continuation byte, an overlong form, a surrogate, a sequence cut short).
size_t Utf8SequenceLength(const std::string& text, size_t i);

// Quotable form of `text`, at most about maxBytes long.
std::string Printable(const std::string& text, size_t maxBytes = 80);

// Keeps every line whole but turns control characters other than tab and newline and broken
// UTF-8 into \xNN (for log lines, which may hold several lines).
std::string PrintableLines(const std::string& text);

// The first few of many problems, and a count of the rest: a file of a million bad lines gives a
// handful of messages and one line that says how many more there were.
class FirstProblems {
public:
    static constexpr size_t kShown = 5;
    // True when the message is one of the first few (the caller shows it), false when only counted.
    bool Add(const std::string& message) {
        ++count_;
        if (kept_.size() >= kShown) return false;
        kept_.push_back(message);
        return true;
    }
    size_t count() const { return count_; }
    const std::vector<std::string>& kept() const { return kept_; }
    // "SOURCE: N more problem(s) not shown", or empty when every one was kept.
    std::string Rest(const std::string& source, const char* what = "problem(s)") const {
        if (count_ <= kept_.size()) return {};
        return source + ": " + std::to_string(count_ - kept_.size()) + " more " + what + " not shown";
    }

private:
    std::vector<std::string> kept_;
    size_t count_ = 0;
};

}  // namespace engine
