/*
 * Drives the home scene by tapping its buttons by name, then compares the widgets, the settings
 * store and the loaded scene with what each tap should have caused. Open() builds a new engine,
 * loads the scene, steps it once and fetches the pointers the tests read, so it comes before any
 * tap. The store outlives the engine: values written before Open() shape the scene, and an
 * accepted privacy dialog stays accepted at the next Open(). The web address test at the end needs
 * neither engine nor scene.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/AudioManager.h"
#include "content/HomeScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/WebPage.h"
#include "screens_fixture.h"
#include "ui/HomeManager.h"
#include "ui/LevelPanel.h"
#include "ui/PrivacyController.h"
#include "shipped_levels.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

// The real home scene over an assets folder whose maps are only placeholders: `maps` of them.
class HomeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The engine goes first, so that nothing is still using the assets folder when it is
        // deleted.
        engine.reset();
        if (!assets.empty()) fs::remove_all(assets);
    }
    // A fresh engine on the shipped assets, or on `maps` placeholder maps.
    void Open(int maps = -1) {
        EngineOptions options;
        if (maps >= 0) {
            // mkdtemp writes the final name over the X's, so this must be a writable array and not
            // a pointer to a literal.
            char tmpl[] = "/tmp/castle_home_XXXXXX";
            ASSERT_NE(mkdtemp(tmpl), nullptr);
            assets = tmpl;
            fs::create_directories(assets / "Resources");
            fs::copy(fs::path(CASTLE_ASSETS_DIR) / "ui", assets / "ui", fs::copy_options::recursive);
            // An empty map element is enough: the tests need the files to exist under their level
            // names, and the "Game" scene registered below builds nothing from them.
            for (int n = 1; n <= maps; ++n) std::ofstream(assets / "Resources" / ("Level" + std::to_string(n) + ".tmx")) << "<map/>";
            options.assetsDir = assets.string();
        }
        // Assigning the new engine directly would construct it while the old one was still alive;
        // the reset keeps the two from overlapping.
        engine.reset();
        engine = std::make_unique<Engine>(options);
        engine->RegisterScene("Home", [](Scene& s) { content::BuildHomeScene(s); });
        // An empty scene is enough to see from its name that a level button started the game.
        engine->RegisterScene("Game", [](Scene&) {});
        ASSERT_TRUE(engine->LoadSceneNow("Home"));
        engine->Step(1.0 / 60);
        home = HomeManager::Current();
        panel = home->levelPanel->GetComponent<LevelPanel>();
    }
    bool Tap(const std::string& name) { return TapButton(*engine, name); }
    // "n:open:stars" for every button of the page shown.
    std::vector<std::string> Page() {
        std::vector<std::string> out;
        for (auto& item : panel->_itemList) {
            GameObject* o = item.get();
            auto* background = o->GetComponent<UIImage>();
            UIText* text = nullptr;
            UIImage* star = nullptr;
            // Every button needs a child named "Text" and one named "Star", as both pointers are
            // used below without a check.
            for (Transform* c : o->transform().children()) {
                if (c->gameObject().name == "Text") text = c->gameObject().GetComponent<UIText>();
                if (c->gameObject().name == "Star") star = c->gameObject().GetComponent<UIImage>();
            }
            // Open takes both signs together, the open background and a visible number; a button
            // with just one of them is reported as locked.
            bool open = background->sprite == panel->openBg && text->enabled();
            int stars = 0;
            // Entry s of starBg pictures s + 1 stars, so a match with starBg[1] gives 2. A hidden
            // star image leaves the count at 0.
            for (int s = 0; s < 3; ++s)
                if (star->enabled() && star->sprite == panel->starBg[static_cast<size_t>(s)]) stars = s + 1;
            out.push_back(o->name + ":" + (open ? "open" : "locked") + ":" + std::to_string(stars));
        }
        return out;
    }
    // Builds the list Page() should return for the twenty buttons from `first` on. `stars` starts
    // at the page's first button, and buttons past its end get 0: Expected(1, 21, {1, 2}) gives
    // "Level1:open:1", "Level2:open:2", "Level3:open:0" and so on.
    static std::vector<std::string> Expected(int first, int openUpTo, std::vector<int> stars = {}) {
        std::vector<std::string> out;
        for (int n = first; n < first + 20; ++n) {
            size_t i = static_cast<size_t>(n - first);
            int s = i < stars.size() ? stars[i] : 0;
            out.push_back("Level" + std::to_string(n) + ":" + (n <= openUpTo ? "open" : "locked") + ":" + std::to_string(s));
        }
        return out;
    }

    // Has to stay above the three references, which bind to its members.
    ScreenSettings settings;
    std::unique_ptr<SettingsStore>& store = settings.store;
    Config& config = settings.config;
    std::string& log = settings.log;
    fs::path assets;
    std::unique_ptr<Engine> engine;
    // Both belong to the scene that the last Open() loaded and are replaced by the next call.
    HomeManager* home = nullptr;
    LevelPanel* panel = nullptr;
};

TEST_F(HomeTest, FirstLaunchUnlocksLevelOneOnlyAndALockedButtonDoesNothing) {
    Open();
    // Opening the scene stores no level; the 1 is there only after Play has been tapped.
    EXPECT_FALSE(store->HasKey("Level"));
    ASSERT_TRUE(Tap("Agree"));
    ASSERT_TRUE(Tap("Play"));
    EXPECT_EQ(store->GetInt("Level"), 1);
    EXPECT_EQ(Page(), Expected(1, 1));
    // The tap itself succeeds, because the button is there to be pressed; that it is locked shows
    // in the scene and the store staying as they were.
    ASSERT_TRUE(Tap("Level2"));
    EXPECT_EQ(engine->scene().name(), "Home");
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
    ASSERT_TRUE(Tap("Level1"));
    EXPECT_EQ(store->GetInt("CurrentLevel"), 1);
    EXPECT_EQ(engine->scene().name(), "Game");
}

// A "Level" below 1 (from outside) counts as 1, as on a first launch, and is put right.
TEST_F(HomeTest, ALevelBelowOneOpensLevelOneAndIsRepaired) {
    for (int stored : {0, -5, INT32_MIN}) {
        SCOPED_TRACE(stored);
        store->SetInt("Level", stored);
        Open();
        Tap("Agree");  // the first time only
        ASSERT_TRUE(Tap("Play"));
        EXPECT_EQ(store->GetInt("Level"), 1);
        EXPECT_EQ(Page(), Expected(1, 1));
        ASSERT_TRUE(Tap("Level1"));
        EXPECT_EQ(engine->scene().name(), "Game");
        // Ends this round's scene before the next value is stored, so that only a fresh start
        // reads it.
        engine.reset();
    }
}

TEST_F(HomeTest, PagesOfTwentyWithLocksAndStarsAndNoMapMeansLocked) {
    store->SetInt("Level", 21);
    store->SetInt("Star1", 3);
    store->SetInt("Star1", 1);  // the pages show what is stored
    store->SetInt("Star2", 2);
    Open(30);
    Tap("Agree");
    Tap("Play");
    // Page indexes count from 0, so two pages make the highest index 1, and the second page is
    // labelled "2/2".
    EXPECT_EQ(panel->maxPanelIndex, 1);
    EXPECT_EQ(Page(), Expected(1, 21, {1, 2}));
    Tap("PrevPage");  // the first page: nothing
    EXPECT_EQ(panel->panelIndex, 0);
    ASSERT_TRUE(Tap("NextPage"));
    // Only Level21 is open here: 22 to 30 have maps but are not reached yet, and 31 to 40 have no
    // map either.
    EXPECT_EQ(Page(), Expected(21, 21));
    EXPECT_EQ(panel->pageText->text, "2/2");
    Tap("NextPage");  // the last page: nothing
    EXPECT_EQ(panel->panelIndex, 1);

    // The shipped game has fewer maps than levels reached: those buttons stay locked.
    int shipped = static_cast<int>(ShippedLevels().size());
    ASSERT_GE(shipped, 5);
    store->SetInt("Level", shipped + 2);
    Open();
    Tap("Play");
    // Two more levels are reached than there are maps, so with 5 maps Level6 and Level7 stay
    // locked. Using the count as the highest open number relies on the shipped maps being numbered
    // from 1 without gaps.
    EXPECT_EQ(Page(), Expected(1, shipped, {1, 2}));
}

TEST_F(HomeTest, SoundSwitchTwiceComesBackAndMutesEverySource) {
    Open();
    Tap("Agree");
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(home->soundText->text, "ON");
    EXPECT_EQ(home->soundImage->sprite, home->soundOn);
    Tap("Sound");
    // The stored value is inverted: 1 means the sound is off and 0 that it is on.
    EXPECT_EQ(store->GetInt("Sound"), 1);
    EXPECT_EQ(home->soundText->text, "OFF");
    EXPECT_EQ(home->soundImage->sprite, home->soundOff);
    // If both pictures were the same, the sprite comparisons in this test could not tell on from
    // off.
    EXPECT_NE(home->soundOff, home->soundOn);
    EXPECT_TRUE(audio->mainMusic->mute());
    EXPECT_TRUE(audio->characterSound->mute());
    Tap("Sound");
    EXPECT_EQ(store->GetInt("Sound"), 0);
    EXPECT_EQ(home->soundText->text, "ON");
    EXPECT_EQ(home->soundImage->sprite, home->soundOn);
    EXPECT_FALSE(audio->mainMusic->mute());
}

TEST_F(HomeTest, SoundOffAtStartShowsTheSpeakerOff) {
    store->SetInt("Sound", 1);
    Open();
    EXPECT_EQ(home->soundText->text, "OFF");
    EXPECT_EQ(home->soundImage->sprite, home->soundOff);
}

TEST_F(HomeTest, TheQuitButtonAsksFirstAndNoKeepsTheGameGoing) {
    Open();
    Tap("Agree");
    ASSERT_TRUE(Tap("Quit"));
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_FALSE(Tap("Play")) << "the question is in the way";
    ASSERT_TRUE(Tap("QuitNo"));
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_TRUE(Tap("Play"));
    // Leaves the level page that Play has just opened, since the Quit button is tapped next.
    Tap("Back");
    ASSERT_TRUE(Tap("Quit"));
    ASSERT_TRUE(engine->GetSystem<EventSystem>().Back());  // Escape or the phone's back key: no
    engine->Step(1.0 / 60);
    EXPECT_FALSE(engine->quitRequested());
    ASSERT_TRUE(Tap("Quit"));
    ASSERT_TRUE(Tap("QuitYes"));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(HomeTest, PrivacyDialogGoesOnceAcceptedAndTheOptOutPageOpensOnlyForAWebAddress) {
    Open();
    std::vector<std::string> opened;
    // Collects the addresses in a list instead of handing them to a browser.
    engine->openUrlHandler = [&](const std::string& url) { opened.push_back(url); };
    EXPECT_FALSE(Tap("Play"));  // the dialog is in the way
    ASSERT_TRUE(Tap("OptOut"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://castlerun.example/privacy-opt-out"});
    ASSERT_TRUE(Tap("Agree"));
    EXPECT_EQ(store->GetInt("agreementdone"), 1);
    // A new engine on the same store: the stored acceptance keeps the dialog away, so Play can be
    // tapped at once.
    Open();
    EXPECT_TRUE(Tap("Play"));

    Config unsafe({{"privacy", "opt_out_url", ConfigType::Text, false, "javascript:alert(1)"}});
    // Replaces the shared configuration with a local object, so the fixture's own must be put back
    // before this test returns, or the instance would point to a destroyed object.
    Config::SetInstance(&unsafe);
    PrivacyController* privacy = engine->scene().FindComponent<PrivacyController>();
    opened.clear();
    EXPECT_FALSE(privacy->OpenPrivacyPage());
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(log.find("[privacy] opt_out_url"), std::string::npos) << log;
    Config::SetInstance(&config);
}

TEST(WebAddressTest, OnlyAbsoluteHttpAndHttpsAddressesWithAHost) {
    struct { const char* url; bool ok; } cases[] = {
        {"https://castlerun.example/opt-out", true}, {"http://example.org", true}, {"HTTPS://EXAMPLE.ORG/a?b#c", true},
        {"ftp://example.org/", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"//example.org", false}, {"example.org", false}, {"https://", false}, {"https:///x", false},
        {"https://exa mple.org", false}, {"https://x.org/\n", false}, {"", false}};
    for (auto c : cases) {
        std::string why;
        EXPECT_EQ(IsWebAddress(c.url, why), c.ok) << c.url << ": " << why;
        // Only refused addresses are passed on to OpenWebPage, so the test never asks for a real
        // page to be opened.
        if (!c.ok) {
            EXPECT_FALSE(OpenWebPage(c.url)) << c.url;
        }
    }
}

}  // namespace
