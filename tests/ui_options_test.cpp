/*
 * Drives the home scene's options panel against a user config file in a temporary folder. Open
 * reads that file into a Config, copies its keys into a new engine's input and builds the scene,
 * so a second Open in one test plays the part of the next start and finds only what reached the
 * disk or the settings store. A key change goes through three calls in order: tap the action's
 * row, offer a key, step one frame. The tests then compare the live key lists, the config value,
 * the text of the file and the words on the panel, which must all agree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/HomeScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/WindowControl.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIGraphic.h"
#include "screens_fixture.h"
#include "ui/OptionsPanel.h"
#include "ui/TouchButtons.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing config shows up as a text
// mismatch in the comparison.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The home scene's options with a user config file in a data folder of its own.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the folder's final name
        // over the X's.
        char tmpl[] = "/tmp/castle_options_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Stored before any Open, so the flag is already there when the home scene is built.
        settings.store->SetInt("agreementdone", 1);
    }
    // The engine goes first, while the config its scene was built with still exists; the folder
    // goes after it.
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }
    // An empty userFile leaves the file on disk as it is, which is how a test restarts with what
    // was saved before. Each call replaces the engine, so a pointer such as an OptionsPanel found
    // before it must not be used after it.
    void Open(const std::string& userFile) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // LoadForGame reads it.
        if (!userFile.empty()) std::ofstream(dir / "castlerun.ini") << userFile;
        config = std::make_unique<Config>(Config::LoadForGame(CASTLE_ASSETS_DIR, dir.string()));
        Config::SetInstance(config.get());
        engine = std::make_unique<Engine>();
        // Needed on each Open: the key lists live in the engine's VirtualInput, and this engine is
        // new.
        OptionsPanel::ApplyKeySettings(engine->GetSystem<VirtualInput>(), *config);
        engine->RegisterScene("Home", [](Scene& s) { content::BuildHomeScene(s); });
        ASSERT_TRUE(engine->LoadSceneNow("Home"));
        engine->Step(1.0 / 60);
    }
    bool Tap(const std::string& name) { return TapButton(*engine, name); }
    VirtualInput& input() { return engine->GetSystem<VirtualInput>(); }

    // Must stay above log, which binds to one of its members. As the first member it is also
    // destroyed last, after the engine and the config.
    ScreenSettings settings;  // its configuration is put back after the test
    std::string& log = settings.log;
    fs::path dir;
    std::unique_ptr<Config> config;
    std::unique_ptr<Engine> engine;
};

TEST_F(OptionsTest, KeysFromTheUserFileAndABadEntryNamesFileLineAndKey) {
    // The bad entry is on the file's fourth line, counting the comment and the section header,
    // hence \":4:\" below.
    Open("# mine\n[keys]\njump = J, Up\nrun = Shiftt\n");
    // The user's list replaces the whole default (Space, Z, K). J now serves both Jump and Run:
    // loading a file does not refuse a shared key.
    EXPECT_EQ(input().ButtonKeys("Jump"), (std::vector<std::string>{"J", "Up"}));
    EXPECT_EQ(input().ButtonKeys("Run"), (std::vector<std::string>{"Left Shift", "X", "J"}));  // the default kept
    ASSERT_EQ(config->messages().size(), 1u) << log;
    const std::string& m = config->messages()[0];
    EXPECT_NE(m.find((dir / "castlerun.ini").string() + ":4:"), std::string::npos) << m;
    EXPECT_NE(m.find("[keys] run"), std::string::npos) << m;
    EXPECT_NE(m.find("\"Shiftt\" is not a key name"), std::string::npos) << m;
}

TEST_F(OptionsTest, ANewKeyAndFullscreenApplyAtOnceAndAreWrittenIntoTheUserFile) {
    // The comment, the foreign section and the fire entry are there to prove that saving leaves
    // the rest of a user's file alone.
    Open("# my settings\n[privacy]\nopt_out_url = https://example.org/x\n[keys]\nfire = C\n");
    ASSERT_TRUE(Tap("Options"));
    ASSERT_TRUE(Tap("KeyJump"));
    EXPECT_TRUE(engine->GetSystem<EventSystem>().capturingKey());
    engine->GetSystem<EventSystem>().OfferKey("Return");  // the key pressed: not a confirm now
    engine->Step(1.0 / 60);
    // One key of the action changes; the other two stay.
    EXPECT_EQ(input().ButtonKeys("Jump"), (std::vector<std::string>{"Return", "Z", "K"}));
    EXPECT_EQ(config->GetString("keys", "jump"), "Return, Z, K");
    ASSERT_TRUE(Tap("Fullscreen"));
    EXPECT_TRUE(engine->GetSystem<WindowControl>().fullscreen());
    // The new jump line joins the existing [keys] section, after fire; [display] did not exist and
    // is added at the end.
    EXPECT_EQ(Read(dir / "castlerun.ini"),
              "# my settings\n[privacy]\nopt_out_url = https://example.org/x\n[keys]\nfire = C\njump = Return, Z, K\n"
              "[display]\nfullscreen = true\n");

    // The next start finds them; the defaults button puts the game's keys back.
    Open("");
    EXPECT_EQ(input().ButtonKeys("Jump"), (std::vector<std::string>{"Return", "Z", "K"}));
    EXPECT_TRUE(config->GetBool("display", "fullscreen"));
    Tap("Options");
    ASSERT_TRUE(Tap("DefaultKeys"));
    EXPECT_EQ(input().ButtonKeys("Jump"), (std::vector<std::string>{"Space", "Z", "K"}));
    // The file's own fire = C gives way as well, so the button resets actions that were not
    // changed in the panel too.
    EXPECT_EQ(input().ButtonKeys("Fire"), (std::vector<std::string>{"F", "C", "L"}));
    // The entry stays in the file with an empty value; the line is not removed.
    EXPECT_NE(Read(dir / "castlerun.ini").find("jump = \n"), std::string::npos);
    ASSERT_TRUE(Tap("Back"));
    EXPECT_TRUE(Tap("Play"));
}

// A key pressed while the options wait for one, on Run (Left Shift, X, J): what Run's keys become,
// what the config file keeps and the word on screen.
TEST_F(OptionsTest, AKeyChangeTakesOneFreeKeyRefusesOneInUseAndEscapeKeepsTheKeys) {
    struct Case {
        const char* key;
        // An accepted key takes the first place. V pushes out Left Shift, while X and J stay; J,
        // already third, swaps places with Left Shift, so no key is lost or listed twice.
        std::vector<std::string> runKeys;
        // Empty when nothing was stored: the live keys are then still the defaults.
        const char* saved;
        // Empty for an accepted key and for Escape, which gives up without a message.
        const char* notice;
    } cases[] = {
        {"V", {"V", "X", "J"}, "V, X, J", ""},
        {"J", {"J", "X", "Left Shift"}, "J, X, Left Shift", ""},  // already Run's: it moves first
        {"Comma", {"Comma", "X", "J"}, "Comma, X, J", ""},       // saved by a name a list can hold
        {"Keypad Comma", {"Keypad Comma", "X", "J"}, "Keypad Comma, X, J", ""},
        {"Space", {"Left Shift", "X", "J"}, "", "SPACE IS USED FOR JUMP"},
        {"P", {"Left Shift", "X", "J"}, "", "P IS USED FOR PAUSE"},
        {"Right", {"Left Shift", "X", "J"}, "", "RIGHT IS USED FOR WALKING"},
        {"W", {"Left Shift", "X", "J"}, "", "W IS USED FOR LOOKING UP AND DOWN"},
        {"", {"Left Shift", "X", "J"}, "", "THAT KEY HAS NO NAME: PICK ANOTHER"},
        {"Escape", {"Left Shift", "X", "J"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key \"") + c.key + "\"");
        // Each case must start from the default keys; without this, Open would load what the case
        // before it saved. Removing a file that is not there is no error.
        fs::remove(dir / "castlerun.ini");
        Open("");
        ASSERT_TRUE(Tap("Options"));
        ASSERT_TRUE(Tap("KeyRun"));
        engine->GetSystem<EventSystem>().OfferKey(c.key);
        engine->Step(1.0 / 60);
        // One offered key ends the wait, whether it was taken, refused or Escape.
        EXPECT_FALSE(engine->GetSystem<EventSystem>().capturingKey());
        EXPECT_EQ(input().ButtonKeys("Run"), c.runKeys);
        EXPECT_EQ(config->GetString("keys", "run"), c.saved);
        auto* options = engine->scene().FindComponent<OptionsPanel>();
        EXPECT_EQ(options->noticeText->text, c.notice);
        EXPECT_EQ(options->keyTexts["Run"]->text, c.saved[0] ? c.saved : "Left Shift, X, J");
        // The next start has the same keys.
        Open("");
        // The saved names must parse back to the same keys. Commas separate the list's items, so
        // the comma key has to be written as a word.
        EXPECT_EQ(input().ButtonKeys("Run"), c.runKeys);
        // gtest evaluates the streamed part only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(config->messages().empty()) << config->messages().front();
    }
}

// Down's own keys also crouch (Down, S); another key that crouches or walks is refused.
TEST_F(OptionsTest, DownTakesItsOwnKeysBackButNoOtherKeyThatMoves) {
    Open("[keys]\ndown = G\n");
    ASSERT_TRUE(Tap("Options"));
    // The steps share one session and build on each other: S replaces G, Right is refused and
    // leaves S, then Down replaces S.
    for (auto [key, expected] : {std::pair{"S", "S"}, {"Right", "S"}, {"Down", "Down"}}) {
        ASSERT_TRUE(Tap("KeyDown"));
        engine->GetSystem<EventSystem>().OfferKey(key);
        engine->Step(1.0 / 60);
        EXPECT_EQ(input().ButtonKeys("Down"), std::vector<std::string>{expected}) << key;
    }
}

TEST_F(OptionsTest, FullscreenSwitchedByItsKeyShowsWhileTheOptionsAreOpen) {
    Open("");
    ASSERT_TRUE(Tap("Options"));
    auto* options = engine->scene().FindComponent<OptionsPanel>();
    EXPECT_EQ(options->fullscreenText->text, "OFF");
    auto& window = engine->GetSystem<WindowControl>();
    // Nothing on the panel is tapped here: the state changes from outside and the open panel has
    // to follow it, in both directions.
    window.Report(true);  // what the window loop does after F11
    engine->Step(1.0 / 60);
    EXPECT_EQ(options->fullscreenText->text, "ON");
    window.Report(false);
    engine->Step(1.0 / 60);
    EXPECT_EQ(options->fullscreenText->text, "OFF");
}

// What a player can change depends on what he plays with: keys on a keyboard; on a touch screen the
// sound and the touch buttons' size and side, kept in the user's file and found at the next start.
TEST_F(OptionsTest, ATouchScreenShowsSoundAndTheTouchButtonsAKeyboardTheKeys) {
    Open("");
    ASSERT_TRUE(Tap("Options"));
    const char* keyboardRows[] = {"KeyJump", "KeyPause", "DefaultKeys"};
    const char* touchRows[] = {"SoundOption", "ButtonSize", "LeftHanded"};
    // A name that is not found counts as not shown. Both lists are checked in both states, so a
    // missing row fails where it is expected to be visible.
    auto shown = [&](const char* name) {
        engine::GameObject* o = engine->scene().Find(name);
        return o && o->activeInHierarchy();
    };
    for (const char* name : keyboardRows) EXPECT_TRUE(shown(name)) << name << " on a keyboard";
    for (const char* name : touchRows) EXPECT_FALSE(shown(name)) << name << " on a keyboard";
    EXPECT_TRUE(shown("Fullscreen"));

    input().touch().Show();  // the first touch
    engine->Step(1.0 / 60);
    for (const char* name : keyboardRows) EXPECT_FALSE(shown(name)) << name << " on a touch screen";
    for (const char* name : touchRows) EXPECT_TRUE(shown(name)) << name << " on a touch screen";
    EXPECT_TRUE(shown("Fullscreen"));
    auto* options = engine->scene().FindComponent<OptionsPanel>();
    EXPECT_EQ(options->soundText->text, "ON");
    EXPECT_EQ(options->touchSizeText->text, "NORMAL");
    EXPECT_EQ(options->leftHandedText->text, "OFF");
    ASSERT_TRUE(Tap("SoundOption"));
    ASSERT_TRUE(Tap("ButtonSize"));
    ASSERT_TRUE(Tap("LeftHanded"));
    EXPECT_EQ(options->soundText->text, "OFF");
    // The stored value is 1 when the sound is off.
    EXPECT_EQ(settings.store->GetInt("Sound"), 1);
    EXPECT_EQ(options->touchSizeText->text, "LARGE");
    EXPECT_EQ(options->leftHandedText->text, "ON");
    // Only the touch choices go to this file; the sound setting went to the store.
    EXPECT_EQ(Read(dir / "castlerun.ini"), "[touch]\nlarge = true\nleft_handed = true\n");
    // The first value is the large size, the second the left-handed side.
    EXPECT_TRUE(TouchButtons::Chosen() == (TouchChoice{true, true}));

    Open("");
    EXPECT_TRUE(TouchButtons::Chosen() == (TouchChoice{true, true})) << "not found at the next start";
    // The new engine has a touch state of its own, so the touch rows need a first touch again.
    input().touch().Show();
    ASSERT_TRUE(Tap("Options"));
    ASSERT_TRUE(Tap("ButtonSize"));
    EXPECT_TRUE(TouchButtons::Chosen() == (TouchChoice{false, true}));
    // Switching back writes false in place; the entry is kept.
    EXPECT_EQ(Read(dir / "castlerun.ini"), "[touch]\nlarge = false\nleft_handed = true\n");
}

}  // namespace
