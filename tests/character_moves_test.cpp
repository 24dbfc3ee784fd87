// Wall clinging and wall jumps, the ledge test, the dash with its cooldown, the dive, gravity
// switching, and the simple death and respawn.
#include <cmath>
#include <vector>

#include "character_fixture.h"
#include "common/MMAnimator.h"

namespace character_test {
namespace {

// A tall wall whose left face is at x = 1, the character falling beside it.
class WallWorld : public CharacterWorld {
protected:
    void SetUp() override {
        Floor();
        Box("wall", 1, 0, 1, 30);
        // The body's right side starts 0.05 short of the wall face, so each test has to push
        // before there is contact, and the height leaves room for a long fall.
        Spawn(1 - kBodyWidth / 2 - 0.05f, 12);
    }
    // Pushes right until the motor touches the wall.
    void ReachWall() {
        behavior->SetHorizontalMove(1);
        // ASSERT macros need a function that returns void. A failure here leaves ReachWall but not
        // the test that called it, which goes on to its next check.
        ASSERT_TRUE(FramesUntil([&] { return motor->State().IsCollidingRight; }, 60));
    }
};

TEST_F(WallWorld, PushingIntoTheWallWhileFallingClingsAndSlowsTheFall) {
    ReachWall();
    // Contact alone is not yet a cling, so the test waits for the state separately after
    // ReachWall.
    ASSERT_TRUE(FramesUntil([&] { return S().WallClinging; }, 60));
    EXPECT_FLOAT_EQ(motor->FallSlowFactor(), P().WallClingingSlowFactor);
    Frames(10);
    float slowFall = motor->Speed().y;
    EXPECT_LT(slowFall, 0);
    EXPECT_GT(slowFall, -1.0f);  // a slide, not a fall

    // Letting go of the push ends it.
    behavior->SetHorizontalMove(0);
    // The setter only stores the input. The cling is judged again in the frame step, so one frame
    // has to pass before the flag and the slow factor clear.
    Frames(1);
    EXPECT_FALSE(S().WallClinging);
    EXPECT_EQ(motor->FallSlowFactor(), 0);
    Frames(10);
    // With the slow factor back at 0 the full gravity acts again, so ten frames must add clearly
    // more fall speed than the slide had.
    EXPECT_LT(motor->Speed().y, slowFall - 2);
}

TEST_F(WallWorld, FallingAlongTheWallWithoutPushingDoesNotCling) {
    ReachWall();
    // The input still points at the wall, but it is too small to count as a push. Each frame is
    // checked, because a cling lasting a single frame would be missed by one look at the end.
    behavior->SetHorizontalMove(0.1f);  // inside the dead zone
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ASSERT_FALSE(S().WallClinging);
    }
    EXPECT_EQ(motor->FallSlowFactor(), 0);
}

// While the character rises the cling state is left as it was. The test shows this from both
// sides: a push does not start a cling on the way up, and an existing cling survives an upward
// shove.
TEST_F(WallWorld, RisingAlongTheWallKeepsThePreviousClingState) {
    ReachWall();
    // ReachWall may already have started a cling, so the push is released for a frame to get a
    // known unclung state before the rise.
    behavior->SetHorizontalMove(0);
    Frames(1);
    ASSERT_FALSE(S().WallClinging);
    behavior->SetHorizontalMove(1);
    motor->SetVerticalForce(10);
    Frames(1);
    EXPECT_FALSE(S().WallClinging);
    EXPECT_EQ(motor->FallSlowFactor(), 0);
    // The push is still held, so the cling begins by itself once the rise has turned into a fall.
    ASSERT_TRUE(FramesUntil([&] { return S().WallClinging; }, 120));
    motor->SetVerticalForce(10);  // pushed up again while clinging
    Frames(1);
    EXPECT_TRUE(S().WallClinging);
}

TEST_F(WallWorld, AWallJumpPushesAwayAndUp) {
    P().JumpRestrictions = CharacterBehaviorParameters::CanJumpAnywhere;
    ReachWall();
    ASSERT_TRUE(FramesUntil([&] { return S().WallClinging; }, 60));
    // The wall jump adds to the current speed instead of replacing it, so the checks below measure
    // the change from this value.
    Vector2 before = motor->Speed();
    behavior->JumpStart();
    // No frame runs between JumpStart and these checks: the jump itself must end the cling and
    // reset the slow factor, or the slowdown would act on the new movement.
    EXPECT_FALSE(S().WallClinging);
    EXPECT_EQ(motor->FallSlowFactor(), 0);
    EXPECT_TRUE(S().Jumping);
    EXPECT_NEAR(motor->Speed().x, before.x - 6, 1e-4);  // template WallJumpForce (6, 2)
    // The second component of the force is a height, turned into a launch speed by sqrt(2 * height
    // * gravity). Height 2 under gravity 30 gives sqrt(120), about 10.95.
    EXPECT_NEAR(motor->Speed().y, before.y + std::sqrt(2 * 2 * 30.0f), 1e-3);
    // The push towards the wall is released so that steering does not work against the sideways
    // kick while the distance is measured.
    behavior->SetHorizontalMove(0);
    float x0 = X();
    Frames(10);
    EXPECT_LT(X(), x0 - 0.3f);
    EXPECT_GT(motor->Speed().y, 0);
}

TEST_F(WallWorld, ADeathWhileClingingHopsAndFallsFreely) {
    ReachWall();
    ASSERT_TRUE(FramesUntil([&] { return S().WallClinging; }, 60));
    behavior->Kill();
    // Kill has to clear the cling at once. A slow factor left over from the wall would otherwise
    // still be in force when the dead body falls.
    EXPECT_FALSE(S().WallClinging);
    EXPECT_EQ(motor->FallSlowFactor(), 0);
    float y0 = Y();
    Frames(20);
    EXPECT_GT(Y(), y0 + 2);  // the hop rises as from the ground
    Frames(40);
    EXPECT_LT(motor->Speed().y, -10);  // then a free fall, not a slide
}

TEST_F(WallWorld, TheConstructedWallJumpHeightGivesNoUpwardSpeedInsteadOfNaN) {
    P().JumpRestrictions = CharacterBehaviorParameters::CanJumpAnywhere;
    // A height of -3 would put 2 * -3 * 30 = -180 under the square root. The expected result is no
    // vertical change at all, so the speed stays at the value read just before the jump.
    P().WallJumpForce = {3, -3};
    ReachWall();
    ASSERT_TRUE(FramesUntil([&] { return S().WallClinging; }, 60));
    float vy = motor->Speed().y;
    behavior->JumpStart();
    EXPECT_TRUE(std::isfinite(motor->Speed().y));
    EXPECT_FLOAT_EQ(motor->Speed().y, vy);
    // A speed that is not finite would spread into the position on the next steps, so the position
    // is checked after a few frames too.
    Frames(5);
    EXPECT_TRUE(std::isfinite(Y()));
}

TEST_F(CharacterWorld, AJumpAlongAWallIsNotHeldBackByIt) {
    Floor();
    Box("step", 1, 0, 3, 2);  // a wall 2 high with its face at x = 1
    Spawn(1 - kBodyWidth / 2 - 0.01f, 0);
    Settle();
    behavior->SetHorizontalMove(1);  // pushing into the face all the time
    Frames(5);
    ASSERT_TRUE(motor->State().IsCollidingRight);
    float feet0 = FeetY();
    behavior->JumpStart();
    float top = feet0;
    bool clung = false;
    // The condition also records the highest point and any cling while it waits. Being grounded is
    // not enough to stop, since the character stands on the floor at first; x above 1.5 means he
    // is on top of the step.
    ASSERT_TRUE(FramesUntil([&] {
        top = std::max(top, FeetY());
        clung = clung || S().WallClinging;
        return motor->State().IsGrounded && X() > 1.5f;
    }, 120)) << "did not get onto the step";
    EXPECT_NEAR(FeetY(), 2, 0.02f);
    // The feet are sampled once a frame and may miss the exact peak, hence the margin of 0.3 below
    // the nominal jump height.
    EXPECT_GT(top - feet0, P().JumpHeight - 0.3f);  // the rise is not slowed by the face
    EXPECT_FALSE(clung);                            // it cleared the top before falling
}

TEST_F(CharacterWorld, OnlyAWallAlongTheWholeBodyWithGroundBelowHoldsACling) {
    Floor(-20, 18);
    Box("floating block", 1, 3, 1, 1);
    Box("tall wall", 11, 0, 1, 30);
    Box("pit side", 21, -30, 1, 33);  // no ground under it
    // The bounds count frames out of the 90 played per case. A maximum of 1000 therefore sets no
    // upper limit, while 0 to 0 demands that no cling appears at all. The floating block may hold
    // him for up to 3 frames as he passes.
    struct Case {
        const char* wall;
        float wallLeft, startFeet;
        int minFrames, maxFrames;  // frames spent clinging while falling past it, pushing into it
    } cases[] = {{"floating block", 1, 4.5f, 0, 3}, {"tall wall", 11, 8, 30, 1000}, {"pit side", 21, 4, 0, 0}};
    Spawn(-10, 0);
    Settle();
    behavior->SetHorizontalMove(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        // The character is put 0.02 short of the wall with his feet at the given height, and the
        // push set before the loop stays on for all three walls.
        character->transform().SetPosition({c.wallLeft - kBodyWidth / 2 - 0.02f, c.startFeet + kHalfHeight, 0});
        // Speed left from the previous wall is cleared, so each fall starts from rest.
        motor->SetForce({0, 0});
        int clinging = 0;
        for (int i = 0; i < 90; ++i) {
            Frames(1);
            clinging += S().WallClinging;
        }
        EXPECT_GE(clinging, c.minFrames);
        EXPECT_LE(clinging, c.maxFrames);
    }
}

TEST_F(WallWorld, LandingEndsTheCling) {
    ReachWall();
    ASSERT_TRUE(FramesUntil([&] { return S().WallClinging; }, 60));
    // Only the height changes. X is kept, so he stays against the wall and the landing comes soon
    // instead of after the whole slow slide.
    character->transform().SetPosition({X(), kHalfHeight + 0.3f, 0});  // slide the last bit
    ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }, 120));
    Frames(2);
    EXPECT_FALSE(S().WallClinging);
    EXPECT_EQ(motor->FallSlowFactor(), 0);
}

