#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "common/GameTables.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/LayerMask.h"

using namespace engine;

namespace {

SDL_Event Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event PadButton(int32_t pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event PadAxis(int32_t pad, SDL_GameControllerAxis axis, int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Centre of a touch zone.
std::pair<float, float> Centre(const TouchControls& t, const std::string& id) {
    const TouchZone* z = t.Find(id);
    return {z->rect.x + z->rect.width / 2, z->rect.y + z->rect.height / 2};
}

struct Reading {
    bool down, held, up;
    bool operator==(const Reading&) const = default;
};

class InputTest : public ::testing::Test {
protected:
    Engine engine;
    VirtualInput& input = engine.GetSystem<VirtualInput>();
    void Frame() { engine.Step(1.0 / 60); }
    Reading Read(const std::string& b) { return {input.GetButtonDown(b), input.GetButton(b), input.GetButtonUp(b)}; }
};

TEST_F(InputTest, ButtonReadsDownInThePressFrameHeldThroughoutUpInTheReleaseFrame) {
    const Reading none{false, false, false}, pressed{true, true, false}, held{false, true, false},
        released{false, false, true};
    Frame();
    EXPECT_EQ(Read("Jump"), none);
    input.PressButton("Jump");
    Frame();
    EXPECT_EQ(Read("Jump"), pressed);
    Frame();
    EXPECT_EQ(Read("Jump"), held);
    Frame();
    EXPECT_EQ(Read("Jump"), held);
    input.ReleaseButton("Jump");
    Frame();
    EXPECT_EQ(Read("Jump"), released);
    Frame();
    EXPECT_EQ(Read("Jump"), none);
}

TEST_F(InputTest, PressesAndReleasesBetweenTwoFramesAllReachTheNextFrameInOrder) {
    // Both the code source and a key tap shorter than a frame.
    for (int source = 0; source < 2; ++source) {
        if (source == 0) {
            input.PressButton("Jump");
            input.ReleaseButton("Jump");
        } else {
            input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
            input.HandleEvent(Key(SDL_SCANCODE_SPACE, false));
        }
        Frame();
        EXPECT_EQ(Read("Jump"), (Reading{true, true, true})) << source;
        EXPECT_EQ(input.GetButtonChanges("Jump"), (std::vector<bool>{true, false})) << source;
        Frame();
        EXPECT_EQ(Read("Jump"), (Reading{false, false, false})) << source;
        EXPECT_TRUE(input.GetButtonChanges("Jump").empty());
    }
    // Released and pressed again while held: up, then down, and still held.
    input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
    Frame();
    input.HandleEvent(Key(SDL_SCANCODE_SPACE, false));
    input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
    Frame();
    EXPECT_EQ(Read("Jump"), (Reading{true, true, true}));
    EXPECT_EQ(input.GetButtonChanges("Jump"), (std::vector<bool>{false, true}));
    Frame();
    EXPECT_EQ(Read("Jump"), (Reading{false, true, false}));
}

// Reads the input in Update, changes it, and reads again: the readings must not move.
class ReadTwice : public Component {
public:
    std::vector<bool> first, second;
    void Update() override {
        auto& in = scene().engine().GetSystem<VirtualInput>();
        first.push_back(in.GetButtonDown("Fire"));
        in.PressButton("Fire");
        second.push_back(in.GetButtonDown("Fire"));
    }
};

TEST_F(InputTest, ReadingsStayTheSameForTheWholeFrame) {
    auto* r = engine.scene().CreateObject("r")->AddComponent<ReadTwice>();
    Frame();  // presses during Update: seen from the next frame on
    Frame();
    Frame();
    EXPECT_EQ(r->first, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(r->second, r->first);
}

TEST_F(InputTest, KeyboardDrivesAxesAndButtons) {
    input.HandleEvent(Key(SDL_SCANCODE_LEFT, true));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);
    input.HandleEvent(Key(SDL_SCANCODE_D, true));  // left + right cancel
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    input.HandleEvent(Key(SDL_SCANCODE_LEFT, false));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1);
    input.HandleEvent(Key(SDL_SCANCODE_D, false));

    // Down arrow is both the Down button and Vertical -1; key repeat is no new press.
    input.HandleEvent(Key(SDL_SCANCODE_DOWN, true));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_EQ(input.GetAxis("Vertical"), -1);
    EXPECT_TRUE(input.GetButtonDown("Down"));
    input.HandleEvent(Key(SDL_SCANCODE_DOWN, true, true));
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Down"));
    EXPECT_TRUE(input.GetButton("Down"));

    // Two keys on one button: releasing one keeps it held.
    input.HandleEvent(Key(SDL_SCANCODE_LSHIFT, true));
    input.HandleEvent(Key(SDL_SCANCODE_X, true));
    Frame();
    input.HandleEvent(Key(SDL_SCANCODE_LSHIFT, false));
    Frame();
    EXPECT_TRUE(input.GetButton("Run"));
    EXPECT_FALSE(input.GetButtonUp("Run"));

    // Losing the focus lets go of every key.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleEvent(focus);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Run"));
    EXPECT_TRUE(input.GetButtonUp("Down"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0);

    struct Case { SDL_Scancode key; const char* button; };
    for (Case c : {Case{SDL_SCANCODE_Z, "Jump"}, Case{SDL_SCANCODE_K, "Jump"}, Case{SDL_SCANCODE_J, "Run"},
                   Case{SDL_SCANCODE_F, "Fire"}, Case{SDL_SCANCODE_C, "Fire"}, Case{SDL_SCANCODE_S, "Down"},
                   Case{SDL_SCANCODE_ESCAPE, "Pause"}, Case{SDL_SCANCODE_P, "Pause"}}) {
        input.HandleEvent(Key(c.key, true));
        Frame();
        EXPECT_TRUE(input.GetButtonDown(c.button)) << c.button;
        input.HandleEvent(Key(c.key, false));
        Frame();
        EXPECT_TRUE(input.GetButtonUp(c.button)) << c.button;
    }
}

TEST_F(InputTest, ControllerStickDeadZoneDpadAndButtons) {
    const int32_t pad = 7;  // events from a controller the test never opened
    input.HandleEvent(PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 3000));  // inside the dead zone
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    input.HandleEvent(PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1);
    input.HandleEvent(PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 19660));  // 0.6 -> (0.6-0.2)/0.8
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-3);
    // The d-pad at full tilt outweighs the half-tilted stick.
    input.HandleEvent(PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);
    input.HandleEvent(PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));

    // Stick pushed down past half way: Vertical negative and the Down button.
    input.HandleEvent(PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000));
    Frame();
    EXPECT_LT(input.GetAxis("Vertical"), -0.5f);
    EXPECT_TRUE(input.GetButtonDown("Down"));
    // The d-pad joining in while the stick already holds Down is no second press.
    input.HandleEvent(PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Down"));
    EXPECT_TRUE(input.GetButton("Down"));

    struct Case { SDL_GameControllerButton b; const char* name; };
    for (Case c : {Case{SDL_CONTROLLER_BUTTON_A, "Jump"}, Case{SDL_CONTROLLER_BUTTON_X, "Run"},
                   Case{SDL_CONTROLLER_BUTTON_B, "Fire"}, Case{SDL_CONTROLLER_BUTTON_START, "Pause"}}) {
        input.HandleEvent(PadButton(pad, c.b, true));
        Frame();
        EXPECT_TRUE(input.GetButtonDown(c.name)) << c.name;
    }
    // Unplugging lets go of everything that controller held.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = pad;
    input.HandleEvent(removed);
    Frame();
    for (const char* name : {"Jump", "Run", "Fire", "Pause", "Down"}) EXPECT_TRUE(input.GetButtonUp(name)) << name;
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
}

