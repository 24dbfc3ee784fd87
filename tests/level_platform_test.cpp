// Moving and falling platforms: the path rules on a bare object, the fall, and riding every
// platform template in the real play scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/Layers.h"
#include "blocks/Block.h"
#include "game_fixture.h"
#include "level/FallDown.h"
#include "level/PathMovement.h"
#include "platform/core/Engine.h"
#include "platform/motor/CharacterController2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"

namespace {

using namespace engine;
namespace layers = game::layers;
using game::FallDown;
using game::PathMovement;
using game::PlatformGravity;

constexpr float kStep = 0.02f;  // one frame of this length is one fixed step

class PathTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* object = nullptr;
    PathMovement* path = nullptr;

    PathMovement& Make(std::vector<Vector3> points, Vector3 at = {5, 5, 0}) {
        object = engine.scene().CreateObject("platform");
        object->transform().SetPosition(at);
        path = object->AddComponent<PathMovement>();
        path->Path = std::move(points);
        return *path;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kStep);
    }
    Vector3 At() const { return object->transform().position(); }
};

TEST_F(PathTest, OnePointStaysWithZeroSpeed) {
    Make({{0, 0, 0}});
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        ASSERT_EQ(At(), Vector3(5, 5, 0));
        ASSERT_EQ(path->CurrentSpeed, Vector3(0, 0, 0));
    }
}

TEST_F(PathTest, FirstPointOtherThanOriginShiftsAtOnce) {
    Make({{2, 1, 0}, {4, 1, 0}});
    Steps(1);
    EXPECT_EQ(path->_OriginalTransformPosition, Vector3(5, 5, 0));
    EXPECT_EQ(At(), Vector3(7, 6, 0));
    Steps(1);
    EXPECT_NEAR(At().x, 7 + kStep, 1e-4f);  // from the shifted start towards point 1
}

// The step numbers at which the vertical speed turned to `v` (after being something else).
std::vector<int> TurnsTo(const std::vector<float>& speeds, float v) {
    std::vector<int> turns;
    for (size_t i = 0; i < speeds.size(); ++i)
        if (std::fabs(speeds[i] - v) < 1e-3f && (i == 0 || std::fabs(speeds[i - 1] - v) >= 1e-3f))
            turns.push_back(static_cast<int>(i));
    return turns;
}

// Two points: the cycle and the back-and-forth are the same motion.
TEST_F(PathTest, UpAndDownAtConstantSpeedLoopingOrNot) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "LoopPath" : "back and forth");
        Make({{0, 0, 0}, {0, 3, 0}}).LoopPath = loop;
        path->Speed = 2;
        std::vector<float> speeds;
        float top = 5;
        for (int i = 0; i < 280; ++i) {
            Steps(1);
            top = std::max(top, At().y);
            speeds.push_back(path->CurrentSpeed.y);
            ASSERT_FLOAT_EQ(path->CurrentSpeed.x, 0);
            ASSERT_TRUE(std::fabs(speeds.back()) < 2.001f) << "step " << i;
        }
        // Up 3 units at 2 a second (turning once within reach of the top), down again, and so on.
        EXPECT_GT(top, 8 - path->MinDistanceToGoal);
        std::vector<int> up = TurnsTo(speeds, 2), down = TurnsTo(speeds, -2);
        ASSERT_EQ(up.size(), 2u);
        ASSERT_EQ(down.size(), 2u);
        EXPECT_NEAR(down[0] * kStep, 1.5f, 0.1f);
        EXPECT_NEAR(up[1] * kStep, 3.0f, 0.15f);
        EXPECT_NEAR(down[1] * kStep, 4.5f, 0.2f);
        int moving = static_cast<int>(std::count_if(speeds.begin(), speeds.end(), [](float v) {
            return std::fabs(std::fabs(v) - 2) < 1e-3f;
        }));
        EXPECT_GE(moving, 270);  // all but the arrival steps
    }
}

