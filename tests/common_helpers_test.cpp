// The shared helpers: guarded animator setters, straight-line moves and bounces, the colour
// flicker and the timed removal of effects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/AutoRotate.h"
#include "common/MMAnimator.h"
#include "common/MMImage.h"
#include "common/MMMoveObject.h"
#include "common/ParticleLIfe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using game::MMAnimator;
using game::MMImage;
using game::MMMoveObject;
using Type = AnimatorParameterType;

namespace {

constexpr double kFrame = 1.0 / 60;

// --- MMAnimator ------------------------------------------------------------------------------

class GuardedSetterTest : public ::testing::Test {
protected:
    // One parameter of each kind, so that every setter has one right target and several wrong
    // ones. The log sink goes in last: only lines written after the setup reach the log.
    void SetUp() override {
        auto controller = std::make_shared<AnimatorController>();
        controller->AddParameter("Grounded", Type::Bool);
        controller->AddParameter("Speed", Type::Float);
        controller->AddParameter("FiringDirection", Type::Int);
        controller->AddParameter("Die", Type::Trigger);
        animator = engine.scene().CreateObject("Animated")->AddComponent<Animator>(controller);
        old = Log::SetSink([this](LogLevel, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override { Log::SetSink(old); }

    Engine engine;
    Animator* animator = nullptr;
    std::vector<std::string> log;
    Log::Sink old;
};

TEST_F(GuardedSetterTest, HasParameterOfTypeWantsTheExactNameAndKind) {
    struct Case {
        const char* name;
        Type type;
        bool has;
    } cases[] = {{"Grounded", Type::Bool, true},    {"Speed", Type::Float, true},
                 {"FiringDirection", Type::Int, true}, {"Die", Type::Trigger, true},
                 {"Die", Type::Bool, false},         {"grounded", Type::Bool, false},
                 {"Speed", Type::Int, false},        {"Grounded ", Type::Bool, false},
                 {"", Type::Bool, false},            {"Jumping", Type::Bool, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MMAnimator::HasParameterOfType(*animator, c.name, c.type), c.has) << c.name << " " << ToString(c.type);
}

TEST_F(GuardedSetterTest, SettersChangeOnlyAParameterOfTheirOwnKind) {
    // Each case makes one call and lists what all four parameters must hold afterwards, so a write
    // to the wrong one shows up too.
    struct Case {
        const char* what;
        std::function<void()> set;
        bool grounded;
        float speed;
        int direction;
        bool die;
    } cases[] = {
        {"bool", [&] { MMAnimator::UpdateAnimatorBool(*animator, "Grounded", true); }, true, 0, 0, false},
        {"float", [&] { MMAnimator::UpdateAnimatorFloat(*animator, "Speed", 2.5f); }, false, 2.5f, 0, false},
        {"integer", [&] { MMAnimator::UpdateAnimatorInteger(*animator, "FiringDirection", 3); }, false, 0, 3, false},
        {"trigger", [&] { MMAnimator::SetAnimatorTrigger(*animator, "Die"); }, false, 0, 0, true},
        {"bool on a trigger", [&] { MMAnimator::UpdateAnimatorBool(*animator, "Die", true); }, false, 0, 0, false},
        {"other letter case", [&] { MMAnimator::UpdateAnimatorBool(*animator, "grounded", true); }, false, 0, 0, false},
        {"float on an integer", [&] { MMAnimator::UpdateAnimatorFloat(*animator, "FiringDirection", 3); }, false, 0, 0,
         false},
        {"integer on a float", [&] { MMAnimator::UpdateAnimatorInteger(*animator, "Speed", 4); }, false, 0, 0, false},
        {"trigger on a bool", [&] { MMAnimator::SetAnimatorTrigger(*animator, "Grounded"); }, false, 0, 0, false},
        {"unknown", [&] { MMAnimator::UpdateAnimatorBool(*animator, "Jumping", true); }, false, 0, 0, false},
    };
    // Every case starts from the same rest state. The log is emptied after the resets, so their
    // output can't be blamed on the setter.
    for (const Case& c : cases) {
        animator->SetBool("Grounded", false);
        animator->SetFloat("Speed", 0);
        animator->SetInteger("FiringDirection", 0);
        animator->ResetTrigger("Die");
        log.clear();
        c.set();
        EXPECT_EQ(animator->GetBool("Grounded"), c.grounded) << c.what;
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), c.speed) << c.what;
        EXPECT_EQ(animator->GetInteger("FiringDirection"), c.direction) << c.what;
        EXPECT_EQ(animator->IsTriggerSet("Die"), c.die) << c.what;
        // The guard decides before the animator is asked: no complaint from it.
        EXPECT_TRUE(log.empty()) << c.what << ": " << (log.empty() ? "" : log[0]);
    }
}

// --- MMMoveObject ------------------------------------------------------------------------------

class MoveTest : public ::testing::Test {
protected:
    // The collider starts switched off, so finding it on later proves that the move enabled it.
    // The routine runs on a component of another object than the one it moves, which lets a test
    // destroy the starter and keep the item.
    void SetUp() override {
        runner = engine.scene().CreateObject("Block")->AddComponent<Runner>();
        moved = engine.scene().CreateObject("Item");
        collider = moved->AddComponent<BoxCollider2D>();
        collider->isTrigger = true;
        collider->SetEnabled(false);
        engine.Step(kFrame);
    }
    struct Runner : Component {};

    Vector3 At() const { return moved->transform().position(); }

    Engine engine;
    Runner* runner = nullptr;
    GameObject* moved = nullptr;
    BoxCollider2D* collider = nullptr;
};

// The move takes 0.125 s, or 7.5 steps: after 7 steps 0.117 s have passed and the item is short of
// the end, after 8 it is 0.133 s and the position is held at the end. The collider follows only
// when the routine is resumed once more.
TEST_F(MoveTest, MoveReachesTheEndOnItsEighthStepAndEnablesTheColliderOnTheNinth) {
    const Vector3 start{2, -3, 0}, end{2, -2, 0};
    // The first step runs as the routine starts.
    runner->StartCoroutine(MMMoveObject::MoveObject(moved->transform(), start, end, 0.125f));
    // Entry 0 is read right after the start and so is step 1; entry n is step n + 1, which is why
    // step 8 is found at index 7.
    std::vector<float> ys{At().y};
    std::vector<bool> enabled{collider->enabled()};
    for (int i = 0; i < 10; ++i) {
        engine.Step(kFrame);
        ys.push_back(At().y);
        enabled.push_back(collider->enabled());
    }
    for (int step = 1; step <= 7; ++step) {
        EXPECT_LT(ys[step - 1], end.y) << "step " << step;
        EXPECT_GT(ys[step - 1], start.y) << "step " << step;
        if (step > 1) {
            EXPECT_GT(ys[step - 1], ys[step - 2]);
        }
    }
    EXPECT_EQ(ys[7], end.y) << "step 8 arrives exactly";
    EXPECT_FALSE(enabled[7]) << "not yet on step 8";
    EXPECT_TRUE(enabled[8]) << "step 9";
    EXPECT_EQ(At(), end);
    EXPECT_EQ(runner->runningRoutines(), 0);
}

// With no time to spend, the item is at its end before StartCoroutine returns. The collider still
// waits for the next step, as after a longer move.
TEST_F(MoveTest, ZeroTimeArrivesOnTheFirstStep) {
    runner->StartCoroutine(MMMoveObject::MoveObject(moved->transform(), {0, 0, 0}, {5, 1, 0}, 0));
    EXPECT_EQ(At(), Vector3(5, 1, 0));
    EXPECT_FALSE(collider->enabled());
    engine.Step(kFrame);
    EXPECT_TRUE(collider->enabled());
}

// Each leg takes the given 0.25 s, so the whole is 0.5 s or 30 steps; the tolerance admits 28 to
// 32, since legs end on whole steps. The outward leg must land on its end exactly, or the highest
// point would differ.
TEST_F(MoveTest, BounceGoesOutAndBackInTwiceItsTimeWithoutTouchingColliders) {
    const Vector3 start{4, -6, 0}, end{4, -5.5f, 0};
    runner->StartCoroutine(MMMoveObject::BounceObject(moved->transform(), start, end, 0.25f));
    int frames = 0;
    float highest = At().y;
    while (runner->runningRoutines() > 0 && frames < 100) {
        engine.Step(kFrame);
        ++frames;
        highest = std::max(highest, At().y);
    }
    EXPECT_NEAR(frames * kFrame, 0.5, 2.5 * kFrame);
    EXPECT_EQ(highest, end.y);
    EXPECT_EQ(At(), start);
    EXPECT_FALSE(collider->enabled());
}

TEST_F(MoveTest, PauseFreezesTheMoveAndRemovingTheStarterStopsIt) {
    runner->StartCoroutine(MMMoveObject::MoveObject(moved->transform(), {0, 0, 0}, {0, 1, 0}, 0.5f));
    engine.Step(kFrame);
    float y = At().y;
    // Time scale 0 must hold the item still although the steps go on: 30 of them are 0.5 s, the
    // whole length of the move.
    engine.time().SetTimeScale(0);
    for (int i = 0; i < 30; ++i) engine.Step(kFrame);
    EXPECT_EQ(At().y, y);
    engine.time().SetTimeScale(1);
    engine.Step(kFrame);
    EXPECT_GT(At().y, y);
    // The routine lives on the component that started it: its object going stops the move.
    engine.scene().Destroy(&runner->gameObject());
    engine.Step(kFrame);
    // Read again after a step, when the removal has taken effect. The 40 steps that follow are
    // 0.67 s, so a routine still alive would reach y = 1 and enable the collider.
    y = At().y;
    for (int i = 0; i < 40; ++i) engine.Step(kFrame);
    EXPECT_EQ(At().y, y);
    EXPECT_LT(y, 1);
    EXPECT_FALSE(collider->enabled());
}

// --- MMImage.Flicker ---------------------------------------------------------------------------

class FlickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* o = engine.scene().CreateObject("Character");
        runner = o->AddComponent<Runner>();
        sprite = o->AddComponent<SpriteRenderer>();
        sprite->color = initial;
        engine.Step(kFrame);
    }
    struct Runner : Component {};
    // The distinct colours shown, frame by frame, while the flicker runs (and one frame after).
    std::vector<Color> Shown(int maxFrames) {
        // Opens with the colour on entry and adds one only when it differs from the last entry:
        // initial, initial, flash, flash becomes initial, flash.
        std::vector<Color> out{sprite->color};
        for (int i = 0; i < maxFrames && runner->runningRoutines() > 0; ++i) {
            engine.Step(kFrame);
            if (!(sprite->color == out.back())) out.push_back(sprite->color);
        }
        return out;
    }