TEST_F(InputTest, TouchZonesWithTwoFingers) {
    TouchControls& touch = input.touch();
    auto [lx, ly] = Centre(touch, "left");
    auto [rx, ry] = Centre(touch, "right");
    auto [jx, jy] = Centre(touch, "jump");
    EXPECT_FALSE(touch.shown());  // no touch screen here: hidden until a finger arrives
    input.HandleEvent(Finger(SDL_FINGERDOWN, 1, lx, ly));
    EXPECT_TRUE(touch.shown());
    input.HandleEvent(Finger(SDL_FINGERDOWN, 2, jx, jy));
    Frame();
    EXPECT_TRUE(touch.IsPressed("left"));
    EXPECT_TRUE(touch.IsPressed("jump"));
    EXPECT_FALSE(touch.IsPressed("right"));
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);
    EXPECT_TRUE(input.GetButtonDown("Jump"));

    // Finger 1 slides onto "right"; finger 2 lifts.
    input.HandleEvent(Finger(SDL_FINGERMOTION, 1, rx, ry));
    input.HandleEvent(Finger(SDL_FINGERUP, 2, jx, jy));
    Frame();
    EXPECT_FALSE(touch.IsPressed("left"));
    EXPECT_TRUE(touch.IsPressed("right"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 1);
    EXPECT_TRUE(input.GetButtonUp("Jump"));

    // A second finger on the same zone, then the first lifts: still pressed, no new press.
    input.HandleEvent(Finger(SDL_FINGERDOWN, 3, rx, ry));
    input.HandleEvent(Finger(SDL_FINGERUP, 1, rx, ry));
    Frame();
    EXPECT_TRUE(touch.IsPressed("right"));
    EXPECT_EQ(touch.activeFingers(), 1);

    // A finger off every zone presses nothing; "down" is the Down button and Vertical -1.
    auto [dx, dy] = Centre(touch, "down");
    input.HandleEvent(Finger(SDL_FINGERUP, 3, rx, ry));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.1f));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 5, dx, dy));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_EQ(input.GetAxis("Vertical"), -1);
    EXPECT_TRUE(input.GetButtonDown("Down"));

    // Disabled controls release what they held and ignore new fingers.
    touch.SetEnabled(false);
    input.HandleEvent(Finger(SDL_FINGERDOWN, 6, jx, jy));
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Down"));
    EXPECT_FALSE(input.GetButton("Jump"));
    for (const TouchZone& z : touch.zones()) EXPECT_FALSE(z.pressed) << z.id;
}