TEST_F(CharacterWorld, LedgeTestLooksAheadOfTheLeadingFoot) {
    // Ground from x = -10 to x = 0.5; the ray starts 0.7 ahead of the character's position.
    Box("ledge", -10, -1, 10.5f, 1);
    struct Case {
        float x;
        bool facingRight;
        bool dangling;
    };
    // The ground ends at 0.5. From x = 0 facing right the ray starts at 0.7, past the edge, so he
    // dangles; facing left it starts at -0.7, over ground. From 0.4 facing left it starts at -0.3,
    // so standing near the edge does not count when he looks away from it.
    const std::vector<Case> cases = {
        {0, true, true}, {0, false, false}, {-1, true, false}, {-1, false, false}, {0.4f, false, false}};
    Spawn(-1, 0);
    Settle();
    for (const Case& c : cases) {
        character->transform().SetPosition({c.x, Y(), 0});
        if (behavior->isFacingRight() != c.facingRight) behavior->Flip();
        Frames(2);
        // Off the ground the test reports no dangling, so without this check the false cases could
        // pass for the wrong reason.
        ASSERT_TRUE(motor->State().IsGrounded) << "x " << c.x;
        EXPECT_EQ(S().Dangling, c.dangling) << "x " << c.x << (c.facingRight ? " right" : " left");
    }
    // Off the ground, or with the test switched off, never dangling.
    character->transform().SetPosition({0, Y(), 0});
    if (!behavior->isFacingRight()) behavior->Flip();
    Frames(2);
    // Dangling must be true first, so that the change to false below comes from the switch and not
    // from the position.
    ASSERT_TRUE(S().Dangling);
    behavior->Permissions.DanglingEnabled = false;
    Frames(1);
    EXPECT_FALSE(S().Dangling);
    behavior->Permissions.DanglingEnabled = true;
    // The switch is on again and he still faces the edge, which leaves being airborne as the
    // reason for the next false.
    motor->SetVerticalForce(8);
    Frames(5);
    EXPECT_FALSE(S().Dangling);
}

