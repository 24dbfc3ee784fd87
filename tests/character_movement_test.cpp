// Walking, running, crouching, jumping and dropping through platforms.
#include <cmath>
#include <vector>

#include "character_fixture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/motor/MovingPlatform.h"
#include "platform/motor/SurfaceModifier.h"
#include "player/ControllerPhysicsVolume2D.h"
#include "common/AudioManager.h"

namespace character_test {
namespace {

using game::CharacterBehaviorState;

TEST(CharacterRecords, InitializeSetsTheAbilitiesAndKeepsTheJumpBookkeeping) {
    CharacterBehaviorState s;
    // The values set before the call are the opposite of what Initialize writes, so a field it
    // sets can be told from one it leaves alone. When a flag is added to the record, preset it
    // here to the value Initialize must change, or its check below proves nothing.
    s.CanJump = false;
    s.NumberOfJumpsLeft = 2;
    s.IsDead = true;
    s.Jumping = s.DoubleJumping = s.JustStartedJumping = s.Dangling = s.Gripping = true;
    s.Running = s.Crouching = s.CrouchingPreviously = s.WallClinging = s.Diving = s.Dashing = true;
    s.CanDash = s.CanMoveFreely = false;
    s.FiringDirection = 1;
    s.Initialize();
    EXPECT_TRUE(s.CanDash && s.CanMoveFreely && s.CanShoot && s.CanMelee && s.CanJetpack);
    EXPECT_FALSE(s.Running || s.Crouching || s.CrouchingPreviously || s.WallClinging || s.Diving || s.Dashing);
    EXPECT_EQ(s.FiringDirection, 3);
    // Untouched by Initialize:
    EXPECT_FALSE(s.CanJump);
    EXPECT_EQ(s.NumberOfJumpsLeft, 2);
    EXPECT_TRUE(s.IsDead && s.Jumping && s.DoubleJumping && s.JustStartedJumping && s.Dangling && s.Gripping);

    s.Firing = true;
    s.FiringStop = true;
    // JustStartedJumping is still true from the block above and is cleared even while Firing is
    // set. FiringStop survives as long as Firing holds and goes with the first reset after that.
    s.UpdateReset();
    EXPECT_FALSE(s.JustStartedJumping);
    EXPECT_TRUE(s.FiringStop);  // kept while firing
    s.Firing = false;
    s.UpdateReset();
    EXPECT_FALSE(s.FiringStop);
}

TEST_F(CharacterWorld, FirstActivationFillsTheRecords) {
    // Spawn calls tune inside the template, before the character wakes, so these defaults are
    // already in place when the first activation copies MaxHealth into Health and NumberOfJumps
    // into the jump counter. Setting them after Spawn would come too late.
    tune = [](CharacterBehavior& b, CharacterMotor&) {
        b.DefaultBehaviorParameters.NumberOfJumps = 2;
        b.DefaultBehaviorParameters.MaxHealth = 7;
    };
    Floor();
    Spawn(0, 0);
    EXPECT_EQ(behavior->Health, 7);
    EXPECT_EQ(S().NumberOfJumpsLeft, 2);
    EXPECT_TRUE(S().CanJump);
    EXPECT_TRUE(behavior->isFacingRight());
    EXPECT_EQ(behavior->controller(), motor);
    EXPECT_EQ(behavior->animator(), animator);
}

TEST_F(CharacterWorld, RunningWritesTheRecordInUseDefaultsOrZone) {
    Floor();
    Spawn(0, 0);
    Settle();
    behavior->RunStart();
    EXPECT_TRUE(S().Running);
    // RunStart and RunStop work by overwriting MovementSpeed in the record currently in use: 16
    // while running, back to 8 for walking. There is no separate speed kept elsewhere.
    EXPECT_EQ(behavior->DefaultBehaviorParameters.MovementSpeed, 16);
    behavior->RunStop();
    EXPECT_EQ(behavior->DefaultBehaviorParameters.MovementSpeed, 8);

    GameObject* water = engine.scene().CreateObject("water");
    auto* zone = water->AddComponent<game::ControllerPhysicsVolume2D>();
    zone->BehaviorParameters.RunSpeed = 5;
    // The override is a pointer to the record inside the zone component, passed together with the
    // zone itself. From here on writes go through that pointer, so RunStart puts 5 into the zone's
    // record and the defaults stay at 8.
    behavior->SetOverrideBehaviorParameters(&zone->BehaviorParameters, zone);
    behavior->RunStart();
    EXPECT_EQ(zone->BehaviorParameters.MovementSpeed, 5);
    EXPECT_EQ(behavior->DefaultBehaviorParameters.MovementSpeed, 8);
    behavior->SetOverrideBehaviorParameters(nullptr, nullptr);
    EXPECT_EQ(&behavior->BehaviorParameters(), &behavior->DefaultBehaviorParameters);

    // A zone that goes away takes its override with it.
    behavior->SetOverrideBehaviorParameters(&zone->BehaviorParameters, zone);
    // The override now points into an object that is going away. The behaviour must be back on its
    // own defaults after the next frame, or the following read of BehaviorParameters() would go
    // through a dangling pointer.
    engine.scene().Destroy(water);
    Frames(1);
    EXPECT_FALSE(behavior->HasOverrideBehaviorParameters());
    EXPECT_EQ(&behavior->BehaviorParameters(), &behavior->DefaultBehaviorParameters);
}

TEST_F(CharacterWorld, RunningNeedsGroundAndNoCrouchAndCrouchingEndsIt) {
    Floor();
    Spawn(0, 0);
    Settle();
    // Refused in the air, while crouched, when switched off or not free to move.
    struct Case {
        const char* what;
        // Each case brings about a single reason for refusal and takes it back afterwards, so that
        // no refusal can be caused by a leftover of the case before it.
        std::function<void()> set, undo;
    };
    const std::vector<Case> cases = {
        {"air", [&] { motor->SetVerticalForce(8); Frames(3); }, [&] { Settle(); }},
        {"crouched", [&] { behavior->SetVerticalMove(-1); Frames(1); }, [&] { behavior->SetVerticalMove(0); Frames(1); }},
        {"switched off", [&] { behavior->Permissions.RunEnabled = false; }, [&] { behavior->Permissions.RunEnabled = true; }},
        {"not free", [&] { S().CanMoveFreely = false; }, [&] { S().CanMoveFreely = true; }},
    };
    for (const Case& c : cases) {
        c.set();
        // The speed is read after set() because the crouched case has already changed it to the
        // crouch speed. The check is that a refused RunStart leaves the record as it finds it.
        float speed = P().MovementSpeed;
        behavior->RunStart();
        EXPECT_FALSE(S().Running) << c.what;
        EXPECT_EQ(P().MovementSpeed, speed) << c.what;
        c.undo();
    }
    // Crouching stops a run; standing up gives the walk speed back until the run starts again.
    behavior->RunStart();
    ASSERT_TRUE(S().Running);
    behavior->SetVerticalMove(-1);
    Frames(1);
    EXPECT_FALSE(S().Running);
    EXPECT_EQ(P().MovementSpeed, P().CrouchSpeed);
    behavior->RunStart();  // the run button is still held
    EXPECT_FALSE(S().Running);
    behavior->SetVerticalMove(0);
    Frames(1);
    // Standing up restores the walk speed and not the run speed, even though the run was
    // interrupted by the crouch. Running again takes a new RunStart.
    EXPECT_EQ(P().MovementSpeed, P().WalkSpeed);
    behavior->RunStart();
    EXPECT_EQ(P().MovementSpeed, P().RunSpeed);
    // Looking up is up input on the ground only.
    behavior->SetVerticalMove(1);
    Frames(1);
    EXPECT_TRUE(S().LookingUp);
    // The up input stays at 1 during this jump, so it is the loss of ground contact that ends
    // LookingUp and not a change of input.
    motor->SetVerticalForce(8);
    Frames(3);
    EXPECT_FALSE(S().LookingUp);
}

// An input of exactly 0.1 in either direction counts as no input. In single precision 0.1f is
// slightly more than the double 0.1 (about 0.1000000015), so comparing it with a double constant
// would let it through and break the first two cases.
TEST_F(CharacterWorld, HorizontalDeadZoneIsInclusive) {
    struct Case {
        float h;
        bool moves;
        bool facesRight;
    };
    const std::vector<Case> cases = {
        {0.1f, false, true}, {-0.1f, false, true}, {0.11f, true, true}, {-0.11f, true, false}, {-1, true, false}};
    Floor();
    Spawn(0, 0);
    Settle();
    for (const Case& c : cases) {
        // A case that ended facing left would otherwise hand its facing to the next one. Starting
        // at the right, with no speed, makes both the facing and the distance a result of this
        // case's input.
        if (!behavior->isFacingRight()) behavior->Flip();
        motor->SetHorizontalForce(0);
        float x0 = X();
        behavior->SetHorizontalMove(c.h);
        Frames(20);
        EXPECT_EQ(std::fabs(X() - x0) > 0.01f, c.moves) << "h = " << c.h;
        EXPECT_EQ(behavior->isFacingRight(), c.facesRight) << "h = " << c.h;
        // Facing is also visible as the sign of the x scale, so the flag and the mirrored
        // transform must change together.
        EXPECT_EQ(character->transform().localScale().x > 0, c.facesRight) << "h = " << c.h;
        // Beyond the dead zone the input is passed on unscaled: 0.11 stays 0.11 and is not rounded
        // up to full speed.
        EXPECT_FLOAT_EQ(behavior->normalizedHorizontalSpeed(), c.moves ? c.h : 0.0f) << "h = " << c.h;
        behavior->SetHorizontalMove(0);
        Frames(60);
    }
}

TEST_F(CharacterWorld, WalkingApproachesTheTargetSpeedAndStopsAtIt) {
    // The usual floor ends at x = 20. Two seconds of walking at up to 8 and two of running at up
    // to 16 can cover about 48 units, hence the longer one.
    Floor(-20, 200);
    Spawn(0, 0);
    Settle();
    behavior->SetHorizontalMove(1);
    Frames(1);
    float first = motor->Speed().x;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 8);  // smoothed, not at once
    Frames(120);
    EXPECT_NEAR(motor->Speed().x, 8, 0.05);
    behavior->RunStart();
    Frames(120);
    EXPECT_NEAR(motor->Speed().x, 16, 0.1);

