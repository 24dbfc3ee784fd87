/*
 * Drops messages below a minimum level and passes the rest to the installed sink, or to stderr
 * when there is none. Level and sink are shared by the whole process.
 */
#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/PrintableText.h"

namespace engine {
namespace {
LogLevel minimumLevel = LogLevel::Info;
Log::Sink sink;
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
    if (level < minimumLevel) return;
    if (sink) {
        // A sink gets the message as it came, without the level prefix or the escaping that the
        // stderr line has.
        sink(level, message);
        return;
    }
    // Messages quote outside text: no control byte or broken UTF-8 reaches the terminal.
    std::string line = std::string("[") + LevelName(level) + "] " + PrintableLines(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}
void Log::SetMinimumLevel(LogLevel level) { minimumLevel = level; }
LogLevel Log::MinimumLevel() { return minimumLevel; }
Log::Sink Log::SetSink(Sink s) {
    // The moved-from function has an unspecified state, so sink is assigned again straight away.
    Sink old = std::move(sink);
    sink = std::move(s);
    return old;
}

}  // namespace engine