TEST_F(CharacterWorld, DashIsALevelBurstFollowedByACooldown) {
    Floor(-20, 200);
    Box("high ground", -20, 5, 220, 1);  // a ceiling far above
    Spawn(0, 0);
    P().SmoothMovement = false;
    Settle();
    // The dash starts during a rise, so a level path shows that it cancels vertical speed as well
    // as gravity.
    motor->SetVerticalForce(6);
    Frames(6);  // in the air, rising
    ASSERT_FALSE(motor->State().IsGrounded);
    float x0 = X();
    behavior->Dash();
    EXPECT_TRUE(S().Dashing);
    EXPECT_FALSE(S().CanDash);
    // Dash sets its flags at once, but the zero gravity and vertical speed are checked after a
    // frame step. The reference height is also read after that frame, when the path is already
    // level.
    Frames(1);
    EXPECT_EQ(motor->Parameters().Gravity, 0);
    EXPECT_EQ(motor->Speed().y, 0);
    float y0 = Y();
    Frames(5);
    EXPECT_NEAR(Y(), y0, 1e-3);  // level while dashing
    EXPECT_GT(X(), x0 + 0.05f);
    ASSERT_TRUE(FramesUntil([&] { return !S().Dashing; }, 30));
    EXPECT_EQ(motor->Parameters().Gravity, -30);

    // During the cooldown a dash does nothing.
    double cooldownStart = engine.time().time();
    // The cooldown is timed from the end of the dash. This refused attempt must not restart it:
    // the wait measured below still has to match DashCooldown to within two frames.
    behavior->Dash();
    EXPECT_FALSE(S().Dashing);
    ASSERT_TRUE(FramesUntil([&] { return S().CanDash; }, 200));
    EXPECT_NEAR(engine.time().time() - cooldownStart, P().DashCooldown, 2 * kFrame);
    behavior->Dash();
    EXPECT_TRUE(S().Dashing);
}

