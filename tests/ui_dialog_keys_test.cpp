// The pad's A and B both press dialog buttons and jump / fire: a press that went to a dialog
// button must not also reach the character, in the play scene on a small map.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game_fixture.h"
#include "platform/render/Display.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIButton.h"
#include "ui/UIManager.h"

namespace {

using namespace game_test;

class DialogKeysTest : public GameWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << display.error();
        Events().Attach(display);
        Play(TestMap(40).Ground().Text());
        hud = engine.scene().FindComponent<game::UIManager>();
        ASSERT_NE(hud, nullptr);
        Seconds(0.5);  // standing
    }
    void TearDown() override {
        Events().Detach();
        GameWorld::TearDown();
    }
    engine::EventSystem& Events() { return engine.GetSystem<engine::EventSystem>(); }
    // A pad button as the main loop hands it on: to the virtual input and to the UI.
    void Pad(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 0;
        e.cbutton.button = static_cast<Uint8>(button);
        Input().HandleEvent(e);
        Events().HandleEvent(e);
        Frames(1);
    }
    void OpenPause() {
        ASSERT_TRUE(Events().TapButton("Pause"));
        Frames(1);
        ASSERT_EQ(hud->dialog(), "pause");
    }
    int Shots() { return Live("FireballShot"); }

    engine::Display display{engine::DisplayOptions{.headless = true, .width = 1280, .height = 720}};
    game::UIManager* hud = nullptr;
};

TEST_F(DialogKeysTest, AResumingAWithTheDialogDoesNotJumpUntilPressedAgain) {
    const float ground = At().y;
    OpenPause();
    for (auto move : {engine::EventSystem::Move::Next, engine::EventSystem::Move::Right, engine::EventSystem::Move::Right})
        Events().MoveFocus(move);
    ASSERT_EQ(Events().focused()->gameObject().name, "Resume");
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(hud->dialog(), "");
    Seconds(0.4);
    EXPECT_NEAR(At().y, ground, 0.05f) << "the A that resumed also jumped";
    Pad(SDL_CONTROLLER_BUTTON_A, false);
    Pad(SDL_CONTROLLER_BUTTON_A, true);  // a new press in play jumps
    Seconds(0.2);
    EXPECT_GT(At().y, ground + 0.5f);
    Pad(SDL_CONTROLLER_BUTTON_A, false);
}

TEST_F(DialogKeysTest, BClosingTheDialogDoesNotFireEvenWhileHeld) {
    player->GetFlower();
    Seconds(1.5);  // the power change is over
    OpenPause();
    Pad(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(hud->dialog(), "");
    Seconds(0.5);
    EXPECT_EQ(Shots(), 0) << "the B that closed the dialog also fired";
    Pad(SDL_CONTROLLER_BUTTON_B, false);
    Pad(SDL_CONTROLLER_BUTTON_B, true);  // a new press in play fires
    Frames(2);
    EXPECT_GE(Shots(), 1);
    Pad(SDL_CONTROLLER_BUTTON_B, false);
}

}  // namespace