    const Color initial{0.9f, 0.8f, 0.7f, 1};
    const Color flash{1, 0.2f, 0.2f, 0.5f};
    Engine engine;
    Runner* runner = nullptr;
    SpriteRenderer* sprite = nullptr;
};

// The switch time is 0.1 s and the whole 0.2 s, so there is room for one stretch of each colour
// before the initial one is put back.
TEST_F(FlickerTest, ShortFlickerShowsInitialThenFlickerThenInitial) {
    runner->StartCoroutine(MMImage::Flicker(*sprite, flash, 0.1f, 0.2f));
    EXPECT_EQ(Shown(120), (std::vector<Color>{initial, flash, initial}));
    EXPECT_EQ(runner->runningRoutines(), 0);
}

TEST_F(FlickerTest, LongerFlickerAlternatesForItsDurationAndPauseHoldsIt) {
    runner->StartCoroutine(MMImage::Flicker(*sprite, flash, 0.05f, 0.4f));
    engine.Step(kFrame);
    engine.time().SetTimeScale(0);
    Color held = sprite->color;
    // These 60 steps are a full second, more than twice the 0.4 s flicker: had it run on unscaled
    // time, it would be over and the routine gone.
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(sprite->color, held);
    EXPECT_EQ(runner->runningRoutines(), 1);
    engine.time().SetTimeScale(1);
    std::vector<Color> shown = Shown(120);
    // 0.4 s in stretches of 0.05 s gives 8 stretches; only 7 entries are asked for, since each
    // stretch ends on a whole frame and may run a little long.
    EXPECT_GE(shown.size(), 7u);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] == initial ? flash : initial) << i;
    EXPECT_EQ(sprite->color, initial);
}