    // With smoothing off a single frame is enough to go from 16 to the walk speed, with no
    // approach in between.
    P().SmoothMovement = false;
    behavior->RunStop();
    Frames(1);
    EXPECT_FLOAT_EQ(motor->Speed().x, 8);
}

// Friction above 1 divides the target speed, so 2 gives 8 / 2 = 4. Values between 0 and 1 make the
// speed approach its target by a fraction per frame, and 0 and 1 leave it alone.
TEST_F(CharacterWorld, GroundFrictionSlowsOrSmoothsTheSpeed) {
    struct Case {
        float friction;
        float firstFrame;  // speed after one frame of full input, without smoothing
        bool slides;       // keeps moving for a while after the input stops
    };
    // The fraction is 1/60 * 0.5 * 10 = 0.083, so the first frame reaches 8 * 0.083 = 0.67. After
    // 120 more frames the remaining gap has shrunk to well below the 0.01 tolerance used further
    // down.
    const float k = static_cast<float>(kFrame) * 0.5f * 10;  // fraction per frame at friction 0.5
    const std::vector<Case> cases = {{0, 8, false}, {1, 8, false}, {2, 4, false}, {0.5f, 8 * k, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "friction " << c.friction);
        GameObject* floor = Floor(-20, 200);
        floor->AddComponent<SurfaceModifier>()->Friction = c.friction;
        // Smoothing would also delay the speed and hide the effect of the friction in the first
        // frame, so it is switched off before the character wakes.
        tune = [](CharacterBehavior& b, CharacterMotor&) { b.DefaultBehaviorParameters.SmoothMovement = false; };
        Spawn(0, 0);
        Settle();
        behavior->SetHorizontalMove(1);
        Frames(1);
        EXPECT_NEAR(motor->Speed().x, c.firstFrame, 1e-4);
        Frames(120);
        EXPECT_NEAR(motor->Speed().x, c.friction > 1 ? 8 / c.friction : 8, 0.01f);
        behavior->SetHorizontalMove(0);
        // Six frames tell the two kinds of ground apart. At 0.083 per frame a slide from 8 is
        // still at about 4.7, while on the other surfaces the speed has dropped to 1 or less.
        Frames(6);
        EXPECT_EQ(motor->Speed().x > 1, c.slides);
        engine.scene().Destroy(character);
        engine.scene().Destroy(floor);
        // A step of zero length lets the engine run once after the Destroy calls without simulated
        // time passing, before the next case builds its floor and character in the same place.
        engine.Step(0);
    }
}

TEST_F(CharacterWorld, WhileDeadOnlyTheAnimatorFeedRunsAndInAPassageNothingDoes) {
    Floor(-20, 200);
    Spawn(0, 0);
    Settle();
    behavior->SetHorizontalMove(1);
    Frames(30);
    ASSERT_GT(motor->Speed().x, 1);
    ASSERT_FLOAT_EQ(animator->GetFloat("Speed"), 1);

    // In a passage the routine moves the character: no movement, no animator feed.
    behavior->goThrough = true;
    // The walking speed is cleared by hand, since movement is suspended in a passage and nothing
    // there would brake it. The opposite input set next would show up in both position and facing
    // if it were obeyed.
    motor->SetHorizontalForce(0);
    behavior->SetHorizontalMove(-1);
    float x0 = X();
    Frames(10);
    EXPECT_NEAR(X(), x0, 1e-4);
    EXPECT_TRUE(behavior->isFacingRight());
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1);
    behavior->goThrough = false;
    Frames(2);
    EXPECT_FALSE(behavior->isFacingRight());
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1);  // |-1|

    // Dead: the feed still runs (it shows the falling body), nothing else does.
    behavior->Kill();
    // The character faces left at this point, so a rightward input would turn it round if a dead
    // character still listened to its input.
    behavior->SetHorizontalMove(0.5f);
    Frames(1);
    EXPECT_EQ(motor->Speed().x, 0);
    EXPECT_FALSE(behavior->isFacingRight());
    Frames(10);
    EXPECT_LT(motor->Speed().y, 20 - 5);  // gravity still pulls
    EXPECT_FALSE(animator->GetBool("Grounded"));
}

