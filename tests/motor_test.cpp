/*
 * Steps a real engine 0.02 s at a time and checks how a character motor falls, lands, collides,
 * rides platforms and climbs slopes. Each test builds its level from boxes, adds a body, sets its
 * speed through the motor's force calls, steps the engine and then reads the motor's flags, speed
 * and collider bounds. The flags describe the latest step, so the loops gather brief ones as they
 * go and check lasting ones at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/motor/CharacterController2D.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/motor/MovingPlatform.h"
#include "platform/motor/SurfaceModifier.h"
#include "platform/physics/Physics2D.h"

using namespace engine;
namespace layers = game::layers;

namespace {

// A platform that moves itself by a fixed velocity every fixed step.
class TestPlatform : public Component, public IMovingPlatform {
public:
    // Units per second, zero until a test sets it, so a body can first settle on a resting
    // platform.
    Vector2 velocity{};
    Vector2 PlatformVelocity() const override { return velocity; }
    void FixedUpdate() override {
        // Moves by the same velocity that PlatformVelocity reports. If the two differed, a rider
        // carried by the reported value would drift: at 3 units a second both must give 0.06 a
        // step.
        transform().Translate(Vector3(velocity * scene().engine().time().deltaTime()));
    }
};

// Every test gets a fresh engine and scene, but the cases looped over inside one test share them,
// so those loops destroy what they built.
class MotorTest : public ::testing::Test {
protected:
    Engine engine;
    static constexpr float dt = 0.02f;

    // A box of solid level at the given centre and size, on the given layer.
    GameObject* Block(Vector2 centre, Vector2 size, int layer = layers::Platforms, bool trigger = true) {
        // Blocks are triggers unless the caller says otherwise, and the motor is expected to be
        // stopped by them all the same: what counts as solid is decided by layer.
        GameObject* o = engine.scene().CreateObject("block");
        o->layer = layer;
        o->transform().SetPosition(Vector3(centre));
        o->AddComponent<BoxCollider2D>(size)->isTrigger = trigger;
        return o;
    }
    // M lets a test use a class derived from the motor. With the default size the feet are half a
    // unit below the given point, so a body at y 0.5 stands on a floor whose top is y 0.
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
    // The feet start 2.5 above the floor. At the default gravity of -30 the fall takes about 0.41
    // s, some 20 of the 150 steps, which leaves well over 100 on the ground.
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
    // Compared exactly on purpose: a tolerance would hide a tiny correction repeated at every
    // step.
    EXPECT_EQ(Y(m), y);
    EXPECT_TRUE(m->State().IsGrounded);
    EXPECT_EQ(m->StandingOn()->name, "block");
}


TEST_F(MotorTest, WallsStopTheBodyAndSetTheSideFlags) {
    Block({0, -0.5f}, {40, 1});
    Block({4.5f, 2}, {1, 4});   // wall on the right, x from 4
    Block({-4.5f, 2}, {1, 4});  // wall on the left, x up to -4
    struct Case {
        float speed;
        bool right;
    } cases[] = {{6, true}, {-6, false}, {40, true}};
    // A 1 wide body stops with its centre at 3.5 or -3.5. The case at 40 units a second covers 0.8
    // a step, so it meets the wall in the middle of a step.
    for (const auto& c : cases) {
        CharacterMotor* m = Body({0, 0.5f});
        for (int i = 0; i < 100; ++i) {
            m->SetHorizontalForce(c.speed);  // as a walker does every frame
            engine.Step(dt);
        }
        EXPECT_EQ(m->State().IsCollidingRight, c.right) << c.speed;
        EXPECT_EQ(m->State().IsCollidingLeft, !c.right) << c.speed;
        EXPECT_TRUE(m->State().IsGrounded);
        float edge = c.right ? m->BoxCollider()->Bounds().xMax() : m->BoxCollider()->Bounds().xMin();
        EXPECT_NEAR(edge, c.right ? 4.0f : -4.0f, 0.01f) << c.speed;
        // Turning away frees the body at once: no sticking.
        m->SetHorizontalForce(-c.speed);
        engine.Step(dt);
        EXPECT_FALSE(m->State().IsCollidingLeft || m->State().IsCollidingRight);
        // One step away at 6 units a second is 0.12, clearly more than the 0.05 asked for.
        EXPECT_GT(std::fabs(X(m) - (c.right ? 3.5f : -3.5f)), 0.05f);
        engine.scene().Destroy(&m->gameObject());
    }
}

TEST_F(MotorTest, CeilingsStopAJump) {
    Block({0, -0.5f}, {10, 1});
    Block({0, 3.5f}, {10, 1});  // ceiling bottom at y = 3
    CharacterMotor* m = Body({0, 0.5f});
    Steps(5);
    // Unhindered, a speed of 20 would lift the body about 6.7 units (20 * 20 / 60), yet its head
    // has only 2 to go. The 30 steps, 0.6 s, also leave time to fall back.
    m->SetVerticalForce(20);
    bool above = false;
    float top = 0;
    for (int i = 0; i < 30; ++i) {
        engine.Step(dt);
        // Collected over all steps, because the flag is gone again once the body drops away from
        // the ceiling.
        above = above || m->State().IsCollidingAbove;
        top = std::max(top, m->BoxCollider()->Bounds().yMax());
    }
    EXPECT_TRUE(above);
    EXPECT_LE(top, 3.0f);
    EXPECT_GT(top, 2.98f);
    EXPECT_TRUE(m->State().IsGrounded);  // fell back down
}

// At 60 units a second a body travels 1.2 a step, more than the 1 unit thickness of the blocks, so
// testing only the end position of a step could miss them.
TEST_F(MotorTest, NoTunnellingAtSixtyUnitsPerSecond) {
    struct Case {
        const char* what;
        Vector2 velocity;
        Vector2 blockAt, blockSize;
        // Pointer to the member of MotorState that this case must raise, so that one loop can
        // check different flags.
        bool MotorState::*flag;
        Vector2 face;  // the side of the block the body must stay on
    } cases[] = {
        {"floor", {0, -60}, {0, -5}, {6, 1}, &MotorState::IsGrounded, {0, 1}},
        {"wall", {60, 0}, {5, 0}, {1, 6}, &MotorState::IsCollidingRight, {-1, 0}},
        {"wall left", {-60, 0}, {-5, 0}, {1, 6}, &MotorState::IsCollidingLeft, {1, 0}},
        {"ceiling", {0, 60}, {0, 5}, {6, 1}, &MotorState::IsCollidingAbove, {0, -1}},
        {"diagonal floor", {45, -45}, {3, -5}, {40, 1}, &MotorState::IsGrounded, {0, 1}},
    };
    for (const auto& c : cases) {
        GameObject* block = Block(c.blockAt, c.blockSize);
        CharacterMotor* m = Body({0, 0});
        MotorParameters weightless;
        // Without gravity the body keeps to the direction of its case; otherwise the wall cases
        // would sink while flying sideways.
        weightless.Gravity = 0;
        m->OverrideParameters(weightless);
        bool flagged = false;
        for (int i = 0; i < 20; ++i) {
            // Set again before each step, since a collision takes away the speed and the body has
            // to keep pushing against the block.
            m->SetForce(c.velocity);
            engine.Step(dt);
            flagged = flagged || m->State().*c.flag;
        }
        Rect body = m->BoxCollider()->Bounds(), wall = block->GetComponent<Collider2D>()->Bounds();
        EXPECT_TRUE(flagged) << c.what;
        EXPECT_FALSE(body.Overlaps(wall)) << c.what;
        // Catches a body that went right through and no longer overlaps. On the floor case it
        // rests with its centre at -4 over a block centred at -5, giving +1; below the block the
        // result would be negative.
        EXPECT_GT(Vector2::Dot(body.center() - wall.center(), c.face), 0) << c.what;
        engine.scene().Destroy(block);
        engine.scene().Destroy(&m->gameObject());
        // A step of zero length lets the engine run once after the destruction, without advancing
        // time, before the next case builds in the same place.
        engine.Step(0);
    }
}

TEST_F(MotorTest, OneWayPlatformsBlockOnlyFromAbove) {
    Block({0, -0.5f}, {20, 1});
    Block({0, 2.9f}, {4, 0.2f}, layers::OneWayPlatforms);  // top at y = 3
    // From below: a jump passes up through it and lands on top.
    CharacterMotor* m = Body({0, 0.5f});
    Steps(3);
    // A speed of 16 rises about 4.3 units (16 * 16 / 60), enough to bring the feet above the
    // platform's top at 3.
    m->SetVerticalForce(16);
    for (int i = 0; i < 80; ++i) engine.Step(dt);
    EXPECT_TRUE(m->State().IsGrounded);
    EXPECT_NEAR(m->ColliderBottomPosition().y, 3.0f, 0.01f);
    EXPECT_EQ(m->StandingOn()->layer, layers::OneWayPlatforms);
    // Walking on it and off its end.
    for (int i = 0; i < 100; ++i) {
        m->SetHorizontalForce(5);
        engine.Step(dt);
    }
    EXPECT_NEAR(m->ColliderBottomPosition().y, 0.0f, 0.01f);

    // From above: lands. Then a timed pass-through drops it to the floor and the platform is
    // solid again afterwards.
    CharacterMotor* n = Body({0, 6});
    Steps(60);
    EXPECT_NEAR(n->ColliderBottomPosition().y, 3.0f, 0.01f);
    n->transform().Translate({0, -0.1f, 0});
    // In 0.3 s the body falls about 1.35 units from feet at 2.9, so its head is near 2.55 when the
    // platform turns solid again, already under the platform's underside at 2.8. A much shorter
    // time would end while they still overlap.
    n->DisableOneWayPlatforms(0.3f);
    n->DetachFromMovingPlatform();
    Steps(60);
    EXPECT_NEAR(n->ColliderBottomPosition().y, 0.0f, 0.01f);
    EXPECT_FALSE(n->OneWayPlatformsDisabled());
    // Jumping back up and landing on top shows that the platform blocks from above again.
    n->SetVerticalForce(16);
    Steps(80);
    EXPECT_NEAR(n->ColliderBottomPosition().y, 3.0f, 0.01f);
}

TEST_F(MotorTest, MovingPlatformsCarryTheirRiders) {
    struct Case {
        Vector2 velocity;
        int layer;
    } cases[] = {
        {{3, 0}, layers::MovingPlatforms},
        {{0, 2}, layers::MovingPlatforms},
        {{0, -2}, layers::MovingOneWayPlatforms},
        {{2, 2}, layers::MovingOneWayPlatforms},
    };
    for (const auto& c : cases) {
        GameObject* p = Block({0, -0.25f}, {3, 0.5f}, c.layer);
        auto* mover = p->AddComponent<TestPlatform>();
        CharacterMotor* m = Body({0, 0.6f});
        Steps(20);
        ASSERT_TRUE(m->State().IsGrounded);
        // Set only after the landing, so the offset below is measured on a settled rider. In 50
        // steps the platform then travels up to 3 units along an axis, far beyond the 0.1
        // tolerance a rider left behind would need.
        mover->velocity = c.velocity;
        float offsetX = X(m) - p->transform().position().x;
        bool alwaysGrounded = true;
        for (int i = 0; i < 50; ++i) {
            engine.Step(dt);
            alwaysGrounded = alwaysGrounded && m->State().IsGrounded;
        }
        EXPECT_TRUE(alwaysGrounded) << c.velocity.x << "," << c.velocity.y;
        EXPECT_TRUE(m->State().OnMovingPlatform);
        // rides along within one step's travel
        EXPECT_NEAR(X(m) - p->transform().position().x, offsetX, 0.1f);
        float top = p->GetComponent<Collider2D>()->Bounds().yMax();
        EXPECT_NEAR(m->ColliderBottomPosition().y, top, 0.1f);
        // a detached rider that jumps is no longer carried
        m->DetachFromMovingPlatform();
        // 0.05 s outlasts the single step that follows, so the platform cannot take the rider back
        // as he leaves it.
        m->DisableMovingPlatforms(0.05f);
        m->SetVerticalForce(10);
        engine.Step(dt);
        EXPECT_FALSE(m->State().IsGrounded);
        engine.scene().Destroy(p);
        engine.scene().Destroy(&m->gameObject());
        engine.Step(0);
    }
}

TEST_F(MotorTest, CollisionsOffFallsThroughEverythingUntilRestored) {
    Block({0, -0.5f}, {20, 1});
    Block({0, -10.5f}, {20, 1});
    CharacterMotor* m = Body({0, 0.5f});
    Steps(5);
    m->CollisionsOff();
    EXPECT_EQ(m->PlatformMask.value, 0);
    // In 0.4 s the body falls about 2.4 units, which puts its head near y -1.4, clear of the first
    // floor's underside at -1. Restoring collisions earlier would do so while it is still inside
    // that floor.
    Steps(20);
    EXPECT_LT(Y(m), -1);
    m->CollisionsOn();
    EXPECT_EQ(m->PlatformMask.value, LayerMask::GetMask({"Platforms", "OneWayPlatforms", "MovingOneWayPlatforms",
                                                         "MovingPlatforms"}));
    Steps(60);
    EXPECT_NEAR(m->ColliderBottomPosition().y, -10.0f, 0.01f);
    // An empty solid mask written by game code works the same way.
    m->PlatformMask = LayerMask::GetMask({"Nothing"});
    Steps(30);
    EXPECT_LT(Y(m), -10.5f);
    // A pass-through that ends does not undo the collisions being off.
    m->CollisionsOff();
    m->DisableOneWayPlatforms(0.1f);
    // 0.4 s is well past the 0.1 s pass-through, so its end has been handled by the time the mask
    // is read.
    Steps(20);
    EXPECT_EQ(m->PlatformMask.value, 0);
}

TEST_F(MotorTest, SlopesAreWalkedSmoothly) {
    // Flat ground, a 45 degree ramp up to a plateau 3 high, the plateau.
    Block({-5, -0.5f}, {10, 1});
    GameObject* ramp = engine.scene().CreateObject("ramp");
    ramp->layer = layers::Platforms;
    // The sloping side runs from (0, 0) to (3, 3). The plateau's vertical face lies directly
    // behind it at x 3, and the wall flag must not be raised where the two meet.
    ramp->AddComponent<PolygonCollider2D>(std::vector<Vector2>{{0, -1}, {3, -1}, {3, 0}, {3, 3}, {0, 0}})->isTrigger = true;
    Block({8, 1}, {10, 4});
    CharacterMotor* m = Body({-3, 0.5f});
    Steps(5);
    bool grounded = true, wall = false;
    float lastX = X(m);
    bool forward = true;
    for (int i = 0; i < 60; ++i) {
        m->SetHorizontalForce(5);
        engine.Step(dt);
        if (X(m) > 4) break;
        grounded = grounded && m->State().IsGrounded;
        wall = wall || m->State().IsCollidingRight;
        // Progress is required at every step, so a snag at the foot or the top of the ramp fails
        // even if the body gets free later.
        forward = forward && X(m) > lastX;
        lastX = X(m);
    }
    EXPECT_TRUE(grounded);
    EXPECT_FALSE(wall);
    EXPECT_TRUE(forward);
    EXPECT_NEAR(m->ColliderBottomPosition().y, 3.0f, 0.05f);
    // and back down without leaving the ground
    grounded = true;
    // At 5 units a second the slope drops 0.1 a step, while gravity moves a body without vertical
    // speed only 0.012 in its first step. The motor therefore has to keep the body down on the
    // slope, or it would leave the ground.
    for (int i = 0; i < 60; ++i) {
        m->SetHorizontalForce(-5);
        engine.Step(dt);
        grounded = grounded && m->State().IsGrounded;
    }
    EXPECT_TRUE(grounded);
    EXPECT_NEAR(m->ColliderBottomPosition().y, 0.0f, 0.01f);
}

TEST_F(MotorTest, ParametersFrictionAndControllerType) {
    GameObject* ice = Block({0, -0.5f}, {20, 1});
    ice->AddComponent<SurfaceModifier>()->Friction = 0.3f;
    auto* c = Body<CharacterController2D>({0, 0.5f});
    // A lookup by the base class must find the derived controller, as the same object.
    EXPECT_EQ(c->gameObject().GetComponent<CharacterMotor>(), c);
    EXPECT_EQ(c->Friction(), 0.0f);  // not grounded yet
    Steps(5);
    // Friction comes from the surface under the body, so it can be read only once the body has
    // landed.
    EXPECT_FLOAT_EQ(c->Friction(), 0.3f);

    EXPECT_EQ(c->Parameters().Gravity, -30.0f);
    c->Parameters().Gravity = 0;  // switched off as a dash does
    MotorParameters heavy;
    heavy.Gravity = -60;
    c->OverrideParameters(heavy);
    EXPECT_EQ(c->Parameters().Gravity, -60.0f);
    // Goes back to the starting values, dropping both the override and the zero written directly
    // into the parameters before it.
    c->ResetParameters();
    EXPECT_EQ(c->Parameters().Gravity, -30.0f);  // the record as it was at start

    // velocity operations
    c->SetForce({1, 2});
    c->AddForce({1, 1});
    c->AddHorizontalForce(1);
    c->AddVerticalForce(-1);
    // x is 1 + 1 + 1 and y is 2 + 1 - 1: the Add calls build on the current speed, while the Set
    // calls after them replace one axis and leave the other.
    EXPECT_EQ(c->Speed(), Vector2(3, 2));
    c->SetHorizontalForce(0);
    c->SetVerticalForce(5);
    EXPECT_EQ(c->Speed(), Vector2(0, 5));
    // the fall-slowing factor scales the vertical speed after gravity
    c->CollisionsOff();
    c->SetFallSlowFactor(0.5f);
    c->SetVerticalForce(-10);
    // The motor is stepped directly, with collisions off so that the floor cannot cancel the
    // speed. Gravity makes -10 into -10.6, and the factor halves that to -5.3.
    c->Step(0.02f);
    EXPECT_NEAR(c->Speed().y, (-10 - 30 * 0.02f) * 0.5f, 1e-4f);
    // a disabled motor does not move
    c->SetFallSlowFactor(0);
    // The body still has a downward speed and no floor to hold it when it is disabled, yet its
    // height must stay exactly the same.
    c->SetEnabled(false);
    float y = Y(c);
    Steps(10);
    EXPECT_EQ(Y(c), y);
}

}  // namespace
