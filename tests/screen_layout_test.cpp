// The game on screens of every shape: the map's whole height in view, a HUD that reads, touch
// buttons off the action (under the main ground sideways, in the band below the picture upright),
// a camera that shows what lies ahead of a running player, and every screen and dialog with
// buttons a thumb can press and text that reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "content/HomeScene.h"
#include "game_fixture.h"
#include "program_run.h"
#include "screens_fixture.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/TouchControls.h"
#include "platform/input/VirtualInput.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/settings/Config.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"
#include "player/CameraController.h"
#include "ui/HomeManager.h"
#include "ui/OptionsPanel.h"
#include "ui/PrivacyController.h"
#include "ui/TouchButtons.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

struct ScreenCase {
    int w, h;
    const char* what;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.what << " " << c.w << "x" << c.h; }

const ScreenCase kScreens[] = {
    {1280, 720, "window 16:9"}, {1024, 768, "window 4:3"},  {915, 412, "phone sideways"},
    {412, 915, "phone upright"}, {2400, 1080, "phone 20:9"}, {1080, 2400, "phone 20:9 upright"},
};

// The screen is the process's: each case sets it and puts the default back.
class ScreenSize {
public:
    ScreenSize(int w, int h) { Screen::SetSize(w, h); }
    ~ScreenSize() { Screen::SetSize(1280, 720); }
};

// A 6-inch phone's screen in millimetres, for a screen of that aspect.
float MillimetresWide(int w, int h) {
    float diagonal = 6 * 25.4f, a = static_cast<float>(w), b = static_cast<float>(h);
    return diagonal * a / std::sqrt(a * a + b * b);
}

class ScreenLayoutTest : public game_test::GameWorld, public ::testing::WithParamInterface<ScreenCase> {};
class TouchChoiceTest : public game_test::GameWorld {};

TEST_P(ScreenLayoutTest, WholeMapHeightInViewAndTheHudReads) {
    const ScreenCase& c = GetParam();
    ScreenSize size(c.w, c.h);
    Play(game_test::TestMap(60).Ground().Text());
    Frames(2);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Rect view = camera->ViewRect();
    EXPECT_FLOAT_EQ(view.y + view.height, 0) << "the top row is in view";
    EXPECT_FLOAT_EQ(view.y, -18) << "the bottom row is in view";
    EXPECT_FLOAT_EQ(game::CameraController::Instance()->ViewWidth(), view.width);
    // The picture is the screen's width; upright it leaves a band below for the buttons.
    EXPECT_NEAR(view.width / view.height, static_cast<float>(c.w) / Screen::pictureHeight(), 1e-3f);
    EXPECT_GE(view.width, 18 * Screen::kMinPictureAspect - 1e-3f);
    // The HUD's 40-unit digits are at least 4 % of the screen's shorter side tall.
    GameObject* hud = engine.scene().Find("HUD");
    ASSERT_NE(hud, nullptr);
    float digits = 40 * hud->GetComponent<Canvas>()->ScaleFactor();
    EXPECT_GE(digits, 0.04f * std::min(c.w, c.h)) << digits << " px";
}