TEST_F(InputTest, SourcesCombineAndUnknownNamesReadNothing) {
    // Keyboard right and a code value left of the same size cancel; a smaller one loses.
    input.HandleEvent(Key(SDL_SCANCODE_RIGHT, true));
    input.SetAxis("Horizontal", -1);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    input.SetAxis("Horizontal", -0.5f);
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1);
    input.SetAxis("Vertical", 5);  // clamped
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 1);

    std::vector<std::string> logged;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { logged.push_back(m); });
    EXPECT_FALSE(input.SetAxis("Sideways", 1));
    EXPECT_FALSE(input.PressButton("Horizontal"));
    EXPECT_FALSE(input.ReleaseButton("Shoot"));
    Log::SetSink(old);
    EXPECT_EQ(logged.size(), 3u);
    Frame();
    EXPECT_EQ(input.GetAxis("Sideways"), 0);
    EXPECT_EQ(input.GetAxis("Jump"), 0);
    EXPECT_FALSE(input.GetButton("Horizontal"));
    EXPECT_FALSE(input.GetButtonDown("Shoot"));
    EXPECT_FALSE(input.GetButtonUp(""));
}

// The engine holds no names of its own: it maps the devices onto whatever table it was given.
TEST(InputTableTest, TheModuleReadsTheInstalledTable) {
    InputTable table;
    table.axes = {"Steer"};
    table.buttons = {"Boost", "Brake"};
    table.stickX = "Steer";
    table.stickDownButton = "Brake";
    table.keys = {{"Q", "Boost"}, {"Left", "Steer", -1}, {"No Such Key", "Boost"}, {"E", "Nothing"}};
    table.pad = {{"y", "Boost"}, {"a", "Jump"}};
    table.touchZones = {{"go", {0, 0, 0.5f, 0.5f}, "", 0, "Boost", false}};
    InputTable::Install(table);
    LayerMask::InstallNames({{"Ground", 3}, {"Beyond", 40}});
    std::vector<std::string> logged;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { logged.push_back(m); });
    {
        Engine engine;
        VirtualInput& input = engine.GetSystem<VirtualInput>();
        EXPECT_EQ(logged.size(), 3u);  // the unknown key, the key bound to no name, the pad binding to "Jump"
        ASSERT_EQ(input.touch().zones().size(), 1u);
        input.HandleEvent(Key(SDL_SCANCODE_Q, true));
        input.HandleEvent(Key(SDL_SCANCODE_LEFT, true));
        input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));  // bound in the game's table only
        input.HandleEvent(PadButton(0, SDL_CONTROLLER_BUTTON_Y, true));
        input.HandleEvent(PadAxis(0, SDL_CONTROLLER_AXIS_LEFTY, 32767));  // pushed down
        engine.Step(1.0 / 60);
        EXPECT_TRUE(input.GetButtonDown("Boost"));
        EXPECT_TRUE(input.GetButton("Brake"));
        EXPECT_EQ(input.GetAxis("Steer"), -1);
        EXPECT_FALSE(input.GetButton("Jump"));
        EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    }
    Log::SetSink(old);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 3);
    EXPECT_EQ(LayerMask::NameToLayer("Beyond"), -1);  // no layer 40
    EXPECT_EQ(LayerMask::NameToLayer("Platforms"), -1);
    game::InstallGameTables();
    EXPECT_EQ(LayerMask::NameToLayer("Platforms"), 8);
}

}  // namespace