TEST_F(CharacterWorld, StandingStillDoesNotJitter) {
    struct Case {
        const char* where;
        // The wall case puts the right edge of the body 0.01 short of the wall, and the last case
        // lets it hang 0.3 over the end of the floor (x = 4.9, half width 0.4, floor end 5). The
        // ledge is 0.3 thick, so its top is at 2.3.
        float x, feetY;
        float h;  // input held meanwhile
    };
    // Floor top y = 0 from x = -20 to 5; a wall from x = 1.5; a one-way ledge at y = 2.
    const std::vector<Case> cases = {{"floor", -5, 0, 0},
                                     {"pushing into a wall", 1.5f - kBodyWidth / 2 - 0.01f, 0, 1},
                                     {"one-way ledge", -10, 2.3f, 0},
                                     {"at the floor's edge", 5 - 0.1f, 0, 0}};
    Floor(-20, 5);
    Box("wall", 1.5f, 0, 1, 5);
    Box("ledge", -12, 2, 4, 0.3f, layers::OneWayPlatforms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        int dust = 0;
        // The effect template is used as a landing counter: its build function runs once for each
        // dust effect created. The lambda refers to this iteration's counter, so tune has to be
        // replaced before the next Spawn.
        tune = [&dust](CharacterBehavior& b, CharacterMotor&) {
            b.TouchTheGroundEffect = Template{"dust", [&dust](GameObject&) { ++dust; }};
        };
        Spawn(c.x, c.feetY);
        Settle();
        behavior->SetHorizontalMove(c.h);
        Frames(20);
        // The reference position is taken after 20 frames of input, when the push has already
        // closed the small gap to the wall. Taken earlier, that approach would count as jitter.
        Vector3 at = character->transform().position();
        int landings = dust;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            // Float rounding of the ground snap may move it by an ulp, far below a pixel.
            ASSERT_NEAR(character->transform().position().x, at.x, 1e-5f) << "frame " << i;
            ASSERT_NEAR(character->transform().position().y, at.y, 1e-5f) << "frame " << i;
            ASSERT_TRUE(motor->State().IsGrounded) << "frame " << i;
            ASSERT_TRUE(animator->GetBool("Grounded")) << "frame " << i;
        }
        // A grounded flag that drops out and returns between two samples would still create a
        // second landing effect, which this comparison catches.
        EXPECT_EQ(dust, landings);
        engine.scene().Destroy(character);
        engine.Step(0);
    }
}

