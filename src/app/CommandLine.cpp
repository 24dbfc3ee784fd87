/*
 * Turns the argument list into a CommandLine by looking each argument up in one table. A table row
 * holds the flag's name, its help text and a function that checks the value and stores it in its
 * field; the same rows print the help, so the two stay in step. Parsing stops at the first fault
 * and returns a result with exit code 2 and a message that names the fault; printing it is left to
 * the caller. A rule that joins two flags is tested after the last argument, so their order does
 * not matter.
 */
#include "app/CommandLine.h"

#include <functional>
#include <limits>

#include "platform/core/PrintableText.h"

namespace app {

namespace {

using engine::Printable;

using Apply = std::function<bool(CommandLine&, const std::string& value, std::string& why)>;

// One row of the table. On a bad value `apply` returns false and puts the reason in `why` without
// the flag's name, which the parser adds in front.
struct Flag {
    const char* name;
    const char* valueName;  // null: the flag takes no value
    const char* help;
    Apply apply;
};

// Digits only: no sign, no spaces, no hex, no exponent; inside [min, max].
bool ParseUnsigned(const std::string& s, uint64_t min, uint64_t max, uint64_t& out, std::string& why) {
    // Without this test an empty text would skip the loop and pass as 0 wherever `min` is 0.
    if (s.empty()) {
        why = "is empty";
        return false;
    }
    uint64_t v = 0;
    bool tooLarge = false;
    for (char c : s) {
        if (c < '0' || c > '9') {
            why = "\"" + Printable(s) + "\" is not a non-negative whole number";
            return false;
        }
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests v * 10 + d > max without computing it, so nothing can wrap. With max 9999, v = 999
        // and d = 9 pass (9990 / 10 = 999), while v = 1000 and d = 0 stop here. `max` must be at
        // least 9, or `max - d` could itself wrap.
        if (v > (max - d) / 10) {
            tooLarge = true;
            break;
        }
        v = v * 10 + d;
    }
    if (tooLarge || v < min) {
        why = "\"" + Printable(s) + "\" is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
        return false;
    }
    // Written only on success, so a field passed in directly, as the seed is, keeps its old value
    // after a bad one.
    out = v;
    return true;
}

// The assignment's own value, true, is also the result, so a switch cannot fail.
Apply Switch(bool CommandLine::*field) {
    return [field](CommandLine& o, const std::string&, std::string&) { return (o.*field = true); };
}

// Both bounds must be zero or more, since a negative one would turn into a huge unsigned number.
// The optional field keeps "not given" apart from a given 0, as in `--frames 0`.
Apply Number(std::optional<int64_t> CommandLine::*field, int64_t min, int64_t max) {
    return [=](CommandLine& o, const std::string& v, std::string& why) {
        uint64_t n = 0;
        if (!ParseUnsigned(v, static_cast<uint64_t>(min), static_cast<uint64_t>(max), n, why)) return false;
        o.*field = static_cast<int64_t>(n);
        return true;
    };
}

// Checks only the text of the name and does not touch the disk. `extension` must be in lower case,
// because only the end of the value is folded before the two are compared.
Apply Path(std::string CommandLine::*field, const char* extension = nullptr) {
    return [=](CommandLine& o, const std::string& v, std::string& why) {
        if (v.empty()) {
            why = "is empty";
            return false;
        }
        if (extension) {
            std::string ext = extension;
            std::string tail = v.size() >= ext.size() ? v.substr(v.size() - ext.size()) : "";
            for (char& c : tail)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            // "Shot.PNG" passes and is stored as typed; ".png" alone is refused because no name is
            // left before the extension.
            if (tail != ext || v.size() == ext.size()) {
                why = "\"" + v + "\" must be a " + ext + " file name";
                return false;
            }
        }
        o.*field = v;
        return true;
    };
}

// WIDTHxHEIGHT in pixels, each 16 to 16384 (a phone upright is 412x915).
bool ParseSize(CommandLine& o, const std::string& v, std::string& why) {
    // Splits at the first x only: "915x412x2" leaves "412x2" as the height, which the digit check
    // refuses.
    size_t x = v.find_first_of("xX");
    if (x == std::string::npos) {
        why = "\"" + Printable(v) + "\" is not WIDTHxHEIGHT (for example 915x412)";
        return false;
    }
    uint64_t w = 0, h = 0;
    std::string part;
    // The reason for either half is dropped in favour of one message about the whole value. Width
    // and height are stored only after both have passed.
    if (!ParseUnsigned(v.substr(0, x), 16, 16384, w, part) || !ParseUnsigned(v.substr(x + 1), 16, 16384, h, part)) {
        why = "\"" + Printable(v) + "\": width and height must be whole numbers of pixels from 16 to 16384";
        return false;
    }
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return true;
}

// Built on the first call and kept until the program ends, so the parser may hold a pointer to a
// row. The order of the rows is the order of the help.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "no window, no audio, fixed frame time of 1/60 s; repeatable for a given seed",
         Switch(&CommandLine::headless)},
        {"--frames", "N", "stop after N frames (headless default: 600)",
         Number(&CommandLine::frames, 0, std::numeric_limits<int32_t>::max())},
        {"--data-dir", "DIR", "keep saved progress and the user's castlerun.ini in DIR",
         Path(&CommandLine::dataDir)},
        {"--seed", "N", "seed of the random source (default 1)",
         [](CommandLine& o, const std::string& v, std::string& why) {
             // Does not use Number because a seed may take the whole unsigned 64-bit range, half
             // of which an int64_t cannot hold.
             return ParseUnsigned(v, 0, std::numeric_limits<uint64_t>::max(), o.seed, why);
         }},
        {"--level", "N", "start level N directly (stored as the current level first)",
         Number(&CommandLine::level, 1, 9999)},
        {"--open-level", "N",
         "start level N if the game has it and the player has unlocked it, else at home with a notice",
         Number(&CommandLine::openLevel, 0, 999999999)},
        {"--input", "FILE", "play an input script (FRAME NAME VALUE per line, # comments)",
         Path(&CommandLine::inputFile)},
        {"--record", "FILE", "write what the player did as an input script", Path(&CommandLine::recordFile)},
        {"--screenshot", "FILE.png", "save the last frame as a PNG", Path(&CommandLine::screenshotFile, ".png")},
        {"--size", "WxH", "the screen's size in pixels, headless too (default 1280x720)", ParseSize},
        {"--touch", nullptr, "show the touch buttons from the start, as on a touch screen", Switch(&CommandLine::touch)},
        {"--fps", nullptr, "show the frame time", Switch(&CommandLine::fps)},
        {"--check-map", "FILE.tmx", "check a level map and print its facts as JSON", Path(&CommandLine::checkMap)},
        {"--map", "FILE.tmx",
         "play this map file as the level (number from --level, else 1), on a copy of the saved progress",
         Path(&CommandLine::mapFile)},
        {"--real-save", nullptr, "with --map: keep what the map's run changes in the saved progress",
         Switch(&CommandLine::realSave)},
        {"--help", nullptr, "show this help", Switch(&CommandLine::help)},
        {"--version", nullptr, "show the version", Switch(&CommandLine::version)},
    };
    return flags;
}