TEST_P(ScreenLayoutTest, TouchButtonsStayOffTheActionAndAreThumbSized) {
    const ScreenCase& c = GetParam();
    ScreenSize size(c.w, c.h);
    Play(game_test::TestMap(60).Ground().Text());
    Frames(30);  // he lands
    auto& touch = engine.GetSystem<VirtualInput>().touch();
    const float pictureTop = 0, pictureH = static_cast<float>(Screen::pictureHeight()) / c.h;
    const bool upright = c.h > c.w;
    // The lowest feet on the main ground, in fractions of the screen from its top.
    Rect view = Camera::main()->ViewRect();
    float feetY = player->GetComponent<CharacterMotor>()->ColliderBottomPosition().y;
    float feet = pictureTop + (view.y + view.height - feetY) / view.height * pictureH;
    ASSERT_NEAR(feet, pictureH * game::TouchButtons::kGroundRow / game::TouchButtons::kMapRows, 0.02f);
    // For every choice of size and side the player can make in the options.
    const game::TouchChoice choices[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    float normalArea = 0;
    for (const game::TouchChoice& choice : choices) {
        SCOPED_TRACE(std::string(choice.large ? "large" : "normal") + (choice.leftHanded ? ", left-handed" : ""));
        game::TouchButtons::LayOut(touch, c.w, c.h, choice);
        std::vector<Rect> placed;
        float area = 0;
        for (const TouchZone& z : touch.zones()) {
            SCOPED_TRACE(z.id);
            const Rect& r = z.rect;
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, 1.0001f);
            EXPECT_LE(r.y + r.height, 1.0001f);
            if (upright) EXPECT_GE(r.y, pictureH) << "in the band below the picture";
            else EXPECT_GE(r.y, feet) << "below the feet of whoever walks the main ground";
            EXPECT_GE(r.width * MillimetresWide(c.w, c.h), 9) << "wide enough for a thumb on a 6-inch phone";
            for (const Rect& o : placed)
                EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height)
                    << "overlaps another button";
            placed.push_back(r);
            area += r.width * r.height;
            // Walking under one thumb, jumping under the other: the side the player chose.
            bool walking = z.id == "left" || z.id == "right" || z.id == "down";
            EXPECT_EQ(r.x + r.width / 2 < 0.5f, walking != choice.leftHanded) << "on the wrong side";
            // A finger in the middle of the button presses it.
            touch.HandleFinger(TouchControls::FingerPhase::Down, 1, 1, r.x + r.width / 2, r.y + r.height / 2);
            EXPECT_TRUE(touch.IsPressed(z.id));
            touch.HandleFinger(TouchControls::FingerPhase::Up, 1, 1, r.x + r.width / 2, r.y + r.height / 2);
        }
        EXPECT_EQ(placed.size(), 6u);
        if (!choice.large && !choice.leftHanded) normalArea = area;
        if (choice.large) {
            EXPECT_GT(area, normalArea * 1.05f) << "large buttons are larger";
        }
    }
}

// The choice made in the options reaches the buttons of a level being played.
TEST_F(TouchChoiceTest, TouchButtonsFollowTheChoiceInTheConfig) {
    ScreenSize size(915, 412);
    struct OwnConfig {
        Config config = Config::ForGame();
        Config* previous = Config::SetInstance(&config);
        ~OwnConfig() { Config::SetInstance(previous); }
    } own;
    Config& config = own.config;
    Play(game_test::TestMap(60).Ground().Text());
    auto& touch = engine.GetSystem<VirtualInput>().touch();
    EXPECT_GT(touch.Find("jump")->rect.x, 0.5f);
    config.SetUserValue("touch", "left_handed", "true");
    Frames(1);
    EXPECT_LT(touch.Find("jump")->rect.x, 0.5f) << "not mirrored for a left-handed player";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, ::testing::ValuesIn(kScreens));

// ---- every screen, at every shape ----

bool Under(const GameObject& o, const GameObject& ancestor) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}
Rect ToPixels(const Rect& r, float scale) { return {r.x * scale, r.y * scale, r.width * scale, r.height * scale}; }