TEST_F(CharacterWorld, JumpReachesJumpHeight) {
    struct Case {
        float gravity;
        float height;
    };
    Floor();
    Spawn(0, 0);
    for (Case c : std::vector<Case>{{-30, 3.025f}, {-30, 1.5f}, {-50, 4}}) {
        motor->Parameters().Gravity = c.gravity;
        P().JumpHeight = c.height;
        Settle();
        float feet0 = FeetY();
        behavior->JumpStart();
        // The launch speed is the one that just reaches the height under constant gravity. For a
        // height of 4 at gravity -50 it is sqrt(2 * 4 * 50) = 20.
        EXPECT_NEAR(motor->Speed().y, std::sqrt(2 * c.height * -c.gravity), 1e-3);
        float top = feet0;
        // The condition doubles as a sampler that records the highest point in each frame. It is
        // first evaluated before any step, when the grounded flag still dates from before the
        // launch, so the speed and Jumping have to be tested as well.
        FramesUntil([&] {
            top = std::max(top, FeetY());
            return motor->State().IsGrounded && motor->Speed().y <= 0 && S().Jumping == false;
        });
        // The motor's step-wise integration loses about half a step of the launch speed.
        float launch = std::sqrt(2 * c.height * -c.gravity);
        // With a launch speed of 20 and a fixed step of 0.02 the loss is 20 * 0.02 / 2 = 0.2, so a
        // jump height of 4 may come out as low as about 3.8.
        float loss = launch * engine.time().fixedDeltaTime() / 2;
        EXPECT_GT(top - feet0, c.height - loss - 0.02f);
        EXPECT_LT(top - feet0, c.height + 0.01f);
    }
}

