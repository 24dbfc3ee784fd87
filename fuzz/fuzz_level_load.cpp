// A whole level built from any map text, as `castlerun --check-map` does: tiles, colliders, every
// placement. It never crashes, its report is valid JSON text, and its message is printable.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/MapCheck.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::QuietLog quiet;
    static const std::string file = "/tmp/castle_fuzz_level_" + std::to_string(getpid()) + ".tmx";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream json, problems;
    int code = game::RunMapCheck(file, 3, json, problems);
    fuzz::Require(code == 0 || code == 1, "the map check returned neither 0 nor 1");
    std::string report = json.str();
    fuzz::Require(fuzz::PrintableUtf8(report, true), "the JSON report is not printable UTF-8",
                  engine::Printable(report, 300));
    fuzz::Require(report.rfind("{\"file\":", 0) == 0 && report.size() >= 3 && report.compare(report.size() - 2, 2, "}\n") == 0,
                  "the report is not one JSON object", engine::Printable(report, 300));
    std::string message = problems.str();
    fuzz::Require((code == 0) == message.empty(), "exit code and message disagree", message);
    if (!message.empty()) fuzz::CheckMessage(message.substr(0, message.size() - 1));
    return 0;
}
