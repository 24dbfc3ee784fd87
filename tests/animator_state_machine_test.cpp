/*
 * Builds a small controller in code, sets parameters, advances time by chosen amounts and reads
 * back the state name and the frame on show. Every state's clip has its own range of x values, so
 * a single number from the sprite renderer identifies both clip and frame. Time moves through
 * direct Advance calls, or through Engine::Step where the time scale matters. Parameter changes
 * take effect at the next advance, which is why a tiny 0.01 s step follows many setters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Frames told apart by their source rectangle's x.
std::vector<Sprite> Frames(int firstX, int n) {
    // One texture serves all calls, since the tests compare rectangles and never pixels.
    static auto texture = Texture::Solid(64, 8, Color::White());
    std::vector<Sprite> out;
    for (int i = 0; i < n; ++i) {
        Sprite s;
        s.texture = texture;
        // Frames(10, 4) gives x values 10 to 13, which no other clip uses.
        s.rect = {firstX + i, 0, 1, 1};
        out.push_back(s);
    }
    return out;
}

std::shared_ptr<AnimatorController> CharacterController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Speed", AnimatorParameterType::Float)
        .AddParameter("Grounded", AnimatorParameterType::Bool)
        .AddParameter("Jump", AnimatorParameterType::Trigger)
        .AddParameter("Die", AnimatorParameterType::Trigger)
        .AddParameter("Power", AnimatorParameterType::Int);
    // Added first, which makes it the state the animator starts in. At 10 frames per second each
    // frame lasts 0.1 s.
    c->AddState("Idle", AnimationClip::FromFrames("idle", Frames(0, 2), 10));
    c->AddState("Run", AnimationClip::FromFrames("run", Frames(10, 4), 10));
    // The final false stops the clip from looping: three frames last 0.3 s and then the last one
    // stays.
    c->AddState("Jump", AnimationClip::FromFrames("jump", Frames(20, 3), 10, false));
    c->AddState("Dead", AnimationClip::FromFrames("dead", Frames(30, 1), 10, false));
    c->AddState("Big", AnimationClip::FromFrames("big", Frames(40, 1), 10));
    // Both comparisons are strict, so a speed of exactly 0.1 moves neither way and the present
    // state is kept.
    c->AddTransition("Idle", "Run", {AnimatorCondition::Greater("Speed", 0.1f)});
    c->AddTransition("Run", "Idle", {AnimatorCondition::Less("Speed", 0.1f)});
    // The exit time counts in clip lengths: 1 means the full 0.3 s must have played, and Grounded
    // must hold as well.
    c->AddTransition("Jump", "Idle", {AnimatorCondition::IsTrue("Grounded")}, {.hasExitTime = true, .exitTime = 1});
    c->AddTransition("Idle", "Big", {AnimatorCondition::Equals("Power", 1)});
    c->AddTransition("Big", "Idle", {AnimatorCondition::NotEqual("Power", 1)});
    c->AddAnyStateTransition("Dead", {AnimatorCondition::Trigger("Die")});
    // Applies in any state, but needs the trigger and an airborne character together.
    c->AddAnyStateTransition("Jump", {AnimatorCondition::Trigger("Jump"), AnimatorCondition::IsFalse("Grounded")});
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* o = engine.scene().CreateObject("hero");
        // Added before the animator, so it is there to receive the first frame when the animator
        // wakes.
        sr = o->AddComponent<SpriteRenderer>();
        anim = o->AddComponent<Animator>(CharacterController());
    }
    int FrameX() const { return sr->sprite.rect.x; }
    Engine engine;
    SpriteRenderer* sr = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheFirstStateAndLoopsItsFrames) {
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(FrameX(), 0);  // the first frame is shown as soon as the animator wakes
    anim->Advance(0.1f);
    EXPECT_EQ(FrameX(), 1);
    anim->Advance(0.1f);
    EXPECT_EQ(FrameX(), 0);  // wrapped
}

TEST_F(AnimatorTest, FloatConditionsMoveBetweenStatesBothWays) {
    anim->SetFloat("Speed", 0.5f);
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Run");
    EXPECT_EQ(FrameX(), 10);
    // A quarter of a second into the run clip is its third frame, x 12.
    anim->Advance(0.25f);
    EXPECT_EQ(FrameX(), 12);
    anim->SetFloat("Speed", 0.1f);  // neither > 0.1 nor < 0.1
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Run");
    anim->SetFloat("Speed", 0);
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, TriggerFromAnyStateIsConsumedAndNonLoopingClipHoldsItsLastFrame) {
    // Run has no jump transition of its own, so reaching Jump from it proves the any-state rule.
    anim->SetFloat("Speed", 1);
    anim->Advance(0.01f);
    ASSERT_EQ(anim->currentState(), "Run");
    anim->SetTrigger("Jump");
    EXPECT_TRUE(anim->IsTriggerSet("Jump"));
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Jump");
    EXPECT_FALSE(anim->IsTriggerSet("Jump"));  // used up by the transition
    anim->Advance(1.0f);
    EXPECT_EQ(FrameX(), 22);  // held on the last frame
    // Exit time passed, but the condition does not hold yet.
    EXPECT_EQ(anim->currentState(), "Jump");
    anim->SetBool("Grounded", true);
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionBackUntilTheClipHasPlayed) {
    anim->SetTrigger("Jump");
    anim->Advance(0.01f);
    ASSERT_EQ(anim->currentState(), "Jump");
    anim->SetBool("Grounded", true);
    // Grounded already holds, so only the exit time keeps the state; the next 0.25 s carry the
    // clip past its 0.3 s.
    anim->Advance(0.1f);  // 0.1 of a 0.3 s clip
    EXPECT_EQ(anim->currentState(), "Jump");
    anim->Advance(0.25f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHoldAndAnUnusedTriggerWaits) {
    anim->SetBool("Grounded", true);
    anim->SetTrigger("Jump");  // needs Grounded false as well
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->IsTriggerSet("Jump"));
    // Without the reset, the airborne state set next would complete the condition and start the
    // jump; staying in Idle shows the trigger is gone.
    anim->ResetTrigger("Jump");
    anim->SetBool("Grounded", false);
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnStateUnlessAllowed) {
    anim->SetTrigger("Die");
    anim->Advance(0.01f);
    ASSERT_EQ(anim->currentState(), "Dead");
    anim->Advance(0.5f);
    // Taken about half a second into the state. A restart would drop the time to around 0.01, well
    // below this value.
    float t = anim->stateTime();
    anim->SetTrigger("Die");
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Dead");
    EXPECT_GT(anim->stateTime(), t);  // not restarted
}

TEST_F(AnimatorTest, IntegerConditions) {
    anim->SetInteger("Power", 1);
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Big");
    // Setting the same value again must not leave Big, whose way out needs Power to differ from 1.
    anim->SetInteger("Power", 1);
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Big");
    anim->SetInteger("Power", 2);
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, SettersOfTheWrongKindOrAnUnknownNameChangeNothingAndLogOnlyAtDebugLevel) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    LogLevel before = Log::MinimumLevel();
    // Lowered so that debug messages reach the sink at all.
    Log::SetMinimumLevel(LogLevel::Debug);
    auto old = Log::SetSink([&](LogLevel l, const std::string& m) { lines.push_back({l, m}); });
    anim->SetBool("Speed", true);      // a float
    anim->SetFloat("Grounded", 3.0f);  // a bool
    anim->SetInteger("Jump", 4);       // a trigger
    anim->SetTrigger("Grounded");      // a bool
    anim->SetBool("Die", true);        // a trigger
    anim->SetBool("grounded", true);   // letter case differs
    anim->SetFloat("Nope", 1);
    anim->Play("NoSuchState");
    // The logger is global and the sink refers to a local, so both settings go back before any
    // assertion can end the test early.
    Log::SetSink(old);
    Log::SetMinimumLevel(before);
    EXPECT_EQ(anim->GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(anim->GetBool("Grounded"));
    EXPECT_FALSE(anim->IsTriggerSet("Jump"));
    EXPECT_FALSE(anim->IsTriggerSet("Die"));
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentState(), "Idle");
    // Makes sure something was logged; with an empty list the loop below would pass without
    // checking anything.
    ASSERT_FALSE(lines.empty());
    for (auto& [level, text] : lines) EXPECT_EQ(level, LogLevel::Debug) << text;
}

TEST_F(AnimatorTest, ParameterListKeepsDeclarationOrderAndKinds) {
    const auto& p = anim->parameters();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].name, "Speed");
    EXPECT_EQ(p[0].type, AnimatorParameterType::Float);
    EXPECT_EQ(p[4].type, AnimatorParameterType::Int);
    EXPECT_TRUE(anim->HasParameter("Die", AnimatorParameterType::Trigger));
    // The kind has to match along with the name.
    EXPECT_FALSE(anim->HasParameter("Die", AnimatorParameterType::Bool));
    Animator bare;  // no controller: no parameters, setters harmless
    EXPECT_TRUE(bare.parameters().empty());
    bare.SetBool("Grounded", true);
    EXPECT_EQ(bare.currentState(), "");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndTheEngineAdvancesAnimatorsInGameTime) {
    // Play goes straight to the state without looking at any transition condition.
    anim->Play("Run");
    EXPECT_EQ(anim->currentState(), "Run");
    EXPECT_EQ(FrameX(), 10);
    // Keeps the state in Run: at the default speed of 0 the next step would take the transition
    // back to Idle.
    anim->SetFloat("Speed", 1);
    engine.Step(0.1);
    EXPECT_EQ(FrameX(), 11);
    engine.time().SetTimeScale(0);
    // The two paused steps would be worth two frames. After resuming, one step leads to x 12 and
    // not 14, so the paused time is not made up.
    engine.Step(0.1);
    engine.Step(0.1);
    EXPECT_EQ(FrameX(), 11);  // paused
    engine.time().SetTimeScale(1);
    engine.Step(0.1);
    EXPECT_EQ(FrameX(), 12);
}

TEST(AnimatorControllerTest, TransitionsNamingMissingStatesAreLeftOut) {
    // Swallows whatever the controller logs about the missing names.
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    AnimatorController c;
    c.AddState("A", {});
    c.AddTransition("A", "B", {});
    c.AddAnyStateTransition("C", {});
    Log::SetSink(old);
    // "A" exists but "B" and "C" do not, so both the ordinary and the any-state transition are
    // dropped.
    EXPECT_TRUE(c.transitions().empty());
    EXPECT_EQ(c.defaultState(), "A");
}

}  // namespace