TEST_F(CharacterWorld, ReleasingEarlyCutsTheJumpAfterTheMinimumAirTime) {
    Floor();
    Spawn(0, 0);
    for (bool proportional : {true, false}) {
        SCOPED_TRACE(proportional ? "proportional" : "fixed height");
        P().JumpIsProportionalToThePressTime = proportional;
        Settle();
        float feet0 = FeetY();
        double t0 = engine.time().time();
        behavior->JumpStart();
        // The button is released after 0.02 seconds, well inside the minimum air time of 0.1, so
        // the cut has to be remembered and carried out later.
        engine.Step(0.02);
        behavior->JumpStop();
        double cutAt = -1;
        float top = feet0;
        FramesUntil([&] {
            top = std::max(top, FeetY());
            // Records the first frame in which the character no longer rises; -1 means that has
            // not happened yet.
            if (cutAt < 0 && motor->Speed().y <= 0) cutAt = engine.time().time() - t0;
            return motor->State().IsGrounded && motor->Speed().y <= 0 && !S().Jumping;
        });
        if (proportional) {
            // Frames end at 0.02 plus multiples of 1/60 after the launch. The one at 0.087 is too
            // early for the cut, and the next, at 0.103, is the one that falls between 0.1 and
            // 0.117.
            EXPECT_GE(cutAt, 0.1 - 1e-6);
            EXPECT_LT(cutAt, 0.1 + kFrame + 1e-6);
            EXPECT_LT(top - feet0, 1.5f);
        } else {
            // The margin covers the launch loss of the step-wise integration. For a height of
            // 3.025 at gravity -30 it is about 13.5 * 0.01 = 0.13, or 4.5 percent.
            EXPECT_GT(top - feet0, P().JumpHeight * 0.94f);
        }
    }
    // A release after the apex changes nothing.
    P().JumpIsProportionalToThePressTime = true;
    Settle();
    float feet0 = FeetY();
    behavior->JumpStart();
    ASSERT_TRUE(FramesUntil([&] { return motor->Speed().y < 0; }));
    float apex = FeetY() - feet0;
    float vy = motor->Speed().y;
    behavior->JumpStop();
    Frames(1);
    // Cutting a jump by setting the vertical speed to zero would slow a falling body down. The
    // speed must therefore be no higher than before the late release.
    EXPECT_LT(motor->Speed().y, vy + 0.01f);
    EXPECT_GT(apex, P().JumpHeight * 0.94f);
}

TEST_F(CharacterWorld, JumpRestrictionsAndTheJumpCounter) {
    Floor(-20, 0);
    // The top of this box is at y = -6, which gives the character a long fall for the air jumps
    // and a place to land for the final ground check.
    Box("low ground", 0, -7, 30, 1);
    Spawn(-2, 0);
    Settle();
    // The first ground jump is not a double jump; the counter refills on landing.
    behavior->JumpStart();
    EXPECT_TRUE(S().Jumping);
    EXPECT_FALSE(S().DoubleJumping);
    EXPECT_EQ(S().NumberOfJumpsLeft, 2);
    Frames(5);
    behavior->JumpStart();  // in the air, ground-only jumping: nothing
    EXPECT_EQ(S().NumberOfJumpsLeft, 2);
    Settle();
    // The counter starts at 3, goes to 2 with the jump and is back at 3 after landing. The refused
    // press in the air costs nothing.
    EXPECT_EQ(S().NumberOfJumpsLeft, 3);
    EXPECT_FALSE(S().Jumping);

    // Walk off the ledge, then jump in the air with CanJumpAnywhere: not a double jump.
    P().JumpRestrictions = CharacterBehaviorParameters::CanJumpAnywhere;
    behavior->SetHorizontalMove(1);
    ASSERT_TRUE(FramesUntil([&] { return !motor->State().IsGrounded; }));
    behavior->SetHorizontalMove(0);
    behavior->JumpStart();
    EXPECT_TRUE(S().Jumping);
    EXPECT_FALSE(S().DoubleJumping);
    Frames(3);
    behavior->JumpStart();
    EXPECT_TRUE(S().DoubleJumping);
    behavior->JumpStart();
    // Three jumps after leaving the ledge use up the counter, 3 to 2 to 1 to 0. The last two are
    // pressed without a frame between them, and both count.
    EXPECT_EQ(S().NumberOfJumpsLeft, 0);
    float vy = motor->Speed().y;
    Frames(1);
    behavior->JumpStart();  // none left
    EXPECT_EQ(S().NumberOfJumpsLeft, 0);
    EXPECT_FALSE(S().CanJump);
    EXPECT_LT(motor->Speed().y, vy);

    P().JumpRestrictions = CharacterBehaviorParameters::CanJumpAnywhereAnyNumberOfTimes;
    // This mode ignores the counter when deciding but still decrements it, so it goes below zero.
    // Code that reads the counter must not take it to be non-negative.
    behavior->JumpStart();
    EXPECT_EQ(S().NumberOfJumpsLeft, -1);

    P().JumpRestrictions = CharacterBehaviorParameters::CantJump;
    EXPECT_FALSE(behavior->JumpAuthorized());
    Settle();
    EXPECT_FALSE(behavior->JumpAuthorized());
    behavior->JumpStart();
    EXPECT_FALSE(S().Jumping);
}

