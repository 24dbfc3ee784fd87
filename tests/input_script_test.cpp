/*
 * Checks the text form of input: parsing it, playing it frame by frame, and recording live input
 * to a file that plays back alike. Text goes through InputScript into a list of events, which
 * VirtualInput applies as the engine steps. Frames count from 1, and a reading taken after a Step
 * belongs to the frame just run. Tests that expect an error swap the log sink for their own and
 * put the old one back afterwards.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/input/VirtualInput.h"

using namespace engine;

namespace {

// The process id keeps test runs going on at the same time from sharing a file, and the name keeps
// the files within one run apart.
std::string TempPath(const std::string& name) {
    return std::string(CASTLE_BINARY_DIR) + "/input_script_" + name + "_" + std::to_string(::getpid());
}

// The script also covers a comment after an event, leading spaces, a tab as separator and two
// events in one frame, which must keep their written order.
TEST(InputScriptTest, ParsesEventsCommentsAndBlankLines) {
    InputScript s = InputScript::Parse(
        "# warm-up\n"
        "\n"
        "1 Horizontal 0.5   # walk right\n"
        "  3 Jump 1\n"
        "3 Jump 0\n"
        "10\tVertical -1\n"
        "12 ui Level12\n",
        "walk.txt");
    ASSERT_TRUE(s.ok()) << s.errors().front();
    // The fourth field is true for an axis and false for a button or a ui event. A ui event
    // carries its button's name in the fifth field and leaves the value at 0.
    std::vector<InputEvent> expected = {{1, "Horizontal", 0.5f, true}, {3, "Jump", 1, false}, {3, "Jump", 0, false},
                                        {10, "Vertical", -1, true}, {12, "ui", 0, false, "Level12"}};
    EXPECT_EQ(s.events(), expected);
    EXPECT_EQ(s.lastFrame(), 12u);
    EXPECT_EQ(InputScript::FormatLine(expected.back()), "12 ui Level12");
}

// Each case is parsed on its own, so one mistake cannot hide another.
TEST(InputScriptTest, MalformedLinesAreReportedWithFileAndLine) {
    struct Case {
        std::string line;
        const char* message;
    };
    const Case cases[] = {
        {"0 Jump 1", "bad frame number \"0\""},
        {"-2 Jump 1", "bad frame number \"-2\""},
        {"x Jump 1", "bad frame number \"x\""},
        {"1.5 Jump 1", "bad frame number \"1.5\""},
        {"99999999999999999999999 Jump 1", "bad frame number"},
        {"4 Shoot 1", "unknown input name \"Shoot\""},
        {"4 jump 1", "unknown input name \"jump\""},
        {"4 Horizontal 1.5", "axis value 1.5 out of range -1..1"},
        {"4 Vertical -2", "out of range"},
        {"4 Jump 2", "button value 2 must be 1 (press) or 0 (release)"},
        {"4 Jump 0.5", "must be 1 (press) or 0 (release)"},
        {"4 Horizontal nan", "bad value \"nan\""},
        {"4 Horizontal 0.5x", "bad value \"0.5x\""},
        {"4 Jump", "expected FRAME NAME VALUE, found 2 field(s)"},
        {"4 Jump 1 1", "found 4 field(s)"},
        {"2 Jump 1", "frame 2 comes after frame 3"},
        {"4 ui Re-sume", "bad button name \"Re-sume\""},
        // names no screen has: one letter, a near miss, the level buttons' name without its number
        {"4 ui x", "unknown button name \"x\""},
        {"4 ui resume", "unknown button name \"resume\""},
        {"4 ui Level", "unknown button name \"Level\""},
        {"4 ui Level01", "unknown button name"},
        {"4 ui Level1x", "unknown button name"},
        {"4 ui " + std::string(5000, 'A'), "unknown button name \"AAAA"},
        {"4 ui", "found 2 field(s)"},
    };
    for (const Case& c : cases) {
        // Line 1 is fine and sets frame 3; the case is on line 2.
        InputScript s = InputScript::Parse(std::string("3 Run 1\n") + c.line + "\n", "bad.txt");
        // Exactly one error per bad line, and an assertion because the next line reads element 0.
        ASSERT_EQ(s.errors().size(), 1u) << c.line;
        const std::string& e = s.errors()[0];
        EXPECT_EQ(e.rfind("bad.txt:2: ", 0), 0u) << e;
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        EXPECT_TRUE(s.events().empty()) << "a script with errors plays nothing";
    }
    // Every bad line is listed, not only the first.
    InputScript many = InputScript::Parse("1 A 1\n2 Jump 1\n\n0 Jump 1\n", "m.txt");
    ASSERT_EQ(many.errors().size(), 2u);
    EXPECT_EQ(many.errors()[1].rfind("m.txt:4: ", 0), 0u);

    // A file that cannot be read gives a script with an error in it, so callers check ok() just as
    // they do after Parse.
    InputScript missing = InputScript::Load(TempPath("does_not_exist"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.errors()[0].find("cannot read"), std::string::npos);

    Engine engine;
    // The refusal may be logged, so the sink drops messages for this one call.
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    EXPECT_FALSE(engine.GetSystem<VirtualInput>().PlayScript(many));
    Log::SetSink(old);
}

// Steps one frame at a time and collects each reading, so the expected lists below show the whole
// course: entry 0 is frame 1.
TEST(InputScriptTest, EventsTakeEffectAtTheStartOfTheirFrame) {
    Engine engine;
    auto& input = engine.GetSystem<VirtualInput>();
    ASSERT_TRUE(input.PlayScript(InputScript::Parse("2 Horizontal -0.25\n3 Jump 1\n3 Jump 0\n5 Run 1\n", "s")));
    std::vector<float> axis;
    std::vector<bool> jumpDown, jumpUp, run;
    for (int f = 1; f <= 6; ++f) {
        engine.Step(1.0 / 60);
        EXPECT_EQ(input.frame(), static_cast<unsigned long long>(f));
        axis.push_back(input.GetAxis("Horizontal"));
        jumpDown.push_back(input.GetButtonDown("Jump"));
        jumpUp.push_back(input.GetButtonUp("Jump"));
        run.push_back(input.GetButton("Run"));
    }
    // The axis keeps -0.25 from frame 2 on, since no later event changes it. Jump is pressed and
    // released in frame 3, so down and up are both true there and nowhere else. Run has no release
    // and stays held after the script has ended.
    EXPECT_EQ(axis, (std::vector<float>{0, -0.25f, -0.25f, -0.25f, -0.25f, -0.25f}));
    EXPECT_EQ(jumpDown, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(jumpUp, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(run, (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_FALSE(input.playingScript());
}

// Everything readable in one frame.
struct Snapshot {
    std::vector<float> axes;
    std::vector<bool> buttons;
    // Compares floats exactly, so a recording that rounded an axis value would make the replay
    // differ.
    bool operator==(const Snapshot&) const = default;
};

// Walks the input table in its own order and stores three flags for each button: down, held, up.
// Button i therefore starts at index 3 * i.
Snapshot Take(const VirtualInput& in) {
    Snapshot s;
    for (const std::string& a : InputTable::Current().axes) s.axes.push_back(in.GetAxis(a));
    for (const std::string& b : InputTable::Current().buttons) {
        s.buttons.push_back(in.GetButtonDown(b));
        s.buttons.push_back(in.GetButton(b));
        s.buttons.push_back(in.GetButtonUp(b));
    }
    return s;
}

SDL_Event KeyEvent(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// Takes the raw SDL value, -32768..32767. The controller id is the same in each event, so a later
// value replaces the earlier one.
SDL_Event StickX(int16_t v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = v;
    return e;
}

// The finger id is fixed, so an up event ends the touch that the down event began.
SDL_Event FingerEvent(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 9;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Runs two engines one after the other: the first is driven live and recorded, the second gets
// only the recording. Both take a snapshot after each step, and the two lists must match.
TEST(InputScriptTest, ReplayingARecordingGivesTheSameReadingsEveryFrame) {
    const std::string path = TempPath("recording");
    const int frames = 40;
    std::vector<Snapshot> live, replayed;
    {
        Engine engine;
        auto& in = engine.GetSystem<VirtualInput>();
        // Started before the first step, so frame numbers in the file line up with those of the
        // replay.
        ASSERT_TRUE(in.StartRecording(path));
        const TouchZone* jump = in.touch().Find("jump");
        // A point just inside the zone's corner, so the touch does not depend on how the exact
        // edge is treated.
        float jx = jump->rect.x + 0.01f, jy = jump->rect.y + 0.01f;
        for (int f = 1; f <= frames; ++f) {
            // A mix of every source, with taps inside a frame and odd stick values.
            switch (f) {
                // Events are handed over before the step, so those under case f show up in frame
                // f.
                case 2: in.HandleEvent(KeyEvent(SDL_SCANCODE_RIGHT, true)); break;
                case 4: in.HandleEvent(StickX(-23456)); break;
                case 5: in.HandleEvent(KeyEvent(SDL_SCANCODE_RIGHT, false)); break;
                case 6:
                    in.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, true));
                    in.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, false));
                    break;
                case 9: in.HandleEvent(FingerEvent(SDL_FINGERDOWN, jx, jy)); break;
                case 12: in.HandleEvent(FingerEvent(SDL_FINGERUP, jx, jy)); break;
                case 13: in.HandleEvent(KeyEvent(SDL_SCANCODE_S, true)); break;
                case 15: in.HandleEvent(StickX(7777)); break;
                case 17: in.HandleEvent(KeyEvent(SDL_SCANCODE_S, false)); break;
                // Three changes in one frame that leave the button held, until frame 22 releases
                // it. The replay has to keep their order as well as the final state.
                case 20: in.PressButton("Fire"); in.ReleaseButton("Fire"); in.PressButton("Fire"); break;
                case 22: in.ReleaseButton("Fire"); in.SetAxis("Vertical", 0.1f); break;
                case 30: in.HandleEvent(StickX(0)); in.SetAxis("Vertical", 0); break;
                default: break;
            }
            engine.Step(1.0 / 60);
            live.push_back(Take(in));
        }
        // Ends the recording before the file is read back below.
        in.StopRecording();
    }
    InputScript recording = InputScript::Load(path);
    ASSERT_TRUE(recording.ok()) << recording.errors().front();
    ASSERT_FALSE(recording.events().empty());
    {
        Engine engine;
        auto& in = engine.GetSystem<VirtualInput>();
        ASSERT_TRUE(in.PlayScript(recording));
        for (int f = 1; f <= frames; ++f) {
            engine.Step(1.0 / 60);
            replayed.push_back(Take(in));
        }
    }
    for (int f = 0; f < frames; ++f) EXPECT_EQ(live[f], replayed[f]) << "frame " << f + 1;
    // The recording really saw the stick's odd value and the tap.
    EXPECT_NE(live[4].axes[0], 0.0f);
    // Index 3 is the down flag of the second button in the table. The axis check before it uses
    // frame 5, where the Right key has just been released and only the stick at -23456 still moves
    // the axis.
    EXPECT_TRUE(live[5].buttons[3]);  // Jump down in frame 6
    std::remove(path.c_str());
}

// The directory does not exist, so the file cannot be created. The call must return false and log
// exactly one message, which names the path.
TEST(InputScriptTest, RecordingToAnUnwritablePlaceFailsCleanly) {
    Engine engine;
    auto& in = engine.GetSystem<VirtualInput>();
    std::vector<std::string> logged;
    auto old = Log::SetSink([&](LogLevel, const std::string& m) { logged.push_back(m); });
    EXPECT_FALSE(in.StartRecording("/nonexistent-dir/x/rec.txt"));
    Log::SetSink(old);
    EXPECT_FALSE(in.recording());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("/nonexistent-dir/x/rec.txt"), std::string::npos);
    // A frame after the failed start must still run normally.
    engine.Step(1.0 / 60);
}

}  // namespace