TEST_F(PathTest, DelaysRestAtTheirPointWithZeroSpeed) {
    Make({{0, 0, 0}, {0, 3, 0}}).LoopPath = false;
    path->Speed = 2;
    path->Delays = {1, 0};
    std::vector<float> speeds, heights;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        speeds.push_back(path->CurrentSpeed.y);
        heights.push_back(At().y);
    }
    // It starts on point 0, so it rests there first for a second, then rises, turns at the top
    // at once and rests another second at the bottom.
    std::vector<int> up = TurnsTo(speeds, 2), down = TurnsTo(speeds, -2), still = TurnsTo(speeds, 0);
    ASSERT_EQ(up.size(), 2u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(up[0] * kStep, 1.0f, 0.05f);
    EXPECT_NEAR((down[0] - up[0]) * kStep, 1.5f, 0.1f);
    EXPECT_NEAR((up[1] - down[0]) * kStep, 1.5f + 1.0f, 0.15f);
    for (int i = 0; i < up[0]; ++i) EXPECT_FLOAT_EQ(heights[i], 5);
    for (int i = down[0] + 80; i < up[1]; ++i) EXPECT_EQ(speeds[i], 0) << "step " << i;
    EXPECT_EQ(still.size(), 2u);  // no rest at the top
}

TEST_F(PathTest, EaseOutCoversAShareOfTheRestEachStepThenTurns) {
    Make({{0, 0, 0}, {10, 0, 0}}).MovementType = PathMovement::PossibleMovementType::EaseOut;
    path->Speed = 2;
    Steps(1);  // arrives on point 0 at once and turns to point 1
    float rest = 10 - (At().x - 5);
    Steps(1);
    EXPECT_NEAR(10 - (At().x - 5), rest * 0.96f, 1e-3f);
    ASSERT_TRUE([&] {
        for (int i = 0; i < 500; ++i) {
            Steps(1);
            if (path->_currentIndex == 0) return true;
        }
        return false;
    }()) << "never turned";
    EXPECT_GT(At().x, 15 - path->MinDistanceToGoal);  // turned within reach of the point, never on it
    EXPECT_LT(At().x, 15);
}

TEST_F(PathTest, GoalOrderByDirectionAndLooping) {
    struct Case {
        bool loop;
        PathMovement::MovementDirection direction;
        std::vector<int> order;
    };
    using D = PathMovement::MovementDirection;
    for (const Case& c : {Case{true, D::Descending, {0, 2, 1, 0, 2, 1}}, Case{true, D::Ascending, {0, 1, 2, 0, 1, 2}},
                          Case{false, D::Descending, {0, 1, 2, 1, 0, 1}}, Case{false, D::Ascending, {0, 1, 2, 1, 0, 1}}}) {
        Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        path->LoopPath = c.loop;
        path->InitialMovementDirection = c.direction;
        path->Speed = 100;  // every point reached in one step
        std::vector<int> seen;
        for (int i = 0; i < 6; ++i) {
            seen.push_back(path->_currentIndex);
            Steps(1);
        }
        EXPECT_EQ(seen, c.order) << (c.loop ? "loop " : "back and forth ") << static_cast<int>(c.direction);
    }
}

TEST_F(PathTest, EmptyPathNeverMoves) {
    Make({});
    Steps(20);
    EXPECT_EQ(At(), Vector3(5, 5, 0));
    EXPECT_EQ(path->CurrentSpeed, Vector3(0, 0, 0));
    path->ChangeDirection();  // nothing to turn to
    Steps(1);
    EXPECT_EQ(At(), Vector3(5, 5, 0));
}

TEST_F(PathTest, OnlyMovesWhileALegacyControllerIsInItsTrigger) {
    Make({{0, 0, 0}, {4, 0, 0}}).OnlyMovesWhenPlayerIsColliding = true;
    path->Speed = 2;
    object->AddComponent<BoxCollider2D>(Vector2{3, 1})->isTrigger = true;
    auto visitor = [&](const char* name, bool legacy, Vector3 at) {
        GameObject* o = engine.scene().CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider2D>(Vector2{0.8f, 0.8f});
        if (legacy) o->AddComponent<CharacterController2D>()->PlatformMask = 0;
        return o;
    };
    GameObject* motor = visitor("motor", false, {5, 5, 0});  // the kind the player carries: no effect
    motor->AddComponent<CharacterMotor>()->PlatformMask = 0;
    Steps(30);
    EXPECT_EQ(At(), Vector3(5, 5, 0));
    GameObject* legacy = visitor("legacy", true, {-20, 5, 0});
    legacy->GetComponent<CharacterMotor>()->DefaultParameters.Gravity = 0;
    legacy->transform().SetPosition({5, 5, 0});
    Steps(25);
    float moved = At().x;
    EXPECT_GT(moved, 5.5f);
    legacy->transform().SetPosition({-20, 5, 0});
    Steps(3);
    moved = At().x;
    Steps(20);
    EXPECT_FLOAT_EQ(At().x, moved);
    EXPECT_EQ(path->PlatformVelocity(), Vector2(0, 0));  // a rider is not carried by a resting platform
}

