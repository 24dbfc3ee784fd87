// The play scene on screens of every shape: the map's whole height in view, a HUD that reads, touch
// buttons off the action (under the main ground sideways, in the band below the picture upright),
// and a camera that shows what lies ahead of a running player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "program_run.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/input/VirtualInput.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/settings/Config.h"
#include "platform/ui/Canvas.h"
#include "player/CameraController.h"
#include "ui/TouchButtons.h"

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