// The two overlap: the first covers steps 0 to about 12, the second about 7 to 19. The first puts
// back the initial colour, but the second ends later and writes the flash colour last.
TEST_F(FlickerTest, ASecondFlickerTakesTheFirstOnesCurrentColourAsItsOwn) {
    runner->StartCoroutine(MMImage::Flicker(*sprite, flash, 0.1f, 0.2f));
    for (int i = 0; i < 7; ++i) engine.Step(kFrame);  // the first one shows its flicker colour
    ASSERT_EQ(sprite->color, flash);
    const Color other{0, 0, 1, 1};
    runner->StartCoroutine(MMImage::Flicker(*sprite, other, 0.1f, 0.2f));
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(runner->runningRoutines(), 0);
    EXPECT_EQ(sprite->color, flash) << "the second one ends on what it found";
}

// --- AutoRotate -------------------------------------------------------------------------------

// In the flat view a turn about z is a rotation; a turn about x or y shows as the object's
// height or width going through the cosine of the angle.
TEST(AutoRotateTest, SpinsAtItsSpeedInGameTime) {
    // Speeds are degrees per second for each axis, and the expected scales are factors on the
    // starting size 2. Turning 60 degrees about y gives cos 60 = 0.5, so the width goes from 2 to
    // 1; 180 degrees about x gives a height of -2.
    struct Case {
        Vector3 speed;
        float seconds;
        float rotation, scaleX, scaleY;
    } cases[] = {{{0, 0, 90}, 1, 90, 1, 1},
                 {{0, 0, -45}, 2, -90, 1, 1},
                 {{100, 0, 0}, 0.9f, 0, 1, 0},   // the default: edge-on after 90 degrees
                 {{100, 0, 0}, 1.8f, 0, 1, -1},  // the back side
                 {{0, 60, 0}, 1, 0, 0.5f, 1}};
    for (const Case& c : cases) {
        Engine engine;
        GameObject* coin = engine.scene().CreateObject("Coin");
        coin->transform().SetLocalScale({2, 2, 1});
        coin->AddComponent<game::AutoRotate>()->RotationSpeed = c.speed;
        engine.Step(0);
        engine.time().SetTimeScale(0);
        engine.Step(0.5);  // paused: no turn
        engine.time().SetTimeScale(1);
        // Steps of 0.01 s, 100 to the second. Adding 0.5 rounds to the nearest count, since 0.9f *
        // 100 may come out just below 90 and a bare cast would drop a step.
        int frames = static_cast<int>(c.seconds * 100 + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(0.01);
        EXPECT_NEAR(coin->transform().localRotation(), c.rotation, 0.01f) << c.speed.x << c.speed.y << c.speed.z;
        EXPECT_NEAR(coin->transform().localScale().x, 2 * c.scaleX, 0.01f);
        EXPECT_NEAR(coin->transform().localScale().y, 2 * c.scaleY, 0.01f);
    }
}

// A walker mirrors itself at a turn and a knocked-out enemy is turned upside down while it spins.
TEST(AutoRotateTest, KeepsAFlipAndATurnMadeByAnotherComponent) {
    Engine engine;
    GameObject* saw = engine.scene().CreateObject("Saw");
    saw->transform().SetLocalScale({2, 1, 1});
    saw->AddComponent<game::AutoRotate>()->RotationSpeed = {0, 60, 90};
    engine.Step(0);
    for (int i = 0; i < 50; ++i) engine.Step(0.01);  // 30 degrees about y, 45 about z
    EXPECT_NEAR(saw->transform().localScale().x, 2 * std::cos(30 * mathf::Deg2Rad), 1e-3f);
    // This width already contains the turn: 2 * cos 30 = 1.73. Negating it mirrors the object
    // without changing its size, so 30 degrees later the width must be -2 * cos 60 = -1. The extra
    // half turn about z carries over likewise: 45 + 180 + 45 = 270.
    Vector3 s = saw->transform().localScale();
    saw->transform().SetLocalScale({-s.x, s.y, s.z});                                      // mirrored
    saw->transform().SetLocalRotation(saw->transform().localRotation() + 180);  // turned over
    for (int i = 0; i < 50; ++i) engine.Step(0.01);  // 60 about y, 90 about z
    EXPECT_NEAR(saw->transform().localScale().x, -2 * std::cos(60 * mathf::Deg2Rad), 1e-3f);
    EXPECT_NEAR(saw->transform().localRotation(), 270, 0.01f);
    // A width set from outside counts as the one seen at the present angle, 60 degrees, so the
    // full width is 3 / cos 60 = 6. At 90 degrees the object is edge-on and the width comes to
    // about 0.
    saw->transform().SetLocalScale({3, 1, 1});  // a new size: spun from there
    for (int i = 0; i < 50; ++i) engine.Step(0.01);
    EXPECT_NEAR(saw->transform().localScale().x, 3 * std::cos(90 * mathf::Deg2Rad) / std::cos(60 * mathf::Deg2Rad), 1e-3f);
}

// --- ParticleLIfe -------------------------------------------------------------------------------

TEST(ParticleLIfeTest, RemovesItsObjectAfterItsLifeOfGameTime) {
    Engine engine;
    GameObject* effect = engine.scene().CreateObject("Effect");
    effect->AddComponent<game::ParticleLIfe>()->timeLife = 0.5f;
    // The reference doesn't keep the object alive and turns false once it is gone, so it can be
    // asked after the removal, where the bare pointer could not.
    Ref<GameObject> ref(effect);
    engine.time().SetTimeScale(0);
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    EXPECT_TRUE(ref) << "paused: no time passes";
    engine.time().SetTimeScale(1);
    // The life of 0.5 s is 30 steps: alive after 28, gone after 32, with two steps to spare on
    // either side for rounding and for the removal itself.
    for (int i = 0; i < 28; ++i) engine.Step(kFrame);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 4; ++i) engine.Step(kFrame);
    EXPECT_FALSE(ref);
}