// --- Falling -----------------------------------------------------------------------------

TEST_F(PathTest, FallingPlatformDropsOnThePlayersTouchAndSwitchesOffBelowTheLevel) {
    GameObject* platform = engine.scene().CreateObject("falling");
    platform->layer = layers::MovingOneWayPlatforms;
    platform->transform().SetPosition({0, 10, 0});
    platform->AddComponent<BoxCollider2D>(Vector2{3, 0.5f})->isTrigger = true;
    auto* fall = platform->AddComponent<FallDown>();
    fall->speedFall = 5;
    platform->AddComponent<PlatformGravity>();
    auto visit = [&](const char* tag) {
        GameObject* o = engine.scene().CreateObject(tag);
        o->tag = tag;
        o->transform().SetPosition({0, 10.5f, 0});
        o->AddComponent<BoxCollider2D>(Vector2{0.8f, 0.8f})->SetMoving(true);
        Steps(2);
        o->transform().SetPosition({50, 50, 0});
        Steps(2);
    };
    visit("Enemy");
    EXPECT_FALSE(fall->_isFalled);
    EXPECT_FLOAT_EQ(platform->transform().position().y, 10);
    visit("Player");
    ASSERT_TRUE(fall->_isFalled);
    EXPECT_EQ(fall->PlatformVelocity(), Vector2(0, -5));
    // From y 10 to below -25 at 5 units a second: 7 s.
    int steps = 0;
    while (platform->activeSelf() && steps < 1000) {
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(steps * kStep, 7, 0.1f);
    EXPECT_LT(platform->transform().position().y, game::LevelFloor::kWithoutMap);
    EXPECT_FALSE(platform->isDestroyed());
}

// --- Riding the templates in the play scene ------------------------------------------------

using play_test::PlayScene;

std::string PlatformMap() {
    // A floor along row 14 (top y = -14), a platform of each kind standing over it.
    std::string floor;
    for (int c = 0; c < 60; ++c) floor += (c ? "," : "") + std::string("1");
    std::string empty;
    for (int c = 0; c < 60; ++c) empty += (c ? "," : "") + std::string("0");
    std::string rows;
    for (int r = 0; r < 16; ++r) rows += (r == 14 || r == 15 ? floor : empty) + (r < 15 ? ",\n" : "\n");
    auto group = [](const char* name, int column, int row) {
        return std::string(" <objectgroup name=\"") + name + "\">\n  <object x=\"" + std::to_string(32 * column) +
               "\" y=\"" + std::to_string(32 * row) + "\"/>\n </objectgroup>\n";
    };
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<map version=\"1.8\" orientation=\"orthogonal\" width=\"60\" height=\"16\" tilewidth=\"32\" "
                       "tileheight=\"32\">\n"
                       " <tileset firstgid=\"1\" name=\"desert\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" "
                       "columns=\"8\">\n  <image source=\"Tileset_1.png\" width=\"256\" height=\"256\"/>\n </tileset>\n"
                       " <layer name=\"main\" width=\"60\" height=\"16\">\n  <data encoding=\"csv\">\n") +
           rows +
           "</data>\n </layer>\n"
           " <objectgroup name=\"physics\">\n  <object x=\"0\" y=\"448\" width=\"1920\" height=\"64\"/>\n </objectgroup>\n"
           " <objectgroup name=\"trap\"/>\n" +
           group("player", 2, 13) + group("platform_vertical", 8, 12) + group("platform_motor_big", 14, 12) +
           group("platform_horizontal", 20, 11) + group("platform_zigzag", 30, 12) + group("platform_gravity", 44, 10) + "</map>\n";
}