TEST_F(CharacterWorld, NoJumpUnderACeilingContact) {
    Floor();
    // The gap above the standing body is only about 0.02, so a small upward push is enough to
    // touch the ceiling within a few frames.
    Box("ceiling", -2, kBodyHeight + 0.02f, 4, 1);
    Spawn(0, 0);
    Settle();
    motor->SetVerticalForce(5);  // bump the head once
    ASSERT_TRUE(FramesUntil([&] { return motor->State().IsCollidingAbove; }, 10));
    // The jump is tried directly after the contact is seen. The flag describes the motor's last
    // step, and further frames would let the body fall away from the ceiling again.
    behavior->JumpStart();
    EXPECT_FALSE(S().Jumping);
}

TEST_F(CharacterWorld, CrouchStaysDownUnderALowCeilingAndTheRaysAreRemeasured) {
    Floor();
    Spawn(0, 0);
    Settle();
    behavior->SetVerticalMove(-0.1f);  // the single-precision -0.1 is below -0.1
    Frames(1);
    EXPECT_TRUE(S().Crouching);
    EXPECT_EQ(P().MovementSpeed, P().CrouchSpeed);

    // The crouch pose is lower; the motor picks the new box up about ten frames later.
    body->SetSize({kBodyWidth, 0.5f});
    // The shorter box is shifted down so that the feet stay where they were: -0.2 - 0.5 / 2 =
    // -0.45, the same as half the standing height.
    body->SetOffset({0, -0.2f});
    // The new box must not be measured yet after 5 frames but must be in use after 15. Both checks
    // bracket the delay without fixing its exact frame.
    Frames(5);
    EXPECT_NEAR(motor->BoxSize().y, kBodyHeight, 1e-4);
    Frames(10);
    EXPECT_NEAR(motor->BoxSize().y, 0.5f, 1e-4);

    // A ceiling lower than the standing head, not touching the crouched body.
    GameObject* ceiling = Box("ceiling", -3, 0.75f, 6, 1);
    behavior->SetVerticalMove(0);
    Frames(10);
    EXPECT_TRUE(S().Crouching);
    EXPECT_FALSE(S().CanJump);
    EXPECT_EQ(P().MovementSpeed, P().CrouchSpeed);

    ceiling->SetActive(false);
    Frames(1);
    EXPECT_FALSE(S().Crouching);
    EXPECT_TRUE(S().CanJump);
    EXPECT_EQ(P().MovementSpeed, P().WalkSpeed);
}

TEST_F(CharacterWorld, WithoutAHeadProbeCrouchingEndsOnRelease) {
    Floor();
    Box("ceiling", -3, 0.75f, 6, 1);
    Spawn(0, 0);
    // Without a probe nothing can report a low ceiling, so releasing the input is enough to stand
    // up even though the same ceiling is there.
    behavior->HeadCollider = nullptr;
    Settle();
    behavior->SetVerticalMove(-1);
    Frames(1);
    EXPECT_TRUE(S().Crouching);
    behavior->SetVerticalMove(0);
    Frames(1);
    EXPECT_FALSE(S().Crouching);
}

TEST_F(CharacterWorld, DownAndJumpDropsThroughAOneWayPlatform) {
    Floor();
    Box("ledge", -3, 3, 6, 0.3f, layers::OneWayPlatforms);
    Spawn(0, 3.3f);
    Settle();
    ASSERT_NEAR(FeetY(), 3.3f, 0.05f);
    int jumpsLeft = S().NumberOfJumpsLeft;
    float y0 = Y();
    behavior->SetVerticalMove(-1);
    behavior->JumpStart();
    // The drop starts inside JumpStart itself. No frame has run, yet the body is already 0.1 lower
    // and one-way platforms are switched off for it. It is not a jump and leaves the counter
    // alone.
    EXPECT_NEAR(Y(), y0 - 0.1f, 1e-4);
    EXPECT_TRUE(motor->OneWayPlatformsDisabled());
    EXPECT_FALSE(S().Jumping);
    EXPECT_EQ(S().NumberOfJumpsLeft, jumpsLeft);
    behavior->SetVerticalMove(0);
    Settle();
    EXPECT_NEAR(FeetY(), 0, 0.05f);

    // Back up through it from below: once the pass-through is over it holds again.
    P().JumpHeight = 5;
    behavior->JumpStart();
    EXPECT_TRUE(S().Jumping);
    Settle();
    EXPECT_NEAR(FeetY(), 3.3f, 0.05f);
    // Without the down input a jump from it is an ordinary jump.
    behavior->JumpStart();
    EXPECT_TRUE(S().Jumping);
    EXPECT_FALSE(motor->OneWayPlatformsDisabled());
}

