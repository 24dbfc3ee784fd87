// The user's config file: any text gives printable messages, a handful of them at most, and the
// required address keeps a valid value.
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "platform/core/PrintableText.h"
#include "platform/settings/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::QuietLog quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Config config = engine::Config::ForGame();
    int problems = config.LoadText(text, "fuzz.ini");
    fuzz::Require(problems >= 0, "a negative count of problems");
    fuzz::Require(config.messages().size() <= engine::FirstProblems::kShown + 1, "too many messages for one file");
    for (const std::string& m : config.messages()) fuzz::CheckMessage(m);
    std::string why;
    fuzz::Require(engine::Config::IsValid(engine::ConfigType::Url, config.optOutPageUrl(), why),
                  "the opt-out page is no address", config.optOutPageUrl());
    return 0;
}