// What a player meets on the screen open now, whose texts are under `root`: the buttons that can be
// pressed lie on the screen, apart, and (where a thumb presses them) at least 9 mm a side on a
// 6-inch phone of this shape; the texts lie on the screen, clear of the buttons they are not part
// of, and at least 2 mm tall (the least body text phone makers advise is about 1.9 mm).
// Buttons under `keyboardOnly` are shown only without a touch screen: they need no thumb's size.
void ExpectUsable(Engine& engine, const ScreenCase& c, const GameObject& root, const GameObject* keyboardOnly = nullptr) {
    const float perMillimetre = c.w / MillimetresWide(c.w, c.h), slack = 0.5f;
    std::vector<UIButton*> buttons = engine.GetSystem<EventSystem>().PressableButtons();
    ASSERT_FALSE(buttons.empty());
    std::vector<Rect> placed;
    for (UIButton* b : buttons) {
        SCOPED_TRACE(b->gameObject().name);
        Rect r = b->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(r.x, -slack);
        EXPECT_GE(r.y, -slack);
        EXPECT_LE(r.xMax(), c.w + slack);
        EXPECT_LE(r.yMax(), c.h + slack);
        if (!keyboardOnly || !Under(b->gameObject(), *keyboardOnly)) {
            EXPECT_GE(std::min(r.width, r.height) / perMillimetre, 9) << "smaller than a thumb";
        }
        for (const Rect& o : placed) EXPECT_FALSE(r.Overlaps(o)) << "overlaps another button";
        placed.push_back(r);
    }
    for (UIText* text : root.GetComponentsInChildren<UIText>()) {
        if (!text->enabled() || text->text.empty()) continue;
        SCOPED_TRACE(text->gameObject().name + " \"" + text->text + "\"");
        float scale = text->rectTransform()->canvas()->ScaleFactor();
        Rect r = ToPixels(text->DrawnRect(), scale);
        EXPECT_GE(r.x, -slack);
        EXPECT_GE(r.y, -slack);
        EXPECT_LE(r.xMax(), c.w + slack);
        EXPECT_LE(r.yMax(), c.h + slack);
        EXPECT_GE(text->fontSize * scale / perMillimetre, 2) << "too small to read";
        for (UIButton* b : buttons)
            if (!Under(text->gameObject(), b->gameObject())) {
                EXPECT_FALSE(r.Overlaps(b->GetComponent<RectTransform>()->ScreenRect()))
                    << "under the button " << b->gameObject().name;
            }
    }
}

class HomeScreensTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(HomeScreensTest, EveryScreenTakesAThumbAndReads) {
    const ScreenCase& c = GetParam();
    for (bool touchScreen : {true, false}) {
        SCOPED_TRACE(touchScreen ? "touch screen" : "keyboard");
        ScreenSettings settings;
        Engine engine;
        engine.RegisterScene("Home", [](Scene& s) { game::content::BuildHomeScene(s); });
        engine.RegisterScene("Game", [](Scene&) {});
        ScreenSize size(c.w, c.h);
        ASSERT_TRUE(engine.LoadSceneNow("Home"));
        if (touchScreen) engine.GetSystem<VirtualInput>().touch().Show();
        engine.Step(1.0 / 60);
        game::HomeManager* home = game::HomeManager::Current();
        ASSERT_NE(home, nullptr);
        auto* privacy = home->GetComponent<game::PrivacyController>();
        auto panels = home->gameObject().GetComponentsInChildren<game::OptionsPanel>(true);
        ASSERT_TRUE(privacy && panels.size() == 1);
        game::OptionsPanel* options = panels.front();
        {
            SCOPED_TRACE("privacy");
            ExpectUsable(engine, c, *privacy->privacyDialog);
        }
        ASSERT_TRUE(TapButton(engine, "Agree"));
        {
            SCOPED_TRACE("home");
            ExpectUsable(engine, c, home->gameObject());
        }
        ASSERT_TRUE(TapButton(engine, "Play"));
        {
            SCOPED_TRACE("level page");
            ExpectUsable(engine, c, *home->levelPanel);
        }
        ASSERT_TRUE(TapButton(engine, "Back"));
        ASSERT_TRUE(TapButton(engine, "Options"));
        {
            SCOPED_TRACE("options");
            ExpectUsable(engine, c, options->gameObject(), options->keyboardRows.front().get());
        }
        ASSERT_TRUE(TapButton(engine, "Back"));
        ASSERT_TRUE(TapButton(engine, "Quit"));
        {
            SCOPED_TRACE("quit question");
            ExpectUsable(engine, c, *home->quitDialog);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeScreensTest, ::testing::ValuesIn(kScreens));

class PlayDialogsTest : public game_test::GameWorld, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(PlayDialogsTest, EveryDialogTakesAThumbAndReads) {
    const ScreenCase& c = GetParam();
    ScreenSize size(c.w, c.h);
    Play(game_test::TestMap(60).Ground().Text());
    Frames(40);  // the intro opens
    game::UIManager* hud = game::UIManager::Current();
    ASSERT_NE(hud, nullptr);
    {
        SCOPED_TRACE("playing");
        ExpectUsable(engine, c, hud->gameObject());
    }
    struct Open {
        const char* what;
        std::function<void()> show;
        engine::Ref<GameObject> game::UIManager::*panel;
    };
    const Open dialogs[] = {
        {"pause", [hud] { hud->Pause(); }, &game::UIManager::pausePanel},
        {"continue offer", [hud] { hud->ShowRetrieve(); }, &game::UIManager::retrievePanel},
        {"game over", [hud] { hud->ShowGameOver(); }, &game::UIManager::gameOverPanel},
        {"level clear", [hud] { hud->LevelClear(); }, &game::UIManager::levelClearPanel},
    };
    for (const Open& open : dialogs) {
        SCOPED_TRACE(open.what);
        open.show();
        Frames(70);  // the level clear shows after a second
        GameObject* panel = (hud->*open.panel).get();
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        ExpectUsable(engine, c, *panel);
        panel->SetActive(false);
        hud->Resume();  // time runs again and the shade goes
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayDialogsTest, ::testing::ValuesIn(kScreens));

// A steady run on flat ground: the view runs ahead of the character (he ends up at most 45 % of
// the width from its left edge), never back, and without a jolt.
class CameraLeadTest : public game_test::GameWorld, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraLeadTest, RunningCharacterSeesAhead) {
    const ScreenCase& c = GetParam();
    ScreenSize size(c.w, c.h);
    Play(game_test::TestMap(400).Ground().Text());
    auto* camera = game::CameraController::Instance();
    ASSERT_NE(camera, nullptr);
    Frames(40);  // the intro opens
    Press("Run");
    Walk(1);
    float last = camera->transform().position().x, fraction = 1;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        float x = camera->transform().position().x;
        ASSERT_GE(x, last) << "went back at frame " << i;
        ASSERT_LE(x - last, 0.6f) << "jolted at frame " << i;  // a run is 16 units/s, 0.27 a frame
        last = x;
        Rect view = Camera::main()->ViewRect();
        fraction = (At().x - view.x) / view.width;
    }
    EXPECT_GT(At().x, 50) << "he ran";
    EXPECT_LE(fraction, 0.45f);
    EXPECT_GE(fraction, 0.25f) << "not pushed to the left edge either";
    std::printf("%s: the running character at %.3f of the view's width\n", c.what, fraction);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraLeadTest,
                         ::testing::Values(ScreenCase{1280, 720, "window 16:9"}, ScreenCase{1024, 768, "window 4:3"},
                                           ScreenCase{2400, 1080, "phone 20:9"}));

// The program: --size makes the screen that size, headless too, and the state line says what the
// view shows and where the touch buttons are.
TEST(ScreenSizeFlagTest, StateLineReportsTheViewAndTheTouchButtons) {
    char dir[] = "/tmp/castle_size_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ProgramRun r = RunCastlerun("--headless --level 1 --frames 5 --size 412x915 --data-dir " + std::string(dir));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string line = LastLine(r.out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m,
                                  std::regex(R"re("view":\{"left":([-0-9.e+]+),"top":([-0-9.e+]+),"width":([-0-9.e+]+),"height":([-0-9.e+]+)\})re")))
        << line;
    EXPECT_FLOAT_EQ(std::stof(m[2]), 0);
    EXPECT_FLOAT_EQ(std::stof(m[3]), 24);
    EXPECT_FLOAT_EQ(std::stof(m[4]), 18);
    for (const char* name : {"left", "right", "down", "fire", "run", "jump"}) {
        std::regex zone(std::string(R"re(\{"name":")re") + name +
                        R"re(","left":[-0-9.e+]+,"top":([-0-9.e+]+),"width":[-0-9.e+]+,"height":[-0-9.e+]+\})re");
        ASSERT_TRUE(std::regex_search(line, m, zone)) << name << " in " << line;
        EXPECT_GT(std::stof(m[1]), 309.0f / 915) << name << " is below the picture";
    }
}

}  // namespace
