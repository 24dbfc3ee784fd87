// Input scripts: any text gives a few printable errors, or events that write out and read back
// as the same events.
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "platform/core/PrintableText.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::QuietLog quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script = engine::InputScript::Parse(text, "fuzz.txt");
    fuzz::Require(script.errors().size() <= engine::FirstProblems::kShown + 1, "too many errors for one script");
    for (const std::string& e : script.errors()) fuzz::CheckMessage(e);
    if (!script.ok()) {
        fuzz::Require(script.events().empty(), "a script with errors kept events");
        return 0;
    }
    std::string written;
    for (const auto& e : script.events()) written += engine::InputScript::FormatLine(e) + "\n";
    engine::InputScript again = engine::InputScript::Parse(written, "written.txt");
    fuzz::Require(again.ok() && again.events() == script.events(), "events do not read back as written", written.substr(0, 300));
    return 0;
}
