// Game controllers plugged in and out while the game runs, as a player meets them: SDL's virtual
// joysticks, their events through the display's event pump into the input and the screens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "content/Scenes.h"
#include "game_fixture.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Display.h"
#include "platform/ui/EventSystem.h"
#include "ui/HomeManager.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

// One plugged-in controller with the standard layout: buttons in SDL's controller order, the left
// stick on axes 0 and 1.
class VirtualPad {
public:
    // Attaches a virtual device, gives it a controller mapping and opens it. A failed attach
    // returns early with joystick_ still null, so Stick and Button must not be used until the test
    // has found error() empty.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            error_ = SDL_GetError();
            return;
        }
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        // A mapping line is the GUID, a name, then pairs of control and source. Button 0 adds
        // "a:b0," and button 1 adds "b:b1,". Because the numbers follow SDL's own enums, Stick and
        // Button can pass those constants directly as raw axis and button indices.
        std::string mapping = std::string(guid) + ",Test Pad,";
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
                mapping += std::string(name) + ":b" + std::to_string(b) + ",";
        mapping += "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,platform:Linux,";
        if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) error_ = SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        if (!joystick_) error_ = SDL_GetError();
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    const std::string& error() const { return error_; }
    // Expects x and y within -1..1. The factor 32767 keeps both ends inside Sint16: 1 gives 32767
    // and -1 gives -32767. SDL's vertical axis grows downwards, so y is negated to make a positive
    // y mean up.
    void Stick(float x, float y = 0) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x * 32767));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y * 32767));
    }
    // Only sets the device state. The event comes out when SDL next updates its joysticks, so a
    // press and release with no pump between them would go unseen.
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // Detaching takes a device index, and indices shift as pads come and go, so the instance id is
    // read before the handle is closed and then searched for. The null handle makes a second call
    // harmless, as when the destructor runs after an explicit Unplug.
    void Unplug() {
        if (!joystick_) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    std::string error_;
};

// The display comes first: it outlives the engine, whose screens listen to it.
struct HeadlessDisplay {
    Display display{DisplayOptions{.headless = true}};
};

// Base classes are built from left to right and destroyed in reverse, so the order of these two
// bases is what keeps the display alive longer than the world.
class PadTest : protected HeadlessDisplay, public game_test::GameWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << display.error();
        ASSERT_TRUE(Input().EnableControllers());
        listener = display.AddEventListener([this](const SDL_Event& e) { Input().HandleEvent(e); });
        engine.GetSystem<EventSystem>().Attach(display);
    }
    // Both users of the display let go before the world is torn down. The listener captured this
    // fixture and must not receive events after it.
    void TearDown() override {
        engine.GetSystem<EventSystem>().Detach();
        display.RemoveEventListener(listener);
        GameWorld::TearDown();
    }
    // Frames as the game loop runs them: the events first, then the frame.
    void PadFrames(int n) {
        // Pumping first lets a stick or button change made by the test reach the input before the
        // frame that reads it.
        for (int i = 0; i < n; ++i) {
            display.PumpEvents();
            engine.Step(character_test::kFrame);
        }
    }
    // Held for two frames, then released for two, so that a following Tap of the same button
    // counts as a new press.
    void Tap(VirtualPad& pad, SDL_GameControllerButton button) {
        pad.Button(button, true);
        PadFrames(2);
        pad.Button(button, false);
        PadFrames(2);
    }
    // A flat level with room to walk both ways; the curtains are open when it returns.
    void PlayFlatLevel() {
        // The floor spans all 60 columns from row 14, and the player starts on the row above it at
        // column 30, about halfway along.
        Play(game_test::TestMap(60).Rect("physics", 0, 14, 60, 4).Point("player", 30, 13).Text());
        PadFrames(200);
    }
    // Walks with the stick and jumps with A; each must move the character.
    void WalkAndJump(VirtualPad& pad) {
        // Starts and ends with the stick centred, so it can be run for one pad after another.
        float x = At().x;
        pad.Stick(1);
        PadFrames(30);
        EXPECT_GT(At().x, x + 1) << "the stick pushed right did not walk";
        pad.Stick(-1);
        // Twice as long as the walk to the right: it has to undo those 30 frames and still pass
        // the starting x.
        PadFrames(60);
        EXPECT_LT(At().x, x) << "the stick pushed left did not walk back";
        pad.Stick(0);
        PadFrames(30);
        // Taken after 30 frames at rest, so the height is that of the standing character.
        float ground = At().y;
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        PadFrames(12);
        EXPECT_GT(At().y, ground + 0.5f) << "A did not jump";
        pad.Button(SDL_CONTROLLER_BUTTON_A, false);
        // Time to come down again before the caller goes on.
        PadFrames(90);
    }

    int listener = 0;
};

