/*
 * Checks how settings are parsed from INI text, layered from built-in defaults, a shipped file and
 * a user's file, and written back when an option changes. The tests feed text or files to a
 * Config, then compare three things: the count or flag returned, the messages kept on the object,
 * and the values read afterwards. A refused value must leave the earlier layer's value standing,
 * so many tests check the defaults after an error. The fixture collects log output for the whole
 * test and removes the temporary folder it was asked for. File tests use real folders under /tmp,
 * since file types, links and permissions are part of what is checked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/Config.h"
#include "platform/ui/WebPage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// These must agree with both the shipped file and the built-in defaults. Other tests use them to
// recognise that a rejected value fell back, so their own inputs must differ from these strings.
const std::string kBanner = "castlerun-house-banner";
const std::string kInterstitial = "castlerun-house-interstitial";
const std::string kOptOut = "https://castlerun.example/privacy-opt-out";

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetSink hands back the sink it replaces, which is kept for TearDown. The lambda holds
        // this, so it must not stay installed once the fixture is gone. The level is dropped;
        // tests search the text only.
        oldSink = Log::SetSink([this](LogLevel, const std::string& m) { logged += m + "\n"; });
    }
    void TearDown() override {
        Log::SetSink(oldSink);
        // An empty path means MakeDir was not used. A folder the test has already deleted does no
        // harm here, because remove_all on a missing path just removes nothing.
        if (!dir.empty()) fs::remove_all(dir);
    }
    // A data folder of the test's own.
    fs::path MakeDir() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and holds
        // the real folder name afterwards. The check is an EXPECT because a fatal ASSERT cannot be
        // used in a function that returns a value.
        char tmpl[] = "/tmp/castle_config_XXXXXX";
        EXPECT_NE(mkdtemp(tmpl), nullptr);
        return dir = tmpl;
    }
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // directory_iterator gives entries in no specified order, so they are sorted to make whole
        // listings comparable. Callers must sort their expected lists too.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string logged;
    Log::Sink oldSink;
    fs::path dir;
};

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, so a missing
// file and an empty one look the same to the caller.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ConfigTest, ShippedFileIsCleanAndMatchesTheBuiltInDefaults) {
    Config shipped = Config::ForGame();
    ASSERT_TRUE(shipped.LoadFile(std::string(CASTLE_SOURCE_DIR) + "/assets/config/castlerun.ini", true));
    EXPECT_TRUE(shipped.messages().empty()) << logged;
    Config builtIn = Config::ForGame();
    // Comparing the two configurations catches an edit made to only one of them; the constants
    // checked below then pin the shared value.
    for (auto [section, key] : std::vector<std::pair<const char*, const char*>>{
             {"ads", "banner"}, {"ads", "interstitial"}, {"ads", "rewarded"}, {"privacy", "opt_out_url"}})
        EXPECT_EQ(shipped.GetString(section, key), builtIn.GetString(section, key)) << key;
    EXPECT_EQ(shipped.bannerAdUnitId(), kBanner);
    EXPECT_EQ(shipped.interstitialAdUnitId(), kInterstitial);
    EXPECT_EQ(shipped.rewardedAdUnitId(), "");
    EXPECT_EQ(shipped.optOutPageUrl(), kOptOut);
}

TEST_F(ConfigTest, WellFormedTextWithCommentsSpacesBomAndCrlf) {
    Config c = Config::ForGame();
    // The byte order mark sits directly before a comment sign, so the first line is only
    // recognised as a comment if the mark is skipped. In the last line the # belongs to the
    // address and must survive, as must the upper-case scheme.
    std::string text =
        "\xEF\xBB\xBF# settings\r\n"
        "; another comment\r\n"
        "\r\n"
        "  [ ads ]  \r\n"
        "\tbanner=house-unit-1/2\r\n"
        "interstitial   =   house-unit-3/4   \r\n"
        "rewarded =\r\n"
        "[privacy]\r\n"
        "opt_out_url = HTTP://example.org/opt-out?x=1#top";  // no final newline
    // LoadText returns the number of problems found, so 0 means that all lines were accepted.
    EXPECT_EQ(c.LoadText(text, "test.ini"), 0) << logged;
    EXPECT_EQ(c.bannerAdUnitId(), "house-unit-1/2");
    EXPECT_EQ(c.interstitialAdUnitId(), "house-unit-3/4");
    EXPECT_EQ(c.rewardedAdUnitId(), "");  // may be empty: no rewarded videos
    EXPECT_EQ(c.optOutPageUrl(), "HTTP://example.org/opt-out?x=1#top");
}

// One faulty text and what its first message must contain. For section errors, and for a line with
// an empty key, the key field holds the section text instead.
struct BadCase {
    const char* text;
    int line;
    const char* key;      // what the message must name
    const char* problem;  // and why
};

TEST_F(ConfigTest, BadLinesNameFileLineAndKeyAndKeepTheDefault) {
    std::vector<BadCase> cases = {
        {"[ads]\nbannr = house-unit-1/1", 2, "bannr", "unknown key"},
        {"banner = house-unit-1/1", 1, "banner", "unknown key"},  // before any section
        {"[ads]\nbanner house-unit-1/1", 2, "banner", "missing '='"},
        {"[ads]\nbanner = house-unit-1/1\n# c\nbanner = house-unit-2/2", 4, "banner", "duplicate key (first on line 2)"},
        {"[ads\nbanner = house-unit-1/1", 1, "[ads", "malformed section"},
        {"[]\nbanner = house-unit-1/1", 1, "[]", "malformed section"},
        {"[a d s]\nbanner = house-unit-1/1", 1, "[a d s]", "malformed section"},
        {"[adverts]\nbanner = house-unit-1/1", 1, "[adverts]", "unknown section"},
        {"[ads]\nban ner = x", 2, "ban ner", "malformed key"},
        {"[ads]\n= x", 2, "[ads]", "malformed key"},
        {"[ads]\nbanner = ca-app\x01-pub", 2, "banner", "control character"},
        {"[privacy]\nopt_out_url = ftp://example.org/", 2, "opt_out_url", "not an http:// or https:// address"},
        {"[privacy]\nopt_out_url = javascript:alert(1)", 2, "opt_out_url", "not an http:// or https:// address"},
        {"[privacy]\nopt_out_url = example.org/opt-out", 2, "opt_out_url", "not an http:// or https:// address"},
        {"[privacy]\nopt_out_url = https://", 2, "opt_out_url", "no host"},
        {"[privacy]\nopt_out_url = https:///path", 2, "opt_out_url", "no host"},
        {"[privacy]\nopt_out_url = https://exa mple.org", 2, "opt_out_url", "space"},
        {"[privacy]\nopt_out_url =", 2, "opt_out_url", "empty value"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        logged.clear();
        Config config = Config::ForGame();
        EXPECT_GE(config.LoadText(c.text, "/data/castlerun.ini"), 1);
        ASSERT_FALSE(config.messages().empty());
        // Only the first message is examined. A row may produce more, but the one described has to
        // come first.
        const std::string& m = config.messages().front();
        EXPECT_NE(m.find("/data/castlerun.ini:" + std::to_string(c.line) + ":"), std::string::npos) << m;
        EXPECT_NE(m.find(c.key), std::string::npos) << m;
        EXPECT_NE(m.find(c.problem), std::string::npos) << m;
        EXPECT_NE(logged.find(m), std::string::npos);  // it was logged as well
        // Checked for all rows, which settles two less obvious cases: a key under a rejected
        // section header is not applied, and with a duplicate key neither value wins, not even the
        // first.
        EXPECT_EQ(config.bannerAdUnitId(), kBanner);
        EXPECT_EQ(config.optOutPageUrl(), kOptOut);
    }
}

TEST_F(ConfigTest, GoodKeysAroundABadOneStillApply) {
    Config c = Config::ForGame();
    EXPECT_EQ(c.LoadText("[ads]\nbanner = house-unit-9/9\nnonsense\ninterstitial = house-unit-8/8\n"
                         "[privacy]\nopt_out_url = gopher://x\n",
                         "f.ini"),
              2);
    EXPECT_EQ(c.bannerAdUnitId(), "house-unit-9/9");
    EXPECT_EQ(c.interstitialAdUnitId(), "house-unit-8/8");
    EXPECT_EQ(c.optOutPageUrl(), kOptOut);
}

TEST_F(ConfigTest, UserFileOverridesSingleKeysAndABadOneKeepsTheShippedValue) {
    char tmpl[] = "/tmp/castle_config_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // This local hides the fixture's member of the same name, so TearDown does not know the folder
    // and the test removes it itself at the end.
    fs::path dir = tmpl;
    {
        std::ofstream(dir / "castlerun.ini") << "[ads]\nbanner = house-unit-5/5\n[privacy]\nopt_out_url = mailto:me\n";
    }
    Config c = Config::LoadForGame(std::string(CASTLE_SOURCE_DIR) + "/assets", dir.string());
    EXPECT_EQ(c.bannerAdUnitId(), "house-unit-5/5");
    EXPECT_EQ(c.interstitialAdUnitId(), kInterstitial);
    EXPECT_EQ(c.optOutPageUrl(), kOptOut);
    ASSERT_EQ(c.messages().size(), 1u) << logged;
    EXPECT_NE(c.messages()[0].find((dir / "castlerun.ini").string() + ":4:"), std::string::npos);
    // Both files count as sources, although one key of the user's file was refused.
    EXPECT_EQ(c.sources().size(), 2u);

    // No user file: nothing to report. A folder in its place: reported, ignored.
    fs::remove(dir / "castlerun.ini");
    EXPECT_TRUE(Config::LoadForGame(std::string(CASTLE_SOURCE_DIR) + "/assets", dir.string()).messages().empty());
    fs::create_directory(dir / "castlerun.ini");
    Config d = Config::LoadForGame(std::string(CASTLE_SOURCE_DIR) + "/assets", dir.string());
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_NE(d.messages()[0].find("not a regular file"), std::string::npos);
    EXPECT_EQ(d.bannerAdUnitId(), kBanner);
    fs::remove_all(dir);
}

TEST_F(ConfigTest, MissingShippedFileFallsBackToBuiltInDefaults) {
    Config c = Config::LoadForGame("/nonexistent/assets", "");
    // Exactly one message: the missing shipped file is reported, while the empty user folder adds
    // nothing.
    ASSERT_EQ(c.messages().size(), 1u);
    EXPECT_NE(c.messages()[0].find("/nonexistent/assets/config/castlerun.ini"), std::string::npos);
    EXPECT_EQ(c.bannerAdUnitId(), kBanner);
}

TEST_F(ConfigTest, AnInstalledConfigurationUninstallsItselfWhenItGoes) {
    {
        Config mine = Config::ForGame();
        ASSERT_EQ(mine.LoadText("[ads]\nbanner = mine\n", "test.ini"), 0);
        // The address of a local is installed, so the object's lifetime decides how long the
        // instance is valid.
        Config::SetInstance(&mine);
        EXPECT_EQ(Config::Instance().bannerAdUnitId(), "mine");
    }
    // Gone without an explicit reset (an early return): the built-in defaults, not a dangling one.
    EXPECT_EQ(Config::Instance().bannerAdUnitId(), kBanner);
}

TEST_F(ConfigTest, TypedValuesOfOtherKinds) {
    // A schema given by hand, separate from the game's own, with the defaults written as text and
    // read back by type.
    Config c({{"game", "lives", ConfigType::Int, true, "3"}, {"game", "music", ConfigType::Bool, true, "on"}});
    EXPECT_EQ(c.GetInt("game", "lives"), 3);
    EXPECT_TRUE(c.GetBool("game", "music"));
    // 99999999999 is beyond a 32-bit int, whose largest value is 2147483647. It must be refused,
    // not wrapped or clamped, so lives remains 3.
    EXPECT_EQ(c.LoadText("[game]\nlives = 99999999999\nmusic = perhaps\n", "g.ini"), 2);
    EXPECT_EQ(c.GetInt("game", "lives"), 3);
    EXPECT_EQ(c.LoadText("[game]\nlives = -2\nmusic = No\n", "g.ini"), 0);
    EXPECT_EQ(c.GetInt("game", "lives"), -2);
    EXPECT_FALSE(c.GetBool("game", "music"));
}

// An option changed while the user's file cannot be read: the change holds for the run and the
// file, with its keys and comments, is left exactly as it was.
TEST_F(ConfigTest, AnOptionChangeLeavesAUserFileItCannotReadAsItIs) {
    const std::string mine = "# my settings\n[privacy]\nopt_out_url = https://example.org/mine\n[keys]\nfire = C\n";
    // The lambdas below capture nothing, which is what lets them convert to this plain function
    // pointer. The last field is the reason expected in the log.
    struct Case {
        const char* name;
        void (*make)(const fs::path& file, const std::string& text);
        const char* why;
    };
    // The first case writes valid settings and then a comment with kMaxBytes characters, so size
    // alone makes the file unreadable.
    std::vector<Case> cases = {
        {"larger than the size cap",
         [](const fs::path& file, const std::string& text) {
             std::ofstream(file) << text << "# " << std::string(Config::kMaxBytes, 'x') << "\n";
         },
         "larger than"},
        {"a folder", [](const fs::path& file, const std::string&) { fs::create_directory(file); }, "not a regular file"},
        {"a pipe", [](const fs::path& file, const std::string&) { mkfifo(file.c_str(), 0644); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDir();
        fs::path file = dir / "castlerun.ini";
        c.make(file, mine);
        // Opening a pipe for reading would block with no writer at the other end, so only a
        // regular file's content is read.
        std::string before = fs::is_regular_file(file) ? Read(file) : "";
        auto type = fs::symlink_status(file).type();
        Config config = Config::LoadForGame(std::string(CASTLE_SOURCE_DIR) + "/assets", dir.string());
        // Loading has already reported the unreadable file. Clearing here makes the checks below
        // see only what SetUserValue logs.
        logged.clear();
        // False means the change was not saved, not that it was ignored: the value is in effect on
        // the next line.
        EXPECT_FALSE(config.SetUserValue("display", "fullscreen", "true"));
        EXPECT_TRUE(config.GetBool("display", "fullscreen")) << "the change holds for the run";
        EXPECT_EQ(fs::symlink_status(file).type(), type);
        if (type == fs::file_type::regular) {
            // A plain comparison keeps a failure from printing the whole oversized text.
            EXPECT_TRUE(Read(file) == before) << "the file is left as it was";
        }
        EXPECT_EQ(Listing(), std::vector<std::string>{"castlerun.ini"});
        EXPECT_NE(logged.find(file.string() + " cannot be read"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.why), std::string::npos) << logged;
        EXPECT_NE(logged.find("holds for this run only"), std::string::npos) << logged;
        // The next round's MakeDir overwrites dir, and TearDown would then know only the last
        // folder.
        fs::remove_all(dir);
    }
}

// The new text goes into a file created for it under a name of its own, then takes the old one's
// place: whatever stands at a temporary-looking name (a link to another file, a stray file) is
// neither followed nor overwritten, and the user's permissions on his file stay.
TEST_F(ConfigTest, AnOptionChangeWritesThroughAFileOfItsOwn) {
    MakeDir();
    std::ofstream(dir / "victim") << "not yours\n";
    // Links are laid at names built from this process's id and the numbers 1 to 8, all leading to
    // victim. A write that followed one of them would show up as changed text there.
    std::vector<std::string> planted = {"castlerun.ini.new"};
    for (int n = 1; n <= 8; ++n) planted.push_back("castlerun.ini.new-" + std::to_string(getpid()) + "-" + std::to_string(n));
    for (const std::string& name : planted) fs::create_symlink(dir / "victim", dir / name);
    std::ofstream(dir / "castlerun.ini.new-0") << "stray\n";
    // Taken before the user's file exists, which is why that name is added to the list further
    // down.
    std::vector<std::string> before = Listing();

    Config config = Config::LoadForGame(std::string(CASTLE_SOURCE_DIR) + "/assets", dir.string());
    ASSERT_TRUE(config.SetUserValue("display", "fullscreen", "true")) << logged;  // no user file yet
    EXPECT_EQ(Read(dir / "castlerun.ini"), "[display]\nfullscreen = true\n");
    // Set between the two changes, so the second one, which replaces the file, has to carry the
    // mode over.
    chmod((dir / "castlerun.ini").c_str(), 0600);
    ASSERT_TRUE(config.SetUserValue("keys", "jump", "J")) << logged;
    EXPECT_EQ(Read(dir / "castlerun.ini"), "[display]\nfullscreen = true\n[keys]\njump = J\n");
    struct stat st {};
    ASSERT_EQ(stat((dir / "castlerun.ini").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(Read(dir / "victim"), "not yours\n");
    EXPECT_EQ(Read(dir / "castlerun.ini.new-0"), "stray\n");
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    before.push_back("castlerun.ini");
    std::sort(before.begin(), before.end());
    EXPECT_EQ(Listing(), before) << "nothing left behind";
}

// An address too long for a browser or the system's opener is refused where it is read and where
// it would be opened, with its length in the message.
TEST_F(ConfigTest, OverLongAddressesAreRefusedWithAMessage) {
    const std::string head = "https://example.org/";
    // The longest length allowed, one more, and 1048576. The braces need a single type, hence
    // size_t{1} instead of a plain 1.
    for (size_t length : {Config::kMaxUrlBytes, Config::kMaxUrlBytes + 1, size_t{1} << 20}) {
        SCOPED_TRACE(length);
        // The head is 20 characters, and the padding fills the rest so that the whole address has
        // exactly the wanted length.
        std::string url = head + std::string(length - head.size(), 'a');
        bool ok = length <= Config::kMaxUrlBytes;
        std::string why;
        EXPECT_EQ(IsWebAddress(url, why), ok);
        Config config = Config::ForGame();
        EXPECT_EQ(config.LoadText("[privacy]\nopt_out_url = " + url + "\n", "/data/castlerun.ini"), ok ? 0 : 1);
        EXPECT_EQ(config.optOutPageUrl() == url, ok);
        // An accepted address stops here, so the test does not open a real page.
        if (ok) continue;
        EXPECT_FALSE(OpenWebPage(url));
        ASSERT_EQ(config.messages().size(), 1u);
        const std::string& m = config.messages()[0];
        EXPECT_NE(m.find("/data/castlerun.ini:2: [privacy] opt_out_url: "), std::string::npos) << m;
        EXPECT_NE(m.find(std::to_string(length) + " characters long"), std::string::npos) << m;
        EXPECT_LT(m.size(), 300u) << "the message quotes the address cut short";
        // Setting the option directly must apply the same limit as loading it, and the default
        // must still be in place afterwards.
        EXPECT_FALSE(config.SetUserValue("privacy", "opt_out_url", url));
        EXPECT_EQ(config.optOutPageUrl(), kOptOut);
    }
}

}  // namespace