class Riding : public PlayScene {
protected:
    // Stands the player on the middle of the platform and lets it carry him for `seconds`; the
    // largest slide along the platform and the largest gap between his feet and its top.
    struct Ride {
        float slide = 0, gap = 0;
        float farthest = 0;  // from where the platform was when he stepped on
        int airborneFrames = 0;
    };
    Ride RideOn(GameObject& platform, float seconds, float maxDrop = 1e9f) {
        auto* box = platform.GetComponent<BoxCollider2D>();
        Rect r = box->Bounds();
        PlaceAt(r.center().x, r.yMax());
        Frames(15);
        Ride ride;
        float offset = At().x - platform.transform().position().x;
        const Vector3 start = platform.transform().position();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            if (!platform.activeInHierarchy()) break;
            r = box->Bounds();
            ride.slide = std::max(ride.slide, std::fabs(At().x - platform.transform().position().x - offset));
            ride.gap = std::max(ride.gap, std::fabs(Feet() - r.yMax()));
            ride.farthest = std::max(ride.farthest, Vector3::Distance(platform.transform().position(), start));
            if (ride.farthest >= maxDrop) break;
            if (!motor->State().IsGrounded) ++ride.airborneFrames;
        }
        return ride;
    }
    std::vector<GameObject*> Platforms() {
        std::vector<GameObject*> found;
        for (const auto& o : engine.scene().objects())
            if (!o->isDestroyed() && (o->GetComponent<PathMovement>() || o->GetComponent<FallDown>()))
                found.push_back(o.get());
        return found;
    }
};

TEST_F(Riding, EveryPlatformKindCarriesItsRiderWithoutSlidingOrBouncing) {
    Play(1, PlatformMap());
    camera->FollowsPlayer = false;  // the view stays on each platform: the player's bounds are the view's
    std::vector<GameObject*> platforms = Platforms();
    ASSERT_EQ(platforms.size(), 5u);
    for (GameObject* platform : platforms) {
        SCOPED_TRACE(platform->name);
        bool falling = platform->GetComponent<FallDown>() != nullptr;
        Vector3 start = platform->transform().position();
        Vector3 view = camera->transform().position();
        camera->JumpCamera({start.x, view.y, view.z});
        Ride ride = RideOn(*platform, falling ? 1 : 8);  // the falling one reaches the floor after 1.3 s
        EXPECT_GT(ride.farthest, 1.0f) << "carried somewhere";
        EXPECT_LT(ride.slide, 0.01f);
        EXPECT_LT(ride.gap, 0.01f);
        EXPECT_EQ(ride.airborneFrames, 0);
        EXPECT_FALSE(character->BehaviorState.IsDead);
        if (falling) {
            EXPECT_TRUE(platform->GetComponent<Animator>()->IsInState("shake"));
        }
    }
}

TEST_F(Riding, ShippedPlatformsCarryTheirRiders) {
    int ridden = 0;
    for (int level : ShippedLevels()) {
        SCOPED_TRACE("Level" + std::to_string(level));
        Play(level);
        camera->FollowsPlayer = false;
        ClearEnemies();  // the rides are about the platforms
        for (GameObject* platform : Platforms()) {
            SCOPED_TRACE(platform->name);
            // The view may have to come along so that the player's bounds hold him there.
            Vector3 c = camera->transform().position();
            camera->JumpCamera({platform->transform().position().x + 2, c.y, c.z});
            // A falling platform takes its rider down into what lies under it (a crumbling bridge over
            // lava is crossed at a run): it must carry him for its first cell of fall, however close
            // the lava is, so that a player who stops on it has a moment to jump off again.
            const bool falls = platform->GetComponent<FallDown>() != nullptr;
            Ride ride = falls ? RideOn(*platform, 1, 1) : RideOn(*platform, 8);
            ++ridden;
            EXPECT_LT(ride.slide, 0.01f);
            EXPECT_LT(ride.gap, 0.01f);
            EXPECT_EQ(ride.airborneFrames, 0);
        }
    }
    EXPECT_GE(ridden, 2);
}

// A lift rising four cells, its top to y -9, with something over its last cell or open sky.
struct LiftCase {
    const char* name;
    const char* overhead;  // "" for open sky, else the object group of what hangs in row 8 (y -9 to -8)
};

