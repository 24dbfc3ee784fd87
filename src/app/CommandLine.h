#pragma once
// The command line of castlerun. Every flag is one row of the table in CommandLine.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    std::optional<int64_t> frames;  // stop after this many frames
    std::string dataDir;            // empty: the per-user data folder
    uint64_t seed = 1;
    std::optional<int64_t> level;   // start this level directly
    std::optional<int64_t> openLevel;  // start this level if it is there and unlocked, else at home
    std::string inputFile;
    std::string recordFile;
    std::string screenshotFile;
    int width = 0, height = 0;  // --size: the screen in pixels (0: the window's default, 1280 x 720)
    bool fps = false;
    bool touch = false;  // show the touch buttons from the start, as on a touch screen
    std::string checkMap;
    std::string mapFile;  // play this map file as the level
    bool realSave = false;  // with mapFile: on the saved progress itself, not on a copy
    bool help = false;
    bool version = false;
};

struct ParseResult {
    CommandLine options;
    bool ok = true;
    int exitCode = 0;     // 2 when !ok
    std::string message;  // what was wrong, naming the flag
};

// argv[0] is the program name. `--flag value` and `--flag=value` both work; when a flag is given
// twice the later one wins (so `make run ARGS=...` can override the defaults).
ParseResult ParseCommandLine(int argc, const char* const* argv);
ParseResult ParseCommandLine(const std::vector<std::string>& args);  // without the program name
std::string HelpText();

}  // namespace app