TEST_F(PadTest, APadPlugsInPlaysALevelAndPlugsInAgainAfterLeaving) {
    PlayFlatLevel();
    {
        VirtualPad pad;
        ASSERT_EQ(pad.error(), "");
        PadFrames(2);
        ASSERT_EQ(Input().connectedControllers(), 1);
        WalkAndJump(pad);
    }
    // The first pad was unplugged by its destructor at the closing brace. These frames deliver the
    // removal before the count is checked.
    PadFrames(2);
    EXPECT_EQ(Input().connectedControllers(), 0);
    VirtualPad again;
    PadFrames(2);
    ASSERT_EQ(Input().connectedControllers(), 1);
    WalkAndJump(again);
    EXPECT_FALSE(player->BehaviorState.IsDead);
}

TEST_F(PadTest, TwoPadsAtOnceEitherOneWalksAndUnpluggingOneLeavesTheOther) {
    PlayFlatLevel();
    VirtualPad first, second;
    PadFrames(2);
    ASSERT_EQ(Input().connectedControllers(), 2);
    // The first pad is plugged in and centred meanwhile, so this also shows that an idle pad does
    // not hold back the other.
    WalkAndJump(second);
    float x = At().x;
    // No frame runs between the push and the unplugging, so the input meets both changes in the
    // same pump.
    first.Stick(1);
    second.Unplug();
    PadFrames(30);
    EXPECT_EQ(Input().connectedControllers(), 1);
    EXPECT_GT(At().x, x + 1) << "the first pad stopped walking when the second left";
}

TEST_F(PadTest, APadPluggedInOnTheHomeScreenOpensTheLevelsAndPlaysOne) {
    store->SetInt("agreementdone", 1);
    game::RegisterGameScenes(engine);
    ASSERT_TRUE(engine.LoadSceneNow("Home"));
    PadFrames(2);
    VirtualPad pad;
    PadFrames(2);
    ASSERT_EQ(Input().connectedControllers(), 1);
    // The first A shows the focus (on Play, the top button), the second presses it.
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    Tap(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(game::HomeManager::Current()->levelPanel->activeInHierarchy());
    ASSERT_TRUE(engine.GetSystem<EventSystem>().TapButton("Level1"));
    PadFrames(200);
    ASSERT_EQ(engine.scene().name(), "Game");
    // The level was opened from the menu and not with Play, so the test itself points player at
    // the new scene's character.
    player = engine.scene().FindWithTag("Player")->GetComponent<game::CharacterBehavior>();
    float x = At().x;
    pad.Stick(1);
    PadFrames(30);
    EXPECT_GT(At().x, x + 1) << "the pad plugged in at home does not walk in the level";
}

TEST_F(PadTest, APadPluggedInWhileThePauseDialogIsOpenClosesItWithBAndThenWalks) {
    PlayFlatLevel();
    ASSERT_TRUE(engine.GetSystem<EventSystem>().TapButton("Pause"));
    PadFrames(2);
    ASSERT_EQ(game::UIManager::Current()->dialog(), "pause");
    VirtualPad pad;
    PadFrames(2);
    ASSERT_EQ(Input().connectedControllers(), 1);
    Tap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game::UIManager::Current()->dialog(), "");
    WalkAndJump(pad);
}

}  // namespace
