/*
 * Sends mouse, finger, key and pad input to a small button layout and counts the clicks that reach
 * it. The parameterized test pushes SDL events through the real queue for several window shapes;
 * the fixture tests hand input straight to the EventSystem at 1280 x 720, where a view pixel
 * equals a canvas unit. Window positions count y down from the top, view and canvas positions
 * count it up from the bottom, so the expected numbers differ between the two groups. In both, the
 * input is followed by an engine step before the result is checked.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"

using namespace engine;

namespace {

// A HUD-like layout: a 200 x 100 button 20 units in from the bottom-right corner of a
// 1280 x 720 reference canvas.
struct Hud {
    // The object must stay where it was built, because the click handler keeps its address to
    // reach the counter.
    explicit Hud(Engine& e) {
        Scene& s = e.scene();
        canvasObject = s.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        buttonObject = s.CreateObject("Pause", canvasObject);
        // Anchor and pivot are both the bottom-right corner, so the offset is the gap to the
        // edges: right edge 1280 - 20 = 1260, left edge 1260 - 200 = 1060, bottom 20, top 120.
        buttonObject->AddComponent<RectTransform>()->Anchor({1, 0}).Pivot({1, 0}).Position({-20, 20}).Size({200, 100});
        buttonObject->AddComponent<UIImage>();
        button = buttonObject->AddComponent<UIButton>();
        button->onClick = [this] { ++clicks; };
        GameObject* label = s.CreateObject("Text", buttonObject);
        // The label covers the whole button, so a click at the centre also lands on the text and
        // must still count for the button.
        label->AddComponent<RectTransform>()->Stretch();
        label->AddComponent<UIText>()->text = "II";
    }
    GameObject* canvasObject;
    GameObject* buttonObject;
    Canvas* canvas;
    UIButton* button;
    int clicks = 0;
};

// SDL_Event is a union, and motion and button events keep their position in different members, so
// the type decides which one is filled.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return e;
}

struct HitCase {
    int windowW, windowH;
    // Width over height of the picture; 0 fills the window without bars.
    float aspect;
    int x, y;  // window pixel clicked
    bool hits;
    // Also the source of the test's name, so it must differ from case to case, even after the
    // characters other than letters and digits become underscores.
    const char* what;
};
// What gtest prints for a case instead of its bytes.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.what << ": " << c.windowW << "x" << c.windowH << " window, click at (" << c.x << ", " << c.y << ")";
}

class UiHitTest : public ::testing::TestWithParam<HitCase> {};

// Worked case, pixel (725, 480) in the letterboxed 800 x 600 window: less the 75 px bar it is row
// 405 of 450, so 45 px from the bottom. Divided by the scale 0.625 that is canvas point (1160,
// 72), inside the button. Pixel (725, 560) falls in the lower bar there, but without bars it is 40
// px up, canvas y 64, and hits.
TEST_P(UiHitTest, ClickLandsOnTheButtonOnlyInsideItsScaledRectangle) {
    const HitCase& c = GetParam();
    Engine engine;
    Display display(DisplayOptions{.headless = true, .width = c.windowW, .height = c.windowH, .aspect = c.aspect});
    ASSERT_TRUE(display.ok()) << display.error();
    engine.GetSystem<EventSystem>().Attach(display);
    Hud hud(engine);
    // Through the real event queue, as the game loop sees it.
    SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y), up = Mouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    // Press and release are on the same pixel, and both are queued before the single step, so a
    // click that fits into one frame has to count.
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    display.PumpEvents();
    engine.Step(1.0 / 60);
    EXPECT_EQ(hud.clicks, c.hits ? 1 : 0) << c.what;
}

// 1920x1080: scale 1.5, the button spans x 1590..1890 and y 900..1050 (window pixels).
// 800x600 letterboxed to 800x450 (bars of 75 px): scale 0.625, x 662.5..787.5, y 450..512.5.
// 800x600 filling the window: scale 0.625 on a 1280x960 canvas, x 662.5..787.5, y 525..587.5.
INSTANTIATE_TEST_SUITE_P(Windows, UiHitTest,
                         ::testing::Values(HitCase{1920, 1080, 16.f / 9, 1740, 975, true, "full HD centre"},
                                           HitCase{1920, 1080, 16.f / 9, 1580, 975, false, "full HD left of it"},
                                           HitCase{1920, 1080, 16.f / 9, 1740, 890, false, "full HD above it"},
                                           HitCase{800, 600, 16.f / 9, 725, 480, true, "letterboxed centre"},
                                           HitCase{800, 600, 16.f / 9, 780, 510, true, "letterboxed corner"},
                                           HitCase{800, 600, 16.f / 9, 725, 440, false, "letterboxed above"},
                                           HitCase{800, 600, 16.f / 9, 725, 560, false, "in the lower bar"},
                                           HitCase{800, 600, 0, 725, 560, true, "unboxed centre"},
                                           HitCase{800, 600, 0, 725, 500, false, "unboxed above"}),
                         // Test names from the case description: "full HD centre" -> full_HD_centre.
                         [](const ::testing::TestParamInfo<HitCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names.
                             std::string name;
                             // The cast matters because isalnum is undefined for a negative char.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

class UiTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not the order written here: the engine
    // before the display, and both before the HUD, which creates its objects in the engine's
    // scene.
    UiTest() : display(DisplayOptions{.headless = true, .width = 1280, .height = 720}), hud(engine) {
        events().Attach(display);
    }
    EventSystem& events() { return engine.GetSystem<EventSystem>(); }
    // View pixels are canvas units at 1280x720; the button covers x 1060..1260, y 20..120.
    void Click(Vector2 down, Vector2 up) {
        // Press and release share pointer 0 and one frame; a test that looks at the held state in
        // between has to send them itself with a step after each.
        events().PointerDown(0, down);
        events().PointerUp(0, up);
        engine.Step(1.0 / 60);
    }
    Engine engine;  // first: a new engine puts the screen size back, the display then sets its own
    Display display;
    Hud hud;
};

TEST_F(UiTest, PressInsideReleaseOutsideIsNoClickAndHeldStateIsTracked) {
    events().PointerDown(0, {1100, 50});
    engine.Step(1.0 / 60);
    EXPECT_TRUE(hud.button->isPressed());
    EXPECT_EQ(hud.button->Tint(), hud.button->pressedColor);
    // x 900 is left of the button, which starts at 1060, so the press ends without a click.
    events().PointerUp(0, {900, 50});
    engine.Step(1.0 / 60);
    EXPECT_FALSE(hud.button->isPressed());
    EXPECT_EQ(hud.clicks, 0);
    // Press and release need not be at the same point, as long as both are on the button.
    Click({1100, 50}, {1250, 110});
    EXPECT_EQ(hud.clicks, 1);
}

TEST_F(UiTest, InactiveOrNonInteractableButtonsAndCoveringPanelsTakeNoClick) {
    hud.button->interactable = false;
    Click({1100, 50}, {1100, 50});
    EXPECT_EQ(hud.clicks, 0);
    hud.button->interactable = true;
    // Switching off the canvas object has to silence the button below it, although the button
    // itself stays active.
    hud.canvasObject->SetActive(false);
    Click({1100, 50}, {1100, 50});
    EXPECT_EQ(hud.clicks, 0);
    hud.canvasObject->SetActive(true);
    // A full-screen mask panel drawn after the button blocks it.
    GameObject* mask = engine.scene().CreateObject("mask", hud.canvasObject);
    mask->AddComponent<RectTransform>()->Stretch();
    mask->AddComponent<UIPanel>()->color = {0, 0, 0, 0.5f};
    Click({1100, 50}, {1100, 50});
    EXPECT_EQ(hud.clicks, 0);
    // Names the mask as the object hit, so the click was lost to the cover and not to a state left
    // from the checks above.
    EXPECT_EQ(events().RaycastUI({1100, 50}), mask);
    mask->SetActive(false);
    Click({1100, 50}, {1100, 50});
    // Exactly 1: the clicks refused earlier were dropped, not saved up for later.
    EXPECT_EQ(hud.clicks, 1);
}

TEST_F(UiTest, ClicksWorkWhileTheGameIsPausedAndTouchFingersAreSeparatePointers) {
    // Time stands still for the game, but a step must still deliver UI input, or a pause dialog
    // could not be closed.
    engine.time().SetTimeScale(0);
    Click({1100, 50}, {1100, 50});
    EXPECT_EQ(hud.clicks, 1);
    // Two fingers: the button stays held until both are gone, then clicks once.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 1;
    f.tfinger.x = 1100.0f / 1280;
    // SDL gives finger positions as fractions of the window with y from the top, so view y 50
    // becomes 1 - 50/720, about 0.93.
    f.tfinger.y = 1 - 50.0f / 720;
    events().HandleEvent(f);
    // Only the id changes; the second finger lands on the same spot.
    f.tfinger.fingerId = 2;
    events().HandleEvent(f);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(hud.button->isPressed());
    f.type = SDL_FINGERUP;
    // The id is still 2 here, so the second finger lifts first and finger 1 keeps the button held.
    events().HandleEvent(f);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(hud.button->isPressed());
    f.tfinger.fingerId = 1;
    events().HandleEvent(f);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(hud.button->isPressed());
    // The mouse click made 1, and the two lifted fingers add 2.
    EXPECT_EQ(hud.clicks, 3);  // each release over the button counts, as with a mouse
}

TEST_F(UiTest, KeysAndPadMoveTheFocusPressAndGoBack) {
    // A second button left of the pause button; it is the dialog's way out.
    GameObject* back = engine.scene().CreateObject("Back", hud.canvasObject);
    // Spans x 780..980 at the same height as the pause button, which starts at 1060, so left and
    // right lead from one to the other.
    back->AddComponent<RectTransform>()->Anchor({1, 0}).Pivot({1, 0}).Position({-300, 20}).Size({200, 100});
    back->AddComponent<UIImage>();
    int backs = 0;
    auto* cancel = back->AddComponent<UIButton>();
    cancel->onClick = [&] { ++backs; };
    // Makes this the button that Escape and the pad's B press.
    cancel->cancel = true;
    // Each key gets a frame of its own, so the focus has settled before the next one is sent.
    auto key = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        events().HandleEvent(e);
        engine.Step(1.0 / 60);
    };
    auto pad = [&](Uint8 b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = b;
        events().HandleEvent(e);
        engine.Step(1.0 / 60);
    };
    key(SDLK_TAB);  // the first key shows the focus on the first button
    // Back takes the first focus although it was created after the pause button.
    EXPECT_EQ(events().focused(), cancel);
    EXPECT_EQ(cancel->Tint(), cancel->focusedColor);
    key(SDLK_RIGHT);
    EXPECT_EQ(events().focused(), hud.button);
    key(SDLK_RETURN);
    EXPECT_EQ(hud.clicks, 1);
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(events().focused(), cancel);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(backs, 1);
    key(SDLK_ESCAPE);
    pad(SDL_CONTROLLER_BUTTON_B);
    // One each from the pad's A on the focused button, Escape and the pad's B.
    EXPECT_EQ(backs, 3);
    EXPECT_TRUE(events().keyUsedThisFrame());
    EXPECT_EQ(hud.clicks, 1);
}

TEST_F(UiTest, StretchedAndAnchoredRectanglesFollowTheCanvasScale) {
    // Scale 1920 / 1280 = 1.5: the gap of 20 becomes 30 and the width 300, so x is 1920 - 30 - 300
    // = 1590. No step follows, so ScreenRect has to use the new size at once.
    Screen::SetSize(1920, 1080);
    Rect r = hud.buttonObject->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 1590);
    EXPECT_FLOAT_EQ(r.y, 30);
    EXPECT_FLOAT_EQ(r.width, 300);
    // A stretched child has the same rectangle as its parent.
    Rect label = hud.buttonObject->transform().GetChild(0)->gameObject().GetComponent<RectTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(label.x, r.x);
    EXPECT_FLOAT_EQ(label.height, r.height);
}

TEST_F(UiTest, TextWithoutALoadableFontFallsBackToTheBuiltInFont) {
    GameObject* o = engine.scene().CreateObject("label", hud.canvasObject);
    o->AddComponent<RectTransform>()->Anchor({0, 0}).Pivot({0, 0}).Position({0, 0}).Size({400, 100});
    UIText* text = o->AddComponent<UIText>();
    text->text = "LEVEL 7 READY!!!";
    // A path that does not exist forces the fallback.
    text->fontPath = "/nonexistent/font.ttf";
    text->color = {1, 1, 0, 1};
    text->alignment = TextAnchor::MiddleLeft;
    Renderer renderer(display);
    renderer.Render(engine.scene());
    EXPECT_TRUE(text->usedFallbackFont());
    SDL_Surface* shot = display.backend().ReadPixels();
    ASSERT_NE(shot, nullptr);
    int yellow = 0;
    // Surface rows count from the top, so the label's canvas y 0..100 is found in rows 620 to 719.
    for (int y = 620; y < 720; ++y)
        for (int x = 0; x < 400; ++x) {
            Uint8 r, g, b, a;
            // The pitch is in bytes and a pixel takes four, hence the division before adding x.
            SDL_GetRGBA(static_cast<Uint32*>(shot->pixels)[y * shot->pitch / 4 + x], shot->format, &r, &g, &b, &a);
            // The limits leave room for slightly blended edge pixels.
            if (r > 200 && g > 200 && b < 60) ++yellow;
        }
    SDL_FreeSurface(shot);
    // A low bar for a 400 x 100 area: it proves that text was drawn without fixing the shape of
    // the letters.
    EXPECT_GT(yellow, 100);
}

}  // namespace
