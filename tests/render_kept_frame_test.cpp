// A frame that would come out as the last one is kept on the target, not drawn again: a paused
// level, the closed intro curtains. What is kept must be the very pixels a full drawing gives, and
// drawing must pick up at once when anything under it changes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "game_fixture.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIGraphic.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

std::string Pixels(Display& display) {
    SDL_Surface* s = display.backend().ReadPixels();
    if (!s) return "";
    std::string pixels(static_cast<const char*>(s->pixels), static_cast<size_t>(s->pitch) * s->h);
    SDL_FreeSurface(s);
    return pixels;
}

class KeptFrameTest : public game_test::GameWorld {
protected:
    static constexpr int kW = 640, kH = 360;

    void SetUp() override {
        kept = std::make_unique<Display>(DisplayOptions{.headless = true, .width = kW, .height = kH});
        fresh = std::make_unique<Display>(DisplayOptions{.headless = true, .width = kW, .height = kH});
        ASSERT_TRUE(kept->ok() && fresh->ok());
        renderer = std::make_unique<Renderer>(*kept);
    }
    void TearDown() override {
        renderer.reset();
        kept.reset();
        fresh.reset();
        GameWorld::TearDown();
    }

    // Draws a frame with the kept renderer and the same frame from scratch on a second target:
    // the pixels must agree; returns whether the kept renderer left its last frame in place.
    bool Draw(const std::string& what) {
        renderer->Render(engine.scene());
        Renderer scratch(*fresh);
        scratch.keepUnchangedFrames = false;
        scratch.Render(engine.scene());
        std::string got = Pixels(*kept), expected = Pixels(*fresh);
        EXPECT_EQ(got.size(), expected.size()) << what;
        EXPECT_TRUE(got == expected) << what << ": the kept frame differs from the frame drawn whole";
        kept->Present();
        fresh->Present();
        return renderer->stats().kept;
    }
    // A frame stepped and drawn.
    bool Step(const std::string& what) {
        Frames(1);
        return Draw(what);
    }
    void TapPause() {
        Press("Pause");
        Frames(1);
        Release("Pause");
    }

    std::unique_ptr<Display> kept, fresh;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(KeptFrameTest, PausedLevelIsKeptUntilSomethingOnScreenChanges) {
    Play(game_test::TestMap(60).Ground().Point("enemies", 12, 13, {"worm"}).Text());
    Frames(30);
    EXPECT_FALSE(Step("playing"));
    TapPause();
    ASSERT_EQ(game::UIManager::Current()->dialog(), "pause");
    Step("the dialog opens");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Step("paused, frame " + std::to_string(i)));

    // Each change under the dialog is drawn in the frame it happens in; then the frame is kept again.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    auto& events = engine.GetSystem<EventSystem>();
    UIText* title = nullptr;
    for (UIText* t : engine.scene().FindComponents<UIText>())
        if (t->text == "PAUSED") title = t;
    ASSERT_NE(title, nullptr);
    const Change changes[] = {
        {"a button's highlight", [&] { events.MoveFocus(EventSystem::Move::Right); }},
        {"the highlight moves on", [&] { events.MoveFocus(EventSystem::Move::Right); }},
        {"a fading label", [&] { title->color.a = 0.5f; }},
        {"a label's text", [&] { title->text = "PAUSED!"; }},
        {"another renderer drew on the target", [&] { Renderer(*kept).Render(engine.scene()); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_FALSE(Step(c.what)) << c.what;
        EXPECT_TRUE(Step(std::string(c.what) + ", a frame later")) << c.what;
    }

    ASSERT_TRUE(events.TapButton("Resume"));
    EXPECT_FALSE(Step("resumed: the snail walks on"));
    EXPECT_FALSE(Step("and on"));
}

// The closed curtains hide the world whole while the level runs behind them: only they are shown,
// so the frame is kept although the world moves; the opening is drawn.
TEST_F(KeptFrameTest, ClosedIntroCurtainsAreKept) {
    withIntro = true;
    Play(game_test::TestMap(60).Ground().Point("enemies", 12, 13, {"worm"}).Text());
    Step("the intro");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Step("curtains closed, frame " + std::to_string(i)));
    Seconds(2.1);
    EXPECT_FALSE(Step("the curtains open"));
}

}  // namespace
