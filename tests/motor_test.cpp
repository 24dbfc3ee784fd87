#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/motor/CharacterController2D.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/motor/MovingPlatform.h"
#include "platform/motor/SurfaceModifier.h"
#include "platform/physics/Physics2D.h"

using namespace engine;

namespace {

// A platform that moves itself by a fixed velocity every fixed step.
class TestPlatform : public Component, public IMovingPlatform {
public:
    Vector2 velocity{};
    Vector2 PlatformVelocity() const override { return velocity; }
    void FixedUpdate() override {
        transform().Translate(Vector3(velocity * scene().engine().time().deltaTime()));
    }
};

class MotorTest : public ::testing::Test {
protected:
    Engine engine;
    static constexpr float dt = 0.02f;

    // A box of solid level at the given centre and size, on the given layer.
    GameObject* Block(Vector2 centre, Vector2 size, int layer = layers::Platforms, bool trigger = true) {
        GameObject* o = engine.scene().CreateObject("block");
        o->layer = layer;
        o->transform().SetPosition(Vector3(centre));
        o->AddComponent<BoxCollider2D>(size)->isTrigger = trigger;
        return o;
    }
    template <class M = CharacterMotor>
    M* Body(Vector2 at, Vector2 size = {1, 1}) {
        GameObject* o = engine.scene().CreateObject("body");
        o->layer = layers::Player;
        o->transform().SetPosition(Vector3(at));
        o->AddComponent<BoxCollider2D>(size);
        return o->AddComponent<M>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    static float Y(const CharacterMotor* m) { return m->transform().position().y; }
    static float X(const CharacterMotor* m) { return m->transform().position().x; }
};

TEST_F(MotorTest, FallsLandsAndReportsLandingInExactlyOneStep) {
    Block({0, -0.5f}, {20, 1});  // floor top at y = 0
    CharacterMotor* m = Body({0, 3});
    int landings = 0, groundedSteps = 0;
    for (int i = 0; i < 150; ++i) {
        engine.Step(dt);
        if (m->State().JustGotGrounded) ++landings;
        if (m->State().IsGrounded) ++groundedSteps;
    }
    EXPECT_EQ(landings, 1);
    EXPECT_GT(groundedSteps, 100);
    EXPECT_NEAR(m->ColliderBottomPosition().y, 0.0f, 0.01f);
    EXPECT_EQ(m->Speed().y, 0.0f);
    // standing still: no drift from step to step
    float y = Y(m);
    Steps(50);
    EXPECT_EQ(Y(m), y);
    EXPECT_TRUE(m->State().IsGrounded);
    EXPECT_EQ(m->StandingOn()->name, "block");
}

}  // namespace