TEST_F(CharacterWorld, DashOrDiveByTheVerticalInput) {
    struct Case {
        float v;
        bool dashes;
        bool dives;
    };
    // The limit is -0.8 and belongs to the dive: -0.79 still gives a dash, -0.8 a dive.
    const std::vector<Case> cases = {{0, true, false}, {-0.79f, true, false}, {-0.8f, false, true}, {-1, false, true}};
    Floor();
    Spawn(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "v " << c.v);
        Settle();
        Frames(130);  // any cooldown over
        // Each case starts in the air, because a dive begun on the ground ends at once and could
        // not be observed.
        motor->SetVerticalForce(8);
        Frames(10);
        ASSERT_FALSE(motor->State().IsGrounded);
        behavior->SetVerticalMove(c.v);
        behavior->Dash();
        EXPECT_EQ(S().Dashing, c.dashes);
        EXPECT_EQ(S().Diving, c.dives);
        if (c.dives) {
            EXPECT_EQ(motor->Speed().y, -60);  // twice the gravity, downwards
            ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; }, 60));
            // The dive flag is cleared by the behaviour's step, so it gets one more frame after
            // the motor reports the ground.
            Frames(1);
            EXPECT_FALSE(S().Diving);
        }
        behavior->SetVerticalMove(0);
        ASSERT_TRUE(FramesUntil([&] { return !S().Dashing; }, 60));
    }
    // A dive started on the ground ends at once; a dash is refused while dead or not free.
    Settle();
    behavior->SetVerticalMove(-1);
    behavior->Dash();
    EXPECT_FALSE(S().Diving);
    behavior->SetVerticalMove(0);
    // The vertical input is back at 0, so this call asks for a dash and not a dive.
    S().CanMoveFreely = false;
    behavior->Dash();
    EXPECT_FALSE(S().Dashing);
}