// Works on a copy of the result, which keeps the options read before the fault; callers must look
// at `ok` before using them.
ParseResult Fail(ParseResult r, std::string message) {
    r.ok = false;
    r.exitCode = 2;
    r.message = std::move(message) + " (see castlerun --help)";
    return r;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg == "-h") arg = "--help";
        std::string name = arg, value;
        bool inlineValue = false;
        size_t eq = arg.find('=');
        // Only the first '=' splits, so `--input=a=b` gives the value "a=b".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            if (name == f.name) flag = &f;
        if (!flag) {
            if (arg.rfind("-", 0) == 0) return Fail(r, "unknown flag " + name);
            return Fail(r, "unexpected argument \"" + arg + "\"");
        }
        if (!flag->valueName) {
            if (inlineValue) return Fail(r, name + " takes no value");
        } else if (!inlineValue) {
            // A following argument that starts with "--" counts as the next flag, so `--frames
            // --fps` reports a missing value. A value that really starts that way needs the `=`
            // form. A single dash is let through: in `--seed -5` the number check refuses it.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return Fail(r, name + " needs a value (" + flag->valueName + ")");
            // Moves past the value too, so that the loop does not read it as an argument of its
            // own.
            value = args[++i];
        }
        std::string why;
        if (!flag->apply(r.options, value, why)) return Fail(r, name + ": " + why);
    }
    // Tested after the loop so that `--real-save` may come before `--map`.
    if (r.options.realSave && r.options.mapFile.empty()) return Fail(r, "--real-save works only with --map");
    return r;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

std::string HelpText() {
    std::string out = "usage: castlerun [flags]\n\nflags:\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.valueName ? std::string(" ") + f.valueName : "");
        // Pads to column 26 so the help texts line up: "  --fps" has 7 characters and gets 19
        // spaces. A longer left part still gets two spaces before its help.
        if (left.size() < 26) left.resize(26, ' ');
        else left += "  ";
        out += left + f.help + "\n";
    }
    out += "\nUnknown flags and bad values print a message and exit with code 2. In headless mode the last\n"
           "line printed is one JSON object with the final state of the run.\n";
    return out;
}

}  // namespace app