TEST_F(CharacterWorld, AJumpPressedJustBeforeLandingIsTakenOnTheLanding) {
    Floor();
    Spawn(0, 3);
    int fall = 0;
    // The condition is evaluated once before the first step, so fall ends up one higher than the
    // number of frames stepped. A press listed as 4 frames early therefore comes 3 frames before
    // the frame in which this fall landed.
    ASSERT_TRUE(FramesUntil([&] { return ++fall, motor->State().IsGrounded; }));
    Frames(3);
    struct Case {
        int framesEarly;
        bool tap;          // released again before the landing
        float minHeight, maxHeight;
    };
    const float full = P().JumpHeight;
    // A held press shortly before the landing gives a full jump and a tapped one gives a shortened
    // jump. A press 14 frames early has expired by the landing, so the feet stay on the floor.
    for (Case c : {Case{4, false, full * 0.9f, full * 1.1f}, Case{4, true, 0.3f, full * 0.6f},
                   Case{14, false, 0, 0.05f}}) {
        SCOPED_TRACE(testing::Message() << c.framesEarly << " frames early, tap " << c.tap);
        character->transform().SetPosition({0, 3 + kHalfHeight + 0.01f, 0});
        // The earlier speed is removed so that the fall takes as long as the measured one; the
        // frame counts above rely on that.
        motor->SetForce({0, 0});
        Frames(fall - c.framesEarly);
        ASSERT_FALSE(motor->State().IsGrounded);
        behavior->JumpStart();
        if (c.tap) behavior->JumpStop();
        EXPECT_FALSE(S().Jumping);  // nothing in the air
        ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }));
        // The floor top is y = 0, so the height of the feet is directly the height of the jump.
        float top = FeetY();
        for (int i = 0; i < 60; ++i, Frames(1)) top = std::max(top, FeetY());
        EXPECT_GE(top, c.minHeight);
        EXPECT_LE(top, c.maxHeight);
        ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded && !S().Jumping; }));
    }
}

TEST_F(CharacterWorld, JumpingOffAMovingPlatformLetsGoOfItBriefly) {
    Floor();
    Box("lift", -3, 2, 6, 0.3f, layers::MovingPlatforms);
    Spawn(0, 2.3f);
    Settle();
    behavior->JumpStart();
    EXPECT_TRUE(S().Jumping);
    EXPECT_TRUE(motor->MovingPlatformsDisabled());
    Frames(4);
    EXPECT_FALSE(motor->MovingPlatformsDisabled());
}

TEST_F(CharacterWorld, EachLandingCountsOnceWhateverTheFrameRate) {
    // 144 Hz: most frames follow no physics step; 25 Hz: every frame follows two.
    for (double frame : {1.0 / 144, 1.0 / 60, 1.0 / 25}) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        int dust = 0;
        tune = [&dust](CharacterBehavior& b, CharacterMotor&) {
            b.TouchTheGroundEffect = Template{"dust", [&dust](GameObject&) { ++dust; }};
        };
        GameObject* floor = Floor();
        Spawn(0, 0.5f);
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) engine.Step(frame);
        };
        // FramesUntil steps by kFrame, so this test needs its own version that uses the frame
        // length of the case.
        auto until = [&](const std::function<bool()>& condition) {
            for (int i = 0; i < 1000 && !condition(); ++i) engine.Step(frame);
            return condition();
        };
        ASSERT_TRUE(until([&] { return motor->State().IsGrounded; }));
        step(3);
        EXPECT_EQ(dust, 1);
        for (int jump = 0; jump < 6; ++jump) {
            behavior->JumpStart();
            ASSERT_TRUE(S().Jumping);
            // The grounded flag belongs to the last physics step and can stay set for several
            // frames after the launch at 144 Hz. Waiting for the take-off first keeps it from
            // being mistaken for the landing.
            ASSERT_TRUE(until([&] { return !motor->State().IsGrounded; }));
            ASSERT_TRUE(until([&] { return motor->State().IsGrounded; }));
            step(3);
            EXPECT_FALSE(S().Jumping) << "jump " << jump;
            // The drop after spawning has already counted as one landing, so the jump with index 0
            // brings the total to 2.
            EXPECT_EQ(dust, jump + 2) << "jump " << jump;
        }
        engine.scene().Destroy(character);
        engine.scene().Destroy(floor);
        engine.Step(0);
    }
}

