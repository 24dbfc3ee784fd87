/*
 * Checks how the game's ini settings are read: which text is accepted, how a bad line is reported,
 * and how the built-in defaults, the shipped file and a user's file combine. A Config starts from
 * a table of known keys with defaults, and LoadText or LoadFile lays the accepted values on top.
 * LoadForGame does this for the shipped file and then the user's. A refused line leaves the
 * earlier value in force and is reported both in messages() and in the log, which the fixture
 * gathers so that tests can compare the two.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/settings/Config.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Written out here instead of taken from Config, so that the shipped file and the built-in
// defaults are both held to a third copy; changing a default means changing all three.
const std::string kBanner = "castlerun-house-banner";
const std::string kInterstitial = "castlerun-house-interstitial";
const std::string kOptOut = "https://castlerun.example/privacy-opt-out";

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink writes into this fixture, so TearDown must put the old one back before the
        // fixture goes.
        oldSink = Log::SetSink([this](LogLevel, const std::string& m) { logged += m + "\n"; });
    }
    void TearDown() override { Log::SetSink(oldSink); }
    std::string logged;
    Log::Sink oldSink;
};

TEST_F(ConfigTest, ShippedFileIsCleanAndMatchesTheBuiltInDefaults) {
    Config shipped = Config::ForGame();
    ASSERT_TRUE(shipped.LoadFile(std::string(CASTLE_SOURCE_DIR) + "/assets/config/castlerun.ini", true));
    EXPECT_TRUE(shipped.messages().empty()) << logged;
    Config builtIn = Config::ForGame();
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
    // Only the first '=' splits a line and a '#' inside a value is kept, as the address ending in
    // ?x=1#top shows. Spaces around section, key and value, the byte order mark and the carriage
    // returns are dropped. The scheme is accepted in capitals and left as written.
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
    EXPECT_EQ(c.LoadText(text, "test.ini"), 0) << logged;
    EXPECT_EQ(c.bannerAdUnitId(), "house-unit-1/2");
    EXPECT_EQ(c.interstitialAdUnitId(), "house-unit-3/4");
    EXPECT_EQ(c.rewardedAdUnitId(), "");  // may be empty: no rewarded videos
    EXPECT_EQ(c.optOutPageUrl(), "HTTP://example.org/opt-out?x=1#top");
}

struct BadCase {
    const char* text;
    // Counted from 1, comments and section lines included.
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
        // At least one, not exactly one: after a broken section line, the key below it may be
        // refused too. Only the first message is checked.
        EXPECT_GE(config.LoadText(c.text, "/data/castlerun.ini"), 1);
        ASSERT_FALSE(config.messages().empty());
        const std::string& m = config.messages().front();
        EXPECT_NE(m.find("/data/castlerun.ini:" + std::to_string(c.line) + ":"), std::string::npos) << m;
        EXPECT_NE(m.find(c.key), std::string::npos) << m;
        EXPECT_NE(m.find(c.problem), std::string::npos) << m;
        EXPECT_NE(logged.find(m), std::string::npos);  // it was logged as well
        // Holds for the duplicate as well: the second line doesn't win and the first value is
        // dropped too, leaving the default. A key under a broken or unknown section changes
        // nothing either.
        EXPECT_EQ(config.bannerAdUnitId(), kBanner);
        EXPECT_EQ(config.optOutPageUrl(), kOptOut);
    }
}

TEST_F(ConfigTest, GoodKeysAroundABadOneStillApply) {
    Config c = Config::ForGame();
    // The count is of refused lines, here the bare word and the gopher address. The bad line
    // doesn't end its section, so the interstitial key after it still belongs to [ads].
    EXPECT_EQ(c.LoadText("[ads]\nbanner = house-unit-9/9\nnonsense\ninterstitial = house-unit-8/8\n"
                         "[privacy]\nopt_out_url = gopher://x\n",
                         "f.ini"),
              2);
    EXPECT_EQ(c.bannerAdUnitId(), "house-unit-9/9");
    EXPECT_EQ(c.interstitialAdUnitId(), "house-unit-8/8");
    EXPECT_EQ(c.optOutPageUrl(), kOptOut);
}

TEST_F(ConfigTest, UserFileOverridesSingleKeysAndABadOneKeepsTheShippedValue) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/castle_config_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    fs::path dir = tmpl;
    {
        // The temporary stream is closed at the end of the statement, so the text is written out
        // before LoadForGame reads it.
        std::ofstream(dir / "castlerun.ini") << "[ads]\nbanner = house-unit-5/5\n[privacy]\nopt_out_url = mailto:me\n";
    }
    Config c = Config::LoadForGame(std::string(CASTLE_SOURCE_DIR) + "/assets", dir.string());
    EXPECT_EQ(c.bannerAdUnitId(), "house-unit-5/5");
    EXPECT_EQ(c.interstitialAdUnitId(), kInterstitial);
    EXPECT_EQ(c.optOutPageUrl(), kOptOut);
    ASSERT_EQ(c.messages().size(), 1u) << logged;
    EXPECT_NE(c.messages()[0].find((dir / "castlerun.ini").string() + ":4:"), std::string::npos);
    // A file with a refused line still counts as a source: the shipped one and the user's make 2.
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
    ASSERT_EQ(c.messages().size(), 1u);
    EXPECT_NE(c.messages()[0].find("/nonexistent/assets/config/castlerun.ini"), std::string::npos);
    EXPECT_EQ(c.bannerAdUnitId(), kBanner);
}

TEST_F(ConfigTest, AnInstalledConfigurationUninstallsItselfWhenItGoes) {
    {
        Config mine = Config::ForGame();
        ASSERT_EQ(mine.LoadText("[ads]\nbanner = mine\n", "test.ini"), 0);
        // The block ends while this object is still installed, so its destructor has to take it
        // out.
        Config::SetInstance(&mine);
        EXPECT_EQ(Config::Instance().bannerAdUnitId(), "mine");
    }
    // Gone without an explicit reset (an early return): the built-in defaults, not a dangling one.
    EXPECT_EQ(Config::Instance().bannerAdUnitId(), kBanner);
}

TEST_F(ConfigTest, TypedValuesOfOtherKinds) {
    Config c({{"game", "lives", ConfigType::Int, true, "3"}, {"game", "music", ConfigType::Bool, true, "on"}});
    EXPECT_EQ(c.GetInt("game", "lives"), 3);
    EXPECT_TRUE(c.GetBool("game", "music"));
    // Both are refused and the old values stay: 99999999999 doesn't fit in 32 bits and is not cut
    // down to fit, and "perhaps" is no word for true or false. A negative number and a mixed-case
    // "No" pass below.
    EXPECT_EQ(c.LoadText("[game]\nlives = 99999999999\nmusic = perhaps\n", "g.ini"), 2);
    EXPECT_EQ(c.GetInt("game", "lives"), 3);
    EXPECT_EQ(c.LoadText("[game]\nlives = -2\nmusic = No\n", "g.ini"), 0);
    EXPECT_EQ(c.GetInt("game", "lives"), -2);
    EXPECT_FALSE(c.GetBool("game", "music"));
}

}  // namespace