class LiftTest : public Riding, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(LiftTest, ARiderLiftedUnderSomethingSolidStopsBelowItAndOpenSkyLetsHimRideToTheTop) {
    const LiftCase& c = GetParam();
    const bool open = std::string(c.overhead).empty();
    game_test::TestMap map(40);
    map.Ground().Point("platform_vertical", 10, 13);
    if (std::string(c.overhead) == "physics") map.Rect("physics", 9, 7, 3, 2);
    else if (!open) map.Point(c.overhead, 10, 8, {"coin"});
    Play(1, map.Text());
    camera->FollowsPlayer = false;
    PlaceAt(10.5f, -13);  // on the middle of the lift, resting at the bottom for its first second
    Frames(15);
    ASSERT_TRUE(motor->State().IsGrounded);
    game::Block* block = engine.scene().FindComponent<game::Block>();

    // Up (after the rest at the bottom, 2.7 s) and into the rest at the top.
    float highestHead = -100, highestFeet = -100;
    int airborneFrames = 0;
    for (int i = 0; i < 4 * 60; ++i) {
        Frames(1);
        highestHead = std::max(highestHead, motor->BoxCollider()->Bounds().yMax());
        highestFeet = std::max(highestFeet, Feet());
        if (!motor->State().IsGrounded) ++airborneFrames;
    }
    if (open) {
        // (a point counts as reached within 0.1 of it)
        EXPECT_NEAR(highestFeet, -9, 0.1f) << "not carried to the top";
        auto* lift = engine.scene().FindComponent<PathMovement>()->GetComponent<BoxCollider2D>();
        EXPECT_NEAR(Feet(), lift->Bounds().yMax(), 0.01f);
        EXPECT_EQ(airborneFrames, 0);
    } else {
        EXPECT_LE(highestHead, -9 + 0.01f) << "carried into what is overhead";
        EXPECT_LT(highestFeet, -9.9f);
    }
    if (block) {
        EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits - 1) << "hit once, as by a jump";
    }
    Seconds(6);  // the lift goes on without him: he ends on the ground or on it, unhurt
    EXPECT_TRUE(motor->State().IsGrounded);
    EXPECT_FALSE(character->BehaviorState.IsDead);
    if (block) {
        EXPECT_EQ(block->numberOfHitsLeft, block->NumberOfAllowedHits - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LiftTest,
                         ::testing::Values(LiftCase{"OpenSky", ""}, LiftCase{"UnderACeiling", "physics"},
                                           LiftCase{"UnderABonusBlock", "bonus_blocks"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A platform in a pit whose left edge is at x = 8, its top level with the ground (y -14) where it
// is placed; the player waits on the ground left of the pit.
struct StepOnCase {
    const char* name;
    const char* group;
    int pitWidth;  // the platform (3 wide) and its travel
};

class StepOnTest : public Riding, public ::testing::WithParamInterface<StepOnCase> {};

// The platform has been away and is back at rest where it was placed: the player walks on.
TEST_P(StepOnTest, APlatformBackAtRestLevelWithTheGroundIsWalkedOnto) {
    const StepOnCase& c = GetParam();
    game_test::TestMap map(40);
    map.Rect("physics", 0, 14, 8, 4).Rect("physics", 8 + c.pitWidth, 14, 40 - 8 - c.pitWidth, 4).Point("player", 5, 13);
    map.Point(c.group, 9, 14);
    Play(1, map.Text());
    camera->FollowsPlayer = false;
    auto* path = engine.scene().FindComponent<PathMovement>();
    ASSERT_NE(path, nullptr);
    GameObject& platform = path->gameObject();
    const Vector3 home = platform.transform().position();
    ASSERT_TRUE(FramesUntil([&] { return Vector3::Distance(platform.transform().position(), home) > 1; }, 600));
    ASSERT_TRUE(FramesUntil([&] { return path->_waiting > 0 && Vector3::Distance(platform.transform().position(), home) < 0.5f; }, 1200));
    Walk(1);
    FramesUntil([&] { return At().x > 9.5f || Feet() < -14.2f; }, 120);  // onto the platform's middle, or down
    Walk(0);
    Frames(6);
    EXPECT_TRUE(motor->State().IsGrounded);
    EXPECT_EQ(motor->StandingOn(), &platform);
    EXPECT_NEAR(Feet(), -14, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepOnTest,
                         ::testing::Values(StepOnCase{"Lift", "platform_vertical", 3},
                                           StepOnCase{"Ferry", "platform_horizontal", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
