/*
 * Tests the command line on two levels: the parser is called directly with lists of arguments, and
 * the castlerun program is run and judged by its exit code, its output and the files it leaves
 * behind. A run's last line on stdout is a JSON object, which a strict little reader splits into a
 * map from member name to raw JSON text; that is why expected strings carry their quotes, as in
 * "\"Home\"". The program tests work in a temporary folder made before the test and removed after
 * it, and a test that checks what is kept between starts runs the program more than once on the
 * same folder. In the cases here a refused flag value or script, record or screenshot path gives
 * exit code 2, while a bad map or a failed write gives 1.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "game_fixture.h"
#include "program_run.h"
#include "platform/settings/SettingsStore.h"

using app::CommandLine;
using app::ParseCommandLine;

namespace {

// One accepted command line. The check is a plain function pointer, so the lambdas in the table
// must not capture anything; they see nothing but the parsed options.
struct GoodCase {
    std::vector<std::string> args;
    bool (*check)(const CommandLine&);
};

// The table covers defaults (seed 1, no frame limit, width and height 0), both spellings "--flag
// value" and "--flag=value", and the top of each number range: 2147483647 for a 32-bit int and
// 18446744073709551615 for an unsigned 64-bit seed. A value that starts with a dash is given in
// the "=" form, as in --data-dir=-odd-name.
TEST(CommandLineTest, GoodFlags) {
    std::vector<GoodCase> cases = {
        {{}, [](const CommandLine& o) { return !o.headless && !o.frames && o.seed == 1 && o.dataDir.empty(); }},
        {{"--headless", "--frames", "10"}, [](const CommandLine& o) { return o.headless && o.frames == 10; }},
        {{"--frames=0"}, [](const CommandLine& o) { return o.frames == 0; }},
        {{"--frames", "2147483647"}, [](const CommandLine& o) { return o.frames == 2147483647; }},
        {{"--seed", "18446744073709551615"}, [](const CommandLine& o) { return o.seed == 18446744073709551615ull; }},
        {{"--seed", "0"}, [](const CommandLine& o) { return o.seed == 0; }},
        {{"--level", "3", "--data-dir", "/tmp/x y"},
         [](const CommandLine& o) { return o.level == 3 && o.dataDir == "/tmp/x y"; }},
        {{"--input", "in.txt", "--record", "out.txt", "--screenshot", "shot.PNG", "--fps"},
         [](const CommandLine& o) {
             return o.inputFile == "in.txt" && o.recordFile == "out.txt" && o.screenshotFile == "shot.PNG" && o.fps;
         }},
        {{"--check-map", "maps/Level1.tmx", "--level", "1"},
         [](const CommandLine& o) { return o.checkMap == "maps/Level1.tmx" && o.level == 1; }},
        {{"--help"}, [](const CommandLine& o) { return o.help; }},
        {{"-h"}, [](const CommandLine& o) { return o.help; }},
        {{"--version"}, [](const CommandLine& o) { return o.version; }},
        // The later value wins, so `make run ARGS="--frames 10"` overrides its default.
        {{"--headless", "--frames", "600", "--frames", "10"}, [](const CommandLine& o) { return o.frames == 10; }},
        {{"--data-dir=-odd-name"}, [](const CommandLine& o) { return o.dataDir == "-odd-name"; }},
        {{"--map", "mine.tmx"}, [](const CommandLine& o) { return o.mapFile == "mine.tmx" && !o.realSave; }},
        {{"--real-save", "--map", "mine.tmx"}, [](const CommandLine& o) { return o.realSave; }},
        {{"--size", "412x915", "--touch"}, [](const CommandLine& o) { return o.width == 412 && o.height == 915 && o.touch; }},
        {{"--size=2400X1080"}, [](const CommandLine& o) { return o.width == 2400 && o.height == 1080; }},
        {{}, [](const CommandLine& o) { return o.width == 0 && o.height == 0; }},
    };
    for (const GoodCase& c : cases) {
        // The arguments are joined so that a failure names its case; the loop goes on after a
        // failure, so one run reports every broken case.
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        auto r = ParseCommandLine(c.args);
        EXPECT_TRUE(r.ok) << joined << ": " << r.message;
        EXPECT_EQ(r.exitCode, 0) << joined;
        EXPECT_TRUE(c.check(r.options)) << joined;
    }
}

// One refused command line. The mustSay text is looked for anywhere in the message, so an entry
// can pin the whole wording or no more than the flag's name.
struct BadCase {
    std::vector<std::string> args;
    const char* mustSay;
};

// The number cases sit just past the limits or use forms that a lenient conversion would take:
// 2147483648 is one above the largest int, 18446744073709551616 is 2 to the 64th, and "+5", " 5",
// "0x10" and "1e3" must be refused as written. After --frames, "--headless" counts as a missing
// value, but "-1" is taken as the value and then refused, so the message quotes it.
TEST(CommandLineTest, BadFlagsNameTheFlagAndExitWith2) {
    std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"-x"}, "unknown flag -x"},
        {{"--Headless"}, "unknown flag --Headless"},
        {{"--headless", "stray"}, "unexpected argument \"stray\""},
        {{"--frames"}, "--frames needs a value (N)"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames: \"-1\""},
        {{"--frames", "+5"}, "--frames: \"+5\""},
        {{"--frames", "ten"}, "--frames: \"ten\""},
        {{"--frames", "1e3"}, "--frames: \"1e3\""},
        {{"--frames", "0x10"}, "--frames: \"0x10\""},
        {{"--frames", " 5"}, "--frames: \" 5\""},
        {{"--frames", "2147483648"}, "--frames: \"2147483648\" is out of range"},
        {{"--frames="}, "--frames: is empty"},
        {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is out of range"},
        {{"--seed", "-3"}, "--seed"},
        {{"--level", "0"}, "--level: \"0\" is out of range"},
        {{"--level", "10000"}, "--level: \"10000\" is out of range (1 to 9999)"},
        {{"--data-dir"}, "--data-dir needs a value (DIR)"},
        {{"--data-dir", ""}, "--data-dir: is empty"},
        {{"--screenshot", "shot.bmp"}, "--screenshot: \"shot.bmp\" must be a .png file name"},
        {{"--screenshot", ".png"}, "--screenshot"},
        {{"--check-map"}, "--check-map needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--real-save", "--level", "2"}, "--real-save works only with --map"},
        {{"--size", "915"}, "--size: \"915\" is not WIDTHxHEIGHT"},
        {{"--size", "915x"}, "--size: \"915x\": width and height"},
        {{"--size", "0x412"}, "--size: \"0x412\""},
        {{"--size", "915x-412"}, "--size"},
        {{"--size", "99999x412"}, "--size: \"99999x412\""},
        {{"--size"}, "--size needs a value (WxH)"},
    };
    for (const BadCase& c : cases) {
        std::string joined;
        // Brackets make empty arguments and leading spaces visible in a failure: the frames case
        // with a space prints as "[--frames] [ 5]".
        for (auto& a : c.args) joined += "[" + a + "] ";
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok) << joined;
        EXPECT_EQ(r.exitCode, 2) << joined;
        EXPECT_NE(r.message.find(c.mustSay), std::string::npos) << joined << " -> " << r.message;
    }
}

// Flags are looked for together with their value name, "--frames N" and not just "--frames", so
// the help text must keep this spelling. A new flag has to be added to this list by hand to be
// covered.
TEST(CommandLineTest, HelpListsEveryFlag) {
    std::string help = app::HelpText();
    for (const char* flag : {"--headless", "--frames N", "--data-dir DIR", "--seed N", "--level N", "--open-level N", "--input FILE",
                             "--record FILE", "--screenshot FILE.png", "--size WxH", "--touch", "--fps", "--check-map FILE.tmx",
                             "--map FILE.tmx", "--real-save", "--help", "--version"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

// ---- the castlerun program itself ----

// A strict reader for one JSON value; top-level object members are collected as raw text.
class JsonCheck {
public:
    // Keeps a reference, not a copy, so the text must outlive the reader.
    // JsonCheck(LastLine(r.out)).ParseTopObject(members) is fine because a temporary lives until
    // the end of the full expression.
    explicit JsonCheck(const std::string& s) : s_(s) {}
    // Reads the whole text as one object and returns false at the first departure from the
    // grammar. Members read before that stay in the map, a repeated name keeps its last value, and
    // the map is not cleared first, so names from an earlier parse remain unless this text sets
    // them too.
    bool ParseTopObject(std::map<std::string, std::string>& members) {
        Ws();
        if (!Eat('{')) return false;
        Ws();
        if (Eat('}')) return End();
        for (;;) {
            Ws();
            // Must be a fresh string for each member, because String() appends to it.
            std::string key;
            if (!String(&key)) return false;
            Ws();
            if (!Eat(':')) return false;
            Ws();
            // The white space is already skipped and Value() stops right behind the value, so the
            // slice has no blanks around it: from "frames" : 10 , the map gets "10".
            size_t start = i_;
            if (!Value()) return false;
            members[key] = s_.substr(start, i_ - start);
            Ws();
            if (Eat('}')) return End();
            // After a comma the loop asks for another name, so a trailing comma as in {"a":1,}
            // fails at the closing brace.
            if (!Eat(',')) return false;
        }
    }

private:
    // Success needs the end of the text, apart from white space; anything behind the closing
    // brace, such as a second object on the line, makes the parse fail.
    bool End() {
        Ws();
        return i_ == s_.size();
    }
    void Ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Moves past c if it is the next character and otherwise leaves the position alone, so callers
    // can try one character after another. At the end of the text it returns false.
    bool Eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
        return false;
    }
    bool Lit(const char* w) {
        std::string word = w;
        // compare() cuts the range off at the end of the text, so a shortened "tru" is unequal and
        // not read past the end. The position must not lie beyond the end, which Value() has
        // checked before it calls this.
        if (s_.compare(i_, word.size(), word) != 0) return false;
        i_ += word.size();
        return true;
    }
    // Reads a string from its opening quote to its closing one. With a null pointer the text is
    // checked and dropped, which is how names and values inside nested objects are handled.
    bool String(std::string* out) {
        if (!Eat('"')) return false;
        while (i_ < s_.size()) {
            // Goes through unsigned char so that UTF-8 bytes of 0x80 and above are not negative
            // where char is signed; the control character test below would otherwise refuse them.
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            // Raw control characters are not allowed inside a JSON string; they have to be
            // escaped. The map report test depends on this.
            if (c < 0x20) return false;
            if (c == '\\') {
                if (i_ >= s_.size()) return false;
                char e = s_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k)
                        if (i_ >= s_.size() || !isxdigit(static_cast<unsigned char>(s_[i_++]))) return false;
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return false;
                }
                if (out) *out += '?';
            } else if (out) {
                *out += static_cast<char>(c);
            }
        }
        // The text ended before the closing quote.
        return false;
    }
    // Follows the JSON number grammar: optional minus, whole part, optional fraction, optional
    // exponent. A leading plus, ".5" and "1." are refused.
    bool Number() {
        size_t start = i_;
        Eat('-');
        // A zero stands alone as the whole part. For "012" this takes the 0 and returns true with
        // the position at the 1, and the caller then fails because it finds neither a comma nor a
        // closing bracket.
        if (Eat('0')) {
        } else if (i_ < s_.size() && s_[i_] >= '1' && s_[i_] <= '9') {
            while (i_ < s_.size() && isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        } else {
            return false;
        }
        if (Eat('.')) {
            if (i_ >= s_.size() || !isdigit(static_cast<unsigned char>(s_[i_]))) return false;
            while (i_ < s_.size() && isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        }
        if (Eat('e') || Eat('E')) {
            // At most one sign: the minus is tried only when there was no plus, so "1e+-5" fails
            // at the digit check.
            if (!Eat('+')) Eat('-');
            if (i_ >= s_.size() || !isdigit(static_cast<unsigned char>(s_[i_]))) return false;
            while (i_ < s_.size() && isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        }
        return i_ > start;
    }
    // Chooses the kind of value by its first character and calls itself for what is nested inside.
    // What matches no other kind goes to Number(), which refuses it unless it is a number.
    bool Value() {
        Ws();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '"') return String(nullptr);
        if (c == 't') return Lit("true");
        if (c == 'f') return Lit("false");
        if (c == 'n') return Lit("null");
        if (c == '{' || c == '[') {
            // Objects and arrays share the loop; an object additionally needs a name and a colon
            // before each value. The opening bracket decides which closing one is accepted, so [1}
            // fails.
            char close = c == '{' ? '}' : ']';
            ++i_;
            Ws();
            // Empty objects and arrays are accepted here, before the loop, since the loop insists
            // on a value after the opening bracket and after each comma: [] passes and [1,] does
            // not.
            if (Eat(close)) return true;
            for (;;) {
                Ws();
                if (c == '{') {
                    if (!String(nullptr)) return false;
                    Ws();
                    if (!Eat(':')) return false;
                }
                if (!Value()) return false;
                Ws();
                if (Eat(close)) return true;
                if (!Eat(',')) return false;
            }
        }
        return Number();
    }
    const std::string& s_;
    size_t i_ = 0;
};

// Gives each program test a folder of its own for settings, scripts and maps, so that runs do not
// see the player's real progress or what another test left.
class CastlerunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, because mkdtemp fills in the six X's in place.
        char tmpl[] = "/tmp/castle_cli_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    // remove_all deletes links and pipes as such and does not follow them, so a link to a device
    // leaves the device alone.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(CastlerunTest, HeadlessRunEndsWithAJsonStateLine) {
    ProgramRun r = RunCastlerun("--headless --frames 10 --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string last = LastLine(r.out);
    std::map<std::string, std::string> members;
    ASSERT_TRUE(JsonCheck(last).ParseTopObject(members)) << last;
    EXPECT_EQ(members["scene"], "\"Home\"");  // the game opens at home
    EXPECT_EQ(members["frames"], "10");
    EXPECT_TRUE(std::filesystem::exists(dir + "/settings.db"));
    // A first launch, the level pages not yet shown: level 1 is open all the same.
    EXPECT_EQ(members["levels"].rfind("[{\"n\":1,\"unlocked\":true,\"stars\":0},{\"n\":2,\"unlocked\":false", 0), 0u)
        << members["levels"];

    // The same seed gives the same run.
    ProgramRun again = RunCastlerun("--headless --frames 10 --data-dir " + dir);
    // The whole line is compared, so no member may depend on the time or on chance outside the
    // seed. The second run also finds the settings the first one saved, and those must not show in
    // the line either.
    EXPECT_EQ(LastLine(again.out), last);
}

TEST_F(CastlerunTest, ScriptsPressOnScreenButtonsAndTheAgreementIsKept) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // script is complete on disk before the program starts. Each script line begins with the frame
    // number at which it takes effect.
    std::ofstream(dir + "/first.txt") << "3 ui Agree\n5 ui Play\n";
    ProgramRun r = RunCastlerun("--headless --frames 10 --data-dir " + dir + " --input " + dir + "/first.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> members;
    ASSERT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
    EXPECT_EQ(members["page"], "1");
    // rfind with position 0 can match at the very start and nowhere else, so this is a "starts
    // with" test; the levels after the second are left open.
    EXPECT_EQ(members["levels"].rfind("[{\"n\":1,\"unlocked\":true,\"stars\":0},{\"n\":2,\"unlocked\":false", 0), 0u)
        << members["levels"];
    EXPECT_EQ(members["dialog"], "null");

    // The next start has no privacy dialog in the way; a level button starts the level.
    std::ofstream(dir + "/second.txt") << "2 ui Play\n4 ui Level1\n";
    // Runs on the same folder, which is the way the agreement given in the first run reaches this
    // one.
    r = RunCastlerun("--headless --frames 10 --data-dir " + dir + " --input " + dir + "/second.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
    EXPECT_EQ(members["scene"], "\"Game\"");
    // Level 1's clock runs down from the map's own time limit.
    std::map<std::string, std::string> map;
    ProgramRun check = RunCastlerun("--check-map " + std::string(CASTLE_ASSETS_DIR) + "/Resources/Level1.tmx");
    ASSERT_TRUE(JsonCheck(LastLine(check.out)).ParseTopObject(map)) << check.out;
    // The level starts a few frames before the run ends, so less than a second has passed. With a
    // limit of 300 the timer has to begin with "299."; the dot keeps a number such as 2990 from
    // matching.
    const std::string below = std::to_string(std::stoi(map["timeLimit"]) - 1) + ".";
    EXPECT_EQ(members["timer"].substr(0, below.size()), below) << members["timer"];
    EXPECT_EQ(r.err.find("no button"), std::string::npos) << r.err;
}

TEST_F(CastlerunTest, WithoutADisplayTheGameFallsBackToHeadless) {
    // Both display variables are removed for the child, so the outcome does not depend on where
    // the tests run. --headless is left out on purpose: the fallback has to come from the program,
    // and the frame limit must still end the run.
    ProgramRun r = RunCastlerun("--frames 3 --data-dir " + dir, "env -u DISPLAY -u WAYLAND_DISPLAY");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
    std::map<std::string, std::string> members;
    ASSERT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
    EXPECT_EQ(members["frames"], "3");
}

TEST_F(CastlerunTest, BadCommandLineExitsWith2AndSaysWhy) {
    ProgramRun r = RunCastlerun("--headless --frames banana --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--frames"), std::string::npos) << r.err;
    // A refusal goes to stderr alone; a script that reads stdout for the state line gets nothing.
    EXPECT_EQ(r.out, "");
    ProgramRun u = RunCastlerun("--warp 9");
    EXPECT_EQ(u.exitCode, 2);
    EXPECT_NE(u.err.find("unknown flag --warp"), std::string::npos) << u.err;
}

TEST_F(CastlerunTest, MapFlagPlaysAMapFileAndRefusesABadOne) {
    // Three coins on the ground; the character starts above a trap and dies in it once.
    std::string map = game_test::TestMap(40)
                          .Rect("physics", 0, 14, 40, 4)
                          .Rect("trap", 10, 14, 2, 4)
                          .Point("player", 10, 9)
                          .Point("coins", 20, 13)
                          .Point("coins", 21, 13)
                          .Point("coins", 22, 13)
                          .Text();
    // The file is written and closed before the program runs, since buffered text might not be on
    // disk yet.
    std::FILE* f = std::fopen((dir + "/mine.tmx").c_str(), "w");
    std::fputs(map.c_str(), f);
    std::fclose(f);
    ProgramRun r = RunCastlerun("--headless --frames 60 --map " + dir + "/mine.tmx --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> members;
    ASSERT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
    EXPECT_EQ(members["scene"], "\"Game\"");
    // One of three hearts is gone: the character starts at height 9 right above the trap that
    // begins at 14, and 60 frames are enough for the fall. The coins lie ten columns away, so all
    // three are still live and the count is 0.
    EXPECT_EQ(members["hearts"], "2");
    EXPECT_EQ(members["coins"], "0");
    EXPECT_EQ(members["power"], "\"small\"");
    EXPECT_EQ(members["shield"], "0");
    EXPECT_EQ(members["inBonusArea"], "false");
    EXPECT_NE(members["live"].find("\"coinPre\":3"), std::string::npos) << members["live"];

    std::FILE* b = std::fopen((dir + "/bad.tmx").c_str(), "w");
    // The second cell of the layer data is not a number. The error must begin with the file's path
    // and a colon, and no state line may appear on stdout.
    std::fputs("<map width=\"4\"><layer name=\"main\"><data encoding=\"csv\">1,x</data></layer></map>", b);
    std::fclose(b);
    ProgramRun bad = RunCastlerun("--headless --frames 5 --map " + dir + "/bad.tmx --data-dir " + dir);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find(dir + "/bad.tmx:"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
    // The tileset image is looked up beside the map first, then in the game's own folder.
    std::string own = map;
    // 13 is the length of "Tileset_1.png". The generated map has to contain that name, or find()
    // returns npos and replace() throws.
    own.replace(own.find("Tileset_1.png"), 13, "Own_tiles.png");
    std::FILE* o = std::fopen((dir + "/own.tmx").c_str(), "w");
    std::fputs(own.c_str(), o);
    std::fclose(o);
    ProgramRun without = RunCastlerun("--headless --frames 2 --map " + dir + "/own.tmx --data-dir " + dir);
    EXPECT_NE(without.err.find("Own_tiles.png\" not found"), std::string::npos) << without.err;
    std::filesystem::copy_file(std::string(CASTLE_ASSETS_DIR) + "/Maps/Tileset_1.png", dir + "/Own_tiles.png");
    // The same map again, with nothing changed but the image now lying beside it, so the missing
    // warning shows that the map's own folder is searched.
    ProgramRun beside = RunCastlerun("--headless --frames 2 --map " + dir + "/own.tmx --data-dir " + dir);
    ASSERT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_EQ(beside.err.find("not found"), std::string::npos) << beside.err;

    ProgramRun missing = RunCastlerun("--headless --map " + dir + "/none.tmx --data-dir " + dir);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read the map file"), std::string::npos) << missing.err;
}

// A map file being tried out: the player collects three coins and clears it. By default that run
// plays on a copy of the saved progress, which starts from the player's coins and leaves the saved
// ones (and the current level) as they were; with --real-save the clear is saved.
TEST_F(CastlerunTest, APlayedMapFileKeepsItsProgressApartUnlessAskedToSaveIt) {
    std::ofstream(dir + "/try.tmx") << game_test::TestMap(40)
                                           .Ground()
                                           .Point("coins", 4, 13)
                                           .Point("coins", 5, 13)
                                           .Point("coins", 6, 13)
                                           .Point("finish", 9, 13)
                                           .Text();
    // From frame 150 the axis is held to the right until the run ends, which takes the player over
    // the three coins to the finish. The curtains have opened by then.
    std::ofstream(dir + "/right.txt") << "150 Horizontal 1\n";
    // Opens the store anew on every call and closes it on return, so it reads what the finished
    // run left on disk. A key that was not saved reads as 0, as Star2 does after the first run.
    auto saved = [&] {
        auto store = engine::SettingsStore::Open(dir);
        return std::vector<int>{store->GetInt("Coin"), store->GetInt("CurrentLevel"), store->GetInt("Level"),
                                store->GetInt("Star2")};
    };
    {
        // The inner block closes the store before the program opens the same folder.
        auto store = engine::SettingsStore::Open(dir);
        store->SetInt("Coin", 7);
        store->SetInt("CurrentLevel", 1);
        store->SetInt("Level", 2);
    }
    std::string run = "--headless --frames 500 --level 2 --map " + dir + "/try.tmx --input " + dir +
                      "/right.txt --data-dir " + dir;
    ProgramRun r = RunCastlerun(run);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> members;
    ASSERT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
    EXPECT_NE(members["settings"].find("\"Coin\":10"), std::string::npos) << "cleared, with the saved 7 as a start: "
                                                                          << members["settings"];
    // Coins, current level and highest level are as they were set above, and level 2 has no stars,
    // although the state line of the run showed 10 coins.
    EXPECT_EQ(saved(), (std::vector<int>{7, 1, 2, 0}));

    r = RunCastlerun(run + " --real-save");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<int> after = saved();
    // 7 + 3 again and not 13, because the first run's coins were dropped with its copy.
    EXPECT_EQ(after[0], 10);
    EXPECT_EQ(after[1], 3);  // the next level, unlocked by the clear
    EXPECT_EQ(after[2], 3);
    // The number of stars is left open; clearing the level gives at least one.
    EXPECT_GE(after[3], 1);
}

// A scripted run, headless: the player jumps on a walking snail, kicks the sleeping shell back to
// the left, and the shell knocks out the worm coming the other way; the player is not hurt.
TEST_F(CastlerunTest, AScriptedRunStompsAShellAndKicksItIntoAWorm) {
    std::string map = game_test::TestMap(40)
                          .Rect("physics", 0, 14, 40, 4)
                          .Point("player", 6, 13)
                          .Point("enemies", 16, 13, {"snail"})  // walks to about 13.5 during the intro
                          .Point("enemies", 0, 13, {"worm"})    // and the worm to about 1
                          .Text();
    std::ofstream(dir + "/shell.tmx") << map;
    // The curtains open after 120 frames; the player waits for them. The jump comes down on the
    // shell (it pulls in), the bounce lands him just right of it, and walking left into it kicks it
    // off towards the worm.
    std::ofstream(dir + "/shell.txt") << "122 Horizontal 1\n140 Jump 1\n152 Jump 0\n170 Horizontal 0\n"
                                         "199 Horizontal -1\n210 Horizontal 0\n271 Horizontal -1\n281 Horizontal 0\n";
    // The script is tied to frame numbers, so it fits the present speeds of player, snail and
    // shell. A change to walking, jumping or the length of the intro shifts the meetings, and the
    // frames in the script then have to be found again.
    ProgramRun r = RunCastlerun("--headless --frames 420 --map " + dir + "/shell.tmx --data-dir " + dir +
                                " --input " + dir + "/shell.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> members;
    ASSERT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
    // Raw text of the whole enemies array. The searches depend on the member order and on there
    // being no spaces, as in "health":1,"alive":false. The enemy placed as "worm" in the map is
    // listed with the kind beetlePre.
    const std::string& enemies = members["enemies"];
    EXPECT_NE(enemies.find("\"kind\":\"snailPre\""), std::string::npos) << enemies;
    EXPECT_NE(enemies.find("\"state\":\"DASHING\""), std::string::npos) << enemies;
    EXPECT_NE(enemies.find("\"kind\":\"beetlePre\""), std::string::npos) << enemies;
    EXPECT_NE(enemies.find("\"health\":1,\"alive\":false"), std::string::npos) << "the worm" << enemies;
    EXPECT_EQ(members["hearts"], "3");
}

TEST_F(CastlerunTest, VersionAndHelp) {
    ProgramRun v = RunCastlerun("--version");
    EXPECT_EQ(v.exitCode, 0);
    // The output is compared exactly, line end included, so nothing else may be printed with
    // --version.
    EXPECT_EQ(v.out, std::string("castlerun ") + CASTLE_VERSION + "\n");
    ProgramRun h = RunCastlerun("--help");
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.out.find("--check-map FILE.tmx"), std::string::npos);
}

TEST_F(CastlerunTest, DamagedSettingsFileDoesNotStopTheGame) {
    { FILE* f = fopen((dir + "/settings.db").c_str(), "w"); fputs("definitely not sqlite, but long enough to look like a file", f); fclose(f); }
    ProgramRun r = RunCastlerun("--headless --frames 2 --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The damaged file is set aside under another name and the run goes on; the loss is reported
    // on stderr while the exit code stays 0.
    EXPECT_NE(r.err.find("moved it to"), std::string::npos) << r.err;
    std::map<std::string, std::string> members;
    EXPECT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
}

TEST_F(CastlerunTest, FilesOfTheWrongKindAreRefusedWithoutHangingOrEchoing) {
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A refused path gives 2 where it is a script or an output and 1 where it is a map to check.
    // The entries with 0 are special files that must be accepted: an input pipe nobody writes to
    // and /dev/null as the record.
    struct Case {
        std::string args;
        int exitCode;
        std::string says;
    } cases[] = {
        {"--input " + dir, 2, "is a folder"},
        {"--input /dev/zero", 2, "is a device"},
        {"--input " + fifo, 0, ""},  // no writer: an empty script, at once
        {"--check-map " + dir, 1, "is a folder"},
        {"--check-map /dev/zero", 1, "is a device"},
        // outputs: a FIFO nobody reads would hold the run for ever
        {"--record " + fifo, 2, "--record: " + fifo + " is a pipe (FIFO), not a file"},
        {"--screenshot " + dir + "/pipe.png", 2, "--screenshot: " + dir + "/pipe.png is a pipe (FIFO)"},
        {"--record " + dir, 2, "is a folder"},
        {"--record /dev/null", 0, ""},
    };
    // The table above holds just the path; the pipe itself has to exist before the loop runs the
    // program.
    ASSERT_EQ(mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
    for (const Case& c : cases) {
        // a run that hangs is stopped and fails
        ProgramRun r = RunCastlerun("--headless --frames 2 --data-dir " + dir + " " + c.args, "timeout 60");
        // timeout ends a hanging run with 124, a code that no case expects, so a hang shows up
        // here.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        // A map check that refuses its file must still print a well-formed JSON report, so tools
        // that read stdout can parse it in either case.
        if (c.args.rfind("--check-map", 0) == 0) {
            std::map<std::string, std::string> members;
            EXPECT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
        }
    }
}

TEST_F(CastlerunTest, AMapFromAPipeIsReadOnceAndPlayed) {
    // fd 3 is the read end of a pipe that cat fills with level 1's map, then closes
    std::string map = std::string(CASTLE_SOURCE_DIR) + "/assets/Resources/Level1.tmx";
    // The second argument is put in front of the command, which makes a shell pipeline with the
    // program at its end. Its stdin is then the pipe, and 3<&0 copies that to descriptor 3, where
    // /dev/fd/3 finds it.
    ProgramRun r = RunCastlerun("--headless --frames 2 --data-dir " + dir + " --map /dev/fd/3 3<&0", "cat " + map + " |");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // the level is built from what the checker read, not from a second read that finds the pipe empty
    EXPECT_NE(LastLine(r.out).find("\"coinPre\":"), std::string::npos) << LastLine(r.out);
    EXPECT_EQ(r.err.find("no map text"), std::string::npos) << r.err;
}

TEST_F(CastlerunTest, AFailedWriteIsAFailedRun) {
    // /dev/full can be opened, but writing to it fails as on a full disk, so the program has to
    // notice the failed write and not just a failed open. The loop variable is a copy, which lets
    // the body replace it.
    for (std::string args : {"--screenshot /dev/full.png", "--record /dev/full"}) {
        // /dev/full.png does not exist and cannot be made in /dev by a test, so use the device itself
        if (args.find(".png") != std::string::npos) {
            // --screenshot accepts nothing but names ending in .png, so the device is reached
            // through a link with such a name.
            std::string link = dir + "/full.png";
            ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
            args = "--screenshot " + link;
        }
        ProgramRun r = RunCastlerun("--headless --frames 30 --data-dir " + dir + " " + args);
        EXPECT_EQ(r.exitCode, 1) << args << "\n" << r.err;
    }
}

TEST_F(CastlerunTest, ALevelWithoutAMapIsRefusedAndNotStored) {
    // 42 lies within the 1 to 9999 the parser accepts, so the refusal comes later, when no map is
    // found, and gives 1 instead of 2.
    ProgramRun r = RunCastlerun("--headless --frames 2 --level 42 --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no map for level 42"), std::string::npos) << r.err;
    auto store = engine::SettingsStore::Open(dir);
    // A level number stored here would be the current level at the next start, although it cannot
    // be played.
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
}

// The page's ?level= opens a level only as the level pages would; anything else opens at home with
// a line saying why, and stores nothing.
TEST_F(CastlerunTest, AnOpenedLevelMustBeThereAndUnlockedElseHomeWithANotice) {
    // A null notice means the level opens normally. Unlike --level, --open-level lets 0 through
    // the parser and ends with exit code 0 in every case, since opening at home is a valid
    // outcome.
    struct Case {
        const char* level;
        const char* scene;
        const char* notice;
    } cases[] = {
        {"1", "\"Game\"", nullptr},
        {"2", "\"Home\"", "Level 2 is still locked"},
        {"99", "\"Home\"", "There is no level 99"},
        {"0", "\"Home\"", "There is no level 0"},
    };
    for (const Case& c : cases) {
        // Each case starts as a first launch. Without this, whatever the run of level 1 saved
        // could unlock a level or leave a CurrentLevel that the later cases check for.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ProgramRun r = RunCastlerun(std::string("--headless --frames 2 --open-level ") + c.level + " --data-dir " + dir);
        EXPECT_EQ(r.exitCode, 0) << c.level << r.err;
        std::map<std::string, std::string> members;
        ASSERT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
        EXPECT_EQ(members["scene"], c.scene) << c.level;
        if (c.notice) {
            EXPECT_NE(r.err.find(c.notice), std::string::npos) << c.level << r.err;
            EXPECT_FALSE(engine::SettingsStore::Open(dir)->HasKey("CurrentLevel")) << c.level;
        }
    }
}

TEST_F(CastlerunTest, AnObjectFarOutsideTheMapIsRefusedByTheCheckAndByPlay) {
    std::string map = dir + "/Level1.tmx";
    int line = 1;
    {
        std::ifstream in(std::string(CASTLE_SOURCE_DIR) + "/assets/Resources/Level1.tmx");
        std::stringstream text;
        text << in.rdbuf();
        std::string t = text.str();
        // Three searches, innermost first: the group's name, the next <object behind it, then that
        // object's y. Starting behind the name skips the <objectgroup tag, which also begins with
        // "<object". If one search fails, npos is passed on and the assertion below catches it.
        size_t at = t.find(" y=\"", t.find("<object", t.find("name=\"player\"")));
        ASSERT_NE(at, std::string::npos);
        // at + 4 is the first character of the value, as the searched text has four characters;
        // the length reaches to the closing quote. The new value is the smallest 32-bit int, so it
        // can still be read as a number and has to be refused for its position.
        t.replace(at + 4, t.find('"', at + 4) - at - 4, "-2147483648");
        for (size_t i = 0; i < at; ++i) line += t[i] == '\n';
        std::ofstream(map) << t;
    }
    // The check and the game must give the same exit code and the same message for this map.
    for (std::string args : {"--check-map " + map, "--headless --frames 2 --data-dir " + dir + " --map " + map}) {
        ProgramRun r = RunCastlerun(args);
        EXPECT_EQ(r.exitCode, 1) << args << "\n" << r.err;
        EXPECT_NE(r.err.find("Level1.tmx:" + std::to_string(line) + ": <object> in group \"player\" lies far outside"),
                  std::string::npos)
            << args << "\n" << r.err;
    }
}

TEST_F(CastlerunTest, MapCheckReportsQuoteOnlyPrintableText) {
    std::string map = dir + "/Level1.tmx";
    {
        std::ifstream in(std::string(CASTLE_SOURCE_DIR) + "/assets/Resources/Level1.tmx");
        std::stringstream text;
        text << in.rdbuf();
        std::string t = text.str();
        size_t at = t.find(" x=\"", t.find("name=\"coins\""));
        ASSERT_NE(at, std::string::npos);
        // Inserted in front of the existing digits, so the value starts like a number and then
        // breaks off; the error has to quote it.
        t.insert(at + 4, "7\xC3\xA9\x01");  // a letter and a control byte where a number belongs
        std::ofstream(map) << t;
    }
    ProgramRun r = RunCastlerun("--check-map " + map);
    EXPECT_EQ(r.exitCode, 1);
    std::map<std::string, std::string> members;
    // The strict reader refuses raw control characters in strings, so a parse that succeeds also
    // shows that the 0x01 byte was not copied into the report as it stands.
    EXPECT_TRUE(JsonCheck(LastLine(r.out)).ParseTopObject(members)) << r.out;
    EXPECT_EQ(r.err.find('\x01'), std::string::npos) << r.err;
}

}  // namespace
