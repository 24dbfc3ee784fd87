// The input mapping: which character operations each frame's axes and button readings call.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/VirtualInput.h"
#include "player/CharacterBehavior.h"
#include "player/InputManager.h"

using namespace engine;
using game::CharacterBehavior;
using game::InputManager;

namespace {

constexpr double kFrame = 1.0 / 60;

// A character that only writes down the calls it gets, in order.
class RecordingCharacter : public CharacterBehavior {
public:
    std::vector<std::string> calls;
    void SetHorizontalMove(float value) override { calls.push_back("H" + Number(value)); }
    void SetVerticalMove(float value) override { calls.push_back("V" + Number(value)); }
    void RunStart() override { calls.push_back("RunStart"); }
    void RunStop() override { calls.push_back("RunStop"); }
    void JumpStart() override { calls.push_back("JumpStart"); }
    void JumpStop() override { calls.push_back("JumpStop"); }

private:
    static std::string Number(float v) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
};

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.RegisterScene("Game", [this](Scene& s) {
            s.CreateObject("InputManager")->AddComponent<InputManager>();
            GameObject* o = s.CreateObject("Player");
            o->tag = "Player";
            character = o->AddComponent<RecordingCharacter>();
        });
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
        engine.Step(kFrame);
        character->calls.clear();
    }
    // One frame; returns the calls other than the two axis calls that every frame makes.
    std::vector<std::string> Frame() {
        character->calls.clear();
        engine.Step(kFrame);
        std::vector<std::string> out;
        for (const std::string& c : character->calls)
            if (c[0] != 'H' && c[0] != 'V') out.push_back(c);
        return out;
    }

    Engine engine;
    VirtualInput& input = engine.GetSystem<VirtualInput>();
    RecordingCharacter* character = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(InputManagerTest, AxesReachTheCharacterEveryFrameFirst) {
    input.SetAxis("Horizontal", 1);
    input.SetAxis("Vertical", -0.5f);
    engine.Step(kFrame);
    character->calls.clear();
    engine.Step(kFrame);
    EXPECT_EQ(character->calls, (Calls{"H1", "V-0.5"}));
    input.SetAxis("Horizontal", 0);
    input.SetAxis("Vertical", 0);
    engine.Step(kFrame);
    character->calls.clear();
    engine.Step(kFrame);
    EXPECT_EQ(character->calls, (Calls{"H0", "V0"}));
}

// Button changes before given frames and the calls each frame makes.
struct ButtonCase {
    const char* name;
    std::map<int, std::vector<std::pair<const char*, bool>>> changes;  // frame -> (button, press?)
    std::vector<Calls> frames;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }


class InputButtonTest : public InputManagerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(InputButtonTest, DownHeldAndUpCallTheirOperations) {
    const ButtonCase& c = GetParam();
    for (size_t f = 0; f < c.frames.size(); ++f) {
        auto it = c.changes.find(static_cast<int>(f));
        if (it != c.changes.end())
            for (auto& [button, press] : it->second) press ? input.PressButton(button) : input.ReleaseButton(button);
        EXPECT_EQ(Frame(), c.frames[f]) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, InputButtonTest,
    ::testing::Values(
        // Held run asks to run every frame, so it starts by itself once the character allows it.
        ButtonCase{"RunWhileHeld",
                   {{0, {{"Run", true}}}, {3, {{"Run", false}}}},
                   {{"RunStart"}, {"RunStart"}, {"RunStart"}, {"RunStop"}, {}}},
        ButtonCase{"JumpPressAndRelease",
                   {{0, {{"Jump", true}}}, {3, {{"Jump", false}}}},
                   {{"JumpStart"}, {}, {}, {"JumpStop"}, {}}},
        // A tap between two frames: the start and the stop in the next frame, in that order.
        ButtonCase{"JumpTap", {{0, {{"Jump", true}, {"Jump", false}}}}, {{"JumpStart", "JumpStop"}, {}}},
        // A quick re-press while held: the stop, then the new start, and the button stays held.
        ButtonCase{"JumpRepressedBetweenFrames",
                   {{0, {{"Jump", true}}}, {2, {{"Jump", false}, {"Jump", true}}}, {3, {{"Jump", false}}}},
                   {{"JumpStart"}, {}, {"JumpStop", "JumpStart"}, {"JumpStop"}, {}}},
        ButtonCase{"RunRepressedBetweenFrames",
                   {{0, {{"Run", true}}}, {1, {{"Run", false}, {"Run", true}}}, {2, {{"Run", false}, {"Run", true},
                                                                                     {"Run", false}}}},
                   {{"RunStart"}, {"RunStop", "RunStart"}, {"RunStop", "RunStart", "RunStop"}, {}}},
        ButtonCase{"RunAndJumpTogether",
                   {{0, {{"Run", true}, {"Jump", true}}}, {1, {{"Run", false}, {"Jump", false}}}},
                   {{"RunStart", "JumpStart"}, {"RunStop", "JumpStop"}, {}}},
        // Without the flower, fire does nothing; the down button has no operation of its own here.
        ButtonCase{"FireAndDownWithoutFlower",
                   {{0, {{"Fire", true}, {"Down", true}}}, {2, {{"Fire", false}, {"Down", false}}}},
                   {{}, {}, {}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputManagerTest, TheSharedCharacterIsRefreshedFromThisScenesCharacter) {
    EXPECT_EQ(InputManager::_player.get(), character);
    // Cleared: taken again from the character found at creation.
    InputManager::_player.reset();
    input.PressButton("Jump");
    EXPECT_EQ(Frame(), (Calls{"JumpStart"}));
    EXPECT_EQ(InputManager::_player.get(), character);

    // A character of another scene that is gone by now.
    GameObject* other = engine.scene().CreateObject("Old");
    InputManager::_player = other->AddComponent<RecordingCharacter>();
    engine.scene().Destroy(other);
    engine.Step(kFrame);  // removal happens at the end of the frame
    input.ReleaseButton("Jump");
    EXPECT_EQ(Frame(), (Calls{"JumpStop"}));
    EXPECT_EQ(InputManager::_player.get(), character);
}

TEST_F(InputManagerTest, ASceneLoadedAgainDrivesItsNewCharacter) {
    ASSERT_TRUE(engine.LoadSceneNow("Game"));
    ASSERT_NE(character, nullptr);
    input.PressButton("Run");
    EXPECT_EQ(Frame(), (Calls{"RunStart"}));
    EXPECT_EQ(InputManager::_player.get(), character);
}

TEST(InputManagerAlone, WithoutACharacterNothingHappens) {
    Engine engine;
    engine.scene().CreateObject("InputManager")->AddComponent<InputManager>();
    InputManager::_player.reset();
    engine.GetSystem<VirtualInput>().PressButton("Jump");
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    EXPECT_FALSE(InputManager::_player);
}

}  // namespace