TEST(ParticleLIfeTest, AnEffectSwitchedOffBeforeItsTimeIsStillRemoved) {
    // The life goes on counting while the object is off, yet the removal waits until it is on
    // again.
    struct Case {
        float offSeconds;  // from its start, for 0.2 s
        int framesToGo;    // after it is back on
    } cases[] = {{0.1f, 12}, {0.4f, 1}};  // back at 0.3 s: 0.2 s left; back at 0.6 s: at once
    for (const Case& c : cases) {
        Engine engine;
        GameObject* effect = engine.scene().CreateObject("Effect");
        effect->AddComponent<game::ParticleLIfe>()->timeLife = 0.5f;
        Ref<GameObject> ref(effect);
        engine.Step(kFrame);
        while (engine.time().time() < c.offSeconds) engine.Step(kFrame);
        effect->SetActive(false);
        for (int i = 0; i < 12; ++i) engine.Step(kFrame);
        ASSERT_TRUE(ref) << "nothing happens while it is off";
        effect->SetActive(true);
        // Stops one step before the due one: 11 steps in the first case and none in the second,
        // where the overdue object must still be there right after it is switched on.
        for (int i = 0; i + 1 < c.framesToGo; ++i) engine.Step(kFrame);
        EXPECT_TRUE(ref) << c.offSeconds;
        engine.Step(kFrame);
        engine.Step(kFrame);
        EXPECT_FALSE(ref) << c.offSeconds;
    }
}

}  // namespace