TEST_F(CharacterWorld, GravitySwitchesOffAndBack) {
    Floor();
    Spawn(0, 0);
    // The value differs from the usual -30, so getting -25 back shows that the saved gravity is
    // restored and not a default.
    motor->Parameters().Gravity = -25;
    behavior->GravityActive(false);
    EXPECT_EQ(motor->Parameters().Gravity, 0);
    // If this second call saved the current gravity it would store 0, and switching back on would
    // leave the character weightless.
    behavior->GravityActive(false);  // twice off keeps the saved value
    behavior->GravityActive(true);
    EXPECT_EQ(motor->Parameters().Gravity, -25);
    behavior->GravityActive(true);
    EXPECT_EQ(motor->Parameters().Gravity, -25);
}

TEST_F(CharacterWorld, DeathDropsTheBodyAndRespawnBringsItBack) {
    Floor();
    Spawn(0, 0);
    Settle();
    behavior->SetHorizontalMove(1);
    Frames(10);
    behavior->Flip();  // facing left at death
    behavior->Kill();
    EXPECT_TRUE(S().IsDead);
    EXPECT_EQ(behavior->Health, 0);
    EXPECT_EQ(motor->Speed().y, 20);
    EXPECT_TRUE(animator->GetBool("Die"));
    Frames(1);
    // The push of 1 from before the death was not released, so a zero here shows that a dead
    // character ignores it.
    EXPECT_EQ(motor->Speed().x, 0);  // held still sideways
    behavior->JumpStart();
    EXPECT_FALSE(S().Jumping);
    Frames(120);
    EXPECT_LT(FeetY(), -5);  // fell through the floor

    behavior->RespawnAt({3, 2, 0});
    EXPECT_FALSE(S().IsDead);
    EXPECT_TRUE(behavior->isFacingRight());
    EXPECT_EQ(behavior->Health, P().MaxHealth);
    EXPECT_FALSE(animator->GetBool("Die"));
    // Checked before any frame runs, since the input could move him away from the exact respawn
    // point.
    EXPECT_EQ(X(), 3);
    Settle();
    // He is placed at height 2 and comes to rest on the floor he fell through before, so
    // respawning must also turn his collisions back on.
    EXPECT_NEAR(FeetY(), 0, 0.05f);

    // Damage: health goes down; at zero the character dies (no level manager here).
    behavior->TakeDamage(60, nullptr);
    // Respawning filled health to MaxHealth, which is 100 here, so a hit of 60 leaves 40. The
    // later hit of exactly 40 brings it to 0, and that is enough to die.
    EXPECT_EQ(behavior->Health, 40);
    // A hit switches off contact between the player and enemy layers for a while. Forty frames
    // later the pair must collide again.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(layers::Player, layers::Enemies));
    Frames(40);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(layers::Player, layers::Enemies));
    behavior->TakeDamage(40, nullptr);
    EXPECT_TRUE(S().IsDead);
}