TEST_F(CharacterWorld, AJumpPlaysTheJumpSoundADropThroughDoesNot) {
    auto& audio = engine.GetSystem<Audio>();
    ASSERT_NE(audio.silentBackend(), nullptr);
    GameObject* sound = engine.scene().CreateObject("AudioManager");
    auto* source = sound->AddComponent<AudioSource>();
    auto* manager = sound->AddComponent<game::AudioManager>();
    manager->characterSound = source;
    manager->characterJumpSfx = audio.LoadClip("characterJumpSfx");
    Floor();
    Box("ledge", -3, 3, 6, 0.3f, layers::OneWayPlatforms);
    Spawn(0, 3.3f);
    Settle();
    auto jumps = [&] {
        int n = 0;
        // Adds one for each journal entry with the jump clip. The count runs over the whole
        // journal, so a drop that makes no sound leaves it at 1.
        for (const auto& e : audio.silentBackend()->journal()) n += e.clip == "characterJumpSfx";
        return n;
    };
    behavior->JumpStart();
    EXPECT_EQ(jumps(), 1);
    Settle();
    behavior->SetVerticalMove(-1);
    behavior->JumpStart();
    EXPECT_TRUE(motor->OneWayPlatformsDisabled());
    EXPECT_EQ(jumps(), 1);
}

// A lift that moves itself every physics step and carries what stands on it.
class Lift : public Component, public IMovingPlatform {
public:
    Vector2 velocity{};
    // Reports the same velocity that FixedUpdate moves by. If the two differed, the motor would
    // carry its passenger at another speed than the lift and the character would drift along it.
    Vector2 PlatformVelocity() const override { return velocity; }
    void FixedUpdate() override { transform().Translate(Vector3(velocity * scene().engine().time().deltaTime())); }
};

TEST_F(CharacterWorld, StandingOnAMovingPlatformIsSteady) {
    struct Case {
        Vector2 velocity;
        int layer;
        bool liftStepsFirst;  // the lift moves before or after the motor in each physics step
    };
    const std::vector<Case> cases = {{{4, 0}, layers::MovingPlatforms, true},
                                     {{0, 3}, layers::MovingPlatforms, true},
                                     {{0, -3}, layers::MovingOneWayPlatforms, true},
                                     {{-3, 2}, layers::MovingOneWayPlatforms, true},
                                     {{4, 0}, layers::MovingPlatforms, false},
                                     {{0, 3}, layers::MovingPlatforms, false},
                                     {{0, -3}, layers::MovingOneWayPlatforms, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "velocity " << c.velocity.x << "," << c.velocity.y
                                          << (c.liftStepsFirst ? ", lift first" : ", motor first"));
        GameObject* lift = c.liftStepsFirst ? Box("lift", -2, 0, 4, 0.5f, c.layer) : nullptr;
        Spawn(0, 0.5f);
        // The creation order decides which of the two steps first. No step runs between Spawn and
        // this line, so the character does not start falling before the lift is there.
        if (!lift) lift = Box("lift", -2, 0, 4, 0.5f, c.layer);
        auto* mover = lift->AddComponent<Lift>();
        Settle();
        // The lift starts moving after the character has come to rest on it. The two frames that
        // follow let the carrying begin before the offset is measured.
        mover->velocity = c.velocity;
        Frames(2);
        float dx0 = X() - lift->transform().position().x;
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            float top = lift->GetComponent<Collider2D>()->Bounds().yMax();
            ASSERT_TRUE(motor->State().IsGrounded) << "frame " << i;
            ASSERT_TRUE(animator->GetBool("Grounded")) << "frame " << i;
            // Within one physics step's travel of the lift, never drifting along it.
            ASSERT_NEAR(X() - lift->transform().position().x, dx0, 0.09f) << "frame " << i;
            // One physics step of 0.02 moves the lift by at most 3 * 0.02 = 0.06 vertically and 4
            // * 0.02 = 0.08 sideways, so the tolerances of 0.07 and 0.09 allow a lag of one step
            // but not of two at those speeds.
            ASSERT_NEAR(FeetY(), top, 0.07f) << "frame " << i;
        }
        // Being carried does not count as the character's own speed, which stays at zero even on a
        // lift moving sideways.
        EXPECT_EQ(motor->Speed().x, 0);
        EXPECT_FALSE(S().Jumping);
        engine.scene().Destroy(character);
        engine.scene().Destroy(lift);
        engine.Step(0);
    }
}

}  // namespace
}  // namespace character_test