TEST_F(CharacterWorld, AnimatorFeedSkipsMissingAndWrongKindParameters) {
    parameters = [](AnimatorController& c) {
        c.AddParameter("Grounded", AnimatorParameterType::Trigger);  // wrong kind: left alone
        c.AddParameter("Speed", AnimatorParameterType::Float);
        c.AddParameter("running", AnimatorParameterType::Bool);      // wrong case: left alone
        c.AddParameter("Running", AnimatorParameterType::Bool);
        c.AddParameter("FiringDirection", AnimatorParameterType::Int);
        c.AddParameter("JustStartedJumping", AnimatorParameterType::Bool);
    };
    Floor(-20, 200);
    Spawn(0, 0);
    Settle();
    behavior->RunStart();
    behavior->SetHorizontalMove(-0.5f);
    Frames(2);
    EXPECT_FALSE(animator->IsTriggerSet("Grounded"));
    // The feed writes the size of the horizontal input without its sign, so -0.5 shows as 0.5.
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_TRUE(animator->GetBool("Running"));
    EXPECT_FALSE(animator->GetBool("running"));
    EXPECT_EQ(animator->GetInteger("FiringDirection"), 3);

    // The feed runs before the frame's steps: a jump shows for exactly one animator update.
    behavior->JumpStart();
    // JumpStart raises the flag between frames. This frame's feed copies it to the animator and
    // the steps after it clear it, so the next feed writes false.
    Frames(1);
    EXPECT_TRUE(animator->GetBool("JustStartedJumping"));
    Frames(1);
    EXPECT_FALSE(animator->GetBool("JustStartedJumping"));

    // No feed while the animator switch is off.
    P().UseDefaultAnimator = false;
    // The input changes to 0 while the animator keeps 0.5. The stale value is the proof that
    // nothing was written.
    behavior->SetHorizontalMove(0);
    Frames(5);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
}

TEST_F(CharacterWorld, GuardedSettersTouchOnlyExactNameAndKind) {
    parameters = [](AnimatorController& c) {
        c.AddParameter("Die", AnimatorParameterType::Trigger);
        c.AddParameter("Mushroom", AnimatorParameterType::Bool);
        c.AddParameter("vSpeed", AnimatorParameterType::Float);
        c.AddParameter("Count", AnimatorParameterType::Int);
        c.AddParameter("Attack", AnimatorParameterType::Trigger);
    };
    Spawn(0, 0);
    using game::MMAnimator;
    struct Case {
        const char* name;
        AnimatorParameterType type;
        bool has;
    };
    // A parameter matches only when both its name, including case, and its kind agree. "Die"
    // exists as a trigger, so asking for a bool of that name must say no.
    for (Case c : std::vector<Case>{{"Die", AnimatorParameterType::Trigger, true},
                                    {"Die", AnimatorParameterType::Bool, false},
                                    {"mushroom", AnimatorParameterType::Bool, false},
                                    {"Mushroom", AnimatorParameterType::Bool, true},
                                    {"vSpeed", AnimatorParameterType::Int, false},
                                    {"Missing", AnimatorParameterType::Float, false}})
        EXPECT_EQ(MMAnimator::HasParameterOfType(*animator, c.name, c.type), c.has) << c.name;

    MMAnimator::UpdateAnimatorBool(*animator, "Die", true);
    EXPECT_FALSE(animator->IsTriggerSet("Die"));
    MMAnimator::UpdateAnimatorBool(*animator, "mushroom", true);
    EXPECT_FALSE(animator->GetBool("Mushroom"));
    MMAnimator::UpdateAnimatorBool(*animator, "Mushroom", true);
    EXPECT_TRUE(animator->GetBool("Mushroom"));
    // The setter for the wrong kind must leave the value at 0 and not convert it. The matching
    // setter that follows shows that the parameter itself can be written.
    MMAnimator::UpdateAnimatorInteger(*animator, "vSpeed", 4);
    EXPECT_EQ(animator->GetFloat("vSpeed"), 0);
    MMAnimator::UpdateAnimatorFloat(*animator, "vSpeed", -2.5f);
    EXPECT_EQ(animator->GetFloat("vSpeed"), -2.5f);
    MMAnimator::UpdateAnimatorFloat(*animator, "Count", 2);
    EXPECT_EQ(animator->GetInteger("Count"), 0);
    MMAnimator::UpdateAnimatorInteger(*animator, "Count", 2);
    EXPECT_EQ(animator->GetInteger("Count"), 2);
    // The bool was set to true above, so the trigger setter must neither clear nor otherwise
    // change it.
    MMAnimator::SetAnimatorTrigger(*animator, "Mushroom");
    EXPECT_TRUE(animator->GetBool("Mushroom"));
    MMAnimator::SetAnimatorTrigger(*animator, "Attack");
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
}

}  // namespace
}  // namespace character_test
