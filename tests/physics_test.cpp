/*
 * Drives the 2D physics through a real engine and checks layer lookups, ray and circle queries,
 * and trigger notifications. The fixture's Make puts a collider into the scene, Steps advances the
 * engine by 0.02 s at a time, and TriggerLog components write what they are told into a shared
 * journal that is compared afterwards. That journal is global to the file, so the fixture empties
 * it before a test and the tests clear it between their phases. Trigger tests move or switch a
 * collider, step, then read the journal; most query tests ask without stepping at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"

using namespace engine;
namespace layers = game::layers;

namespace {

// Filled in the order the calls arrive. It outlives the engine of a test, which is why SetUp has
// to empty it.
std::vector<std::string> journal;

// Notifications of one pair come in no fixed order between the two objects.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    // Sorts its own copy, so the journal itself keeps the order of arrival for tests that care
    // about it.
    std::sort(v.begin(), v.end());
    return v;
}

// Writes every trigger notification it gets as "<own object>.<kind>.<other object>".
class TriggerLog : public Component {
public:
    void OnTriggerEnter2D(Collider2D& o) override { journal.push_back(name() + ".enter." + o.gameObject().name); }
    // Stays are counted and not written: one comes per step of an overlap, and in the journal they
    // would mix with the enters and exits being compared.
    void OnTriggerStay2D(Collider2D& o) override { stays++, (void)o; }
    void OnTriggerExit2D(Collider2D& o) override { journal.push_back(name() + ".exit." + o.gameObject().name); }
    int stays = 0;
};

// gtest builds a new fixture for each test, so objects and colliders of one test are gone in the
// next.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Engine engine;
    Physics2D& physics() { return engine.GetSystem<Physics2D>(); }

    // Sets layer and position before adding the component, so the collider starts out with both in
    // place. What follows the layer goes on to the component's constructor, for a box its size and
    // then its offset.
    template <class C, class... A>
    C* Make(const std::string& name, Vector2 at, int layer, A&&... args) {
        GameObject* o = engine.scene().CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(Vector3(at));
        return o->AddComponent<C>(std::forward<A>(args)...);
    }
    // The tests count on one physics step per call of engine.Step: three calls give three stays.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
};

// The lookups are checked against each other: name to number, number back to name, and name to a
// mask with just that bit. Player is 9, so its mask is 1 << 9 = 512.
TEST(LayerMaskTest, NamesNumbersAndMasks) {
    // A layer of -1 marks a name that must not be found. The lower-case "platforms" is among them
    // because names are matched with their case.
    struct Case {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0},          {"Platforms", 8},         {"Player", 9},
                 {"OneWayPlatforms", 10}, {"MovingOneWayPlatforms", 11}, {"Enemies", 12},
                 {"EnemyProjectiles", 13}, {"MovingPlatforms", 14},  {"Nothing", -1},
                 {"platforms", -1},       {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
            EXPECT_EQ(LayerMask::GetMask({c.name}), 1 << c.layer);
        } else {
            EXPECT_EQ(LayerMask::GetMask({c.name}), 0) << c.name;
        }
    }
    // An unknown name adds no bit and does not spoil the others: 512 | 4096 = 4608.
    EXPECT_EQ(LayerMask::GetMask({"Player", "Enemies", "Unknown"}), (1 << 9) | (1 << 12));
    // Layer 3 is within the range but has no name, 99 lies outside it; both give an empty name.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(99), "");
    // With every bit set, a false answer can only come from the range check: a mask has bits 0 to
    // 31 and no others.
    EXPECT_FALSE(LayerMask(~0).Contains(32));
    EXPECT_FALSE(LayerMask(~0).Contains(-1));
}

// The boxes are 1 wide around their position, so "near" begins at x 2.5 and "far" at 5.5; the
// circle at 9 begins at 8.5. The expected distances run from the ray's origin to these sides. The
// last ray falls from y 5 onto the top of "near" at 0.5, which makes 4.5.
TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOfTheMask) {
    Make<BoxCollider2D>("near", {3, 0}, layers::Platforms, Vector2{1, 1});
    Make<BoxCollider2D>("far", {6, 0}, layers::Enemies, Vector2{1, 1});
    auto* trigger = Make<CircleCollider2D>("trigger", {9, 0}, layers::Default, 0.5f);
    trigger->isTrigger = true;
    int all = Physics2D::AllLayers;
    struct Case {
        Vector2 origin, dir;
        float distance;
        int mask;
        const char* expect;  // object name, "" for no hit
        // Compared only when something was hit; the misses carry a 0 that is not looked at.
        float hitDistance;
    } cases[] = {
        {{0, 0}, {1, 0}, 100, all, "near", 2.5f},
        {{0, 0}, {2, 0}, 100, all, "near", 2.5f},                      // direction length does not matter
        {{0, 0}, {1, 0}, 2.4f, all, "", 0},                            // out of reach
        {{0, 0}, {1, 0}, 100, LayerMask::GetMask({"Enemies"}), "far", 5.5f},
        {{0, 0}, {1, 0}, 100, LayerMask::GetMask({"Default"}), "trigger", 8.5f},  // triggers are seen
        {{0, 0}, {1, 0}, 100, 0, "", 0},
        {{3, 0}, {1, 0}, 100, all, "far", 2.5f},                       // starts inside "near": skips it
        {{0, 0}, {-1, 0}, 100, all, "", 0},
        {{0, 0}, {0, 0}, 100, all, "", 0},
        {{3, 5}, {0, -1}, Physics2D::Infinity, all, "near", 4.5f},
    };
    for (const auto& c : cases) {
        RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, c.distance, c.mask);
        // A miss becomes an empty name, so one comparison covers hits and misses alike.
        std::string got = hit ? hit.gameObject->name : "";
        EXPECT_EQ(got, c.expect) << c.origin.x << "," << c.origin.y << " mask " << c.mask;
        if (hit) {
            EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
            EXPECT_EQ(hit.collider->gameObject().name, got);
        }
    }
    // At y 0.25 the ray still meets the left side of "near" squarely, so the normal points
    // straight back. The fraction is distance over reach: 2.5 / 10 = 0.25.
    RaycastHit2D hit = Physics2D::Raycast({0, 0.25f}, {1, 0}, 10, all);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_NEAR(hit.fraction, 0.25f, 1e-4f);

    // The circle is alone on the Default layer, so the mask that found it above must now find
    // nothing.
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 100, LayerMask::GetMask({"Default"})));
}

// The L's upright ends at x 1 and its foot at y 1, which gives 1 from (2, 3) and 2 from (3, 3); a
// convex hull would stop the second ray after 1. The chain climbs from (10, 0) to (12, 2), so at x
// 11 it stands at y 1: 4 below (11, 5) and 0.5 above (11, 0.5). At y 0.5 it is met at x 10.5, 10
// from the ray inside the L.
TEST_F(PhysicsTest, RaysAndCirclesSeeEveryShapeKind) {
    // An L-shaped (concave) outline, an open edge chain, a circle.
    Make<PolygonCollider2D>("L", {0, 0}, 0, std::vector<Vector2>{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
    Make<EdgeCollider2D>("edge", {10, 0}, 0, std::vector<Vector2>{{0, 0}, {2, 2}, {4, 0}});
    Make<CircleCollider2D>("ball", {20, 0}, 0, 1.0f);
    struct Case {
        Vector2 origin, dir;
        const char* expect;
        float distance;
    } cases[] = {
        {{2, 3}, {-1, 0}, "L", 1.0f},    // into the inner corner's upright from the right
        {{3, 3}, {0, -1}, "L", 2.0f},    // down onto the foot
        {{0.5f, 0.5f}, {1, 0}, "edge", 10.0f},  // from inside the outline: all of the L is skipped
        {{11, 5}, {0, -1}, "edge", 4.0f},
        {{11, 0.5f}, {0, 1}, "edge", 0.5f},  // edges are hit from both sides
        {{20, 5}, {0, -1}, "ball", 4.0f},
        {{20, 0}, {1, 0}, "", 0},        // from the centre of the circle
    };
    for (const auto& c : cases) {
        RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, 50, Physics2D::AllLayers);
        EXPECT_EQ(hit ? hit.gameObject->name : "", c.expect) << c.origin.x << "," << c.origin.y;
        if (hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.expect;
        }
    }
    // The centre of the notch is 1.5 from both arms, out of reach for a radius of 0.4. At (2.5,
    // 1.3) the foot is just 0.3 away.
    EXPECT_EQ(Physics2D::OverlapCircle({2.5f, 2.5f}, 0.4f, Physics2D::AllLayers), nullptr);  // in the L's notch
    ASSERT_NE(Physics2D::OverlapCircle({2.5f, 1.3f}, 0.4f, Physics2D::AllLayers), nullptr);
    // The peak of the chain is at (12, 2), 0.2 below the centre of a circle of radius 0.3.
    EXPECT_NE(Physics2D::OverlapCircle({12, 2.2f}, 0.3f, Physics2D::AllLayers), nullptr);
    EXPECT_NE(Physics2D::OverlapCircle({20.5f, 0}, 0.1f, Physics2D::AllLayers), nullptr);  // fully inside
}

// Box "a" ends at x 0.5, where circle "b" begins, so a small probe there touches both and the mask
// decides which one is reported.
TEST_F(PhysicsTest, OverlapCircleHonoursTheMaskAndReportsAll) {
    auto* a = Make<BoxCollider2D>("a", {0, 0}, layers::Platforms, Vector2{1, 1});
    auto* b = Make<CircleCollider2D>("b", {1, 0}, layers::Enemies, 0.5f);
    Make<BoxCollider2D>("c", {5, 0}, layers::Platforms, Vector2{1, 1});
    EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.1f, Physics2D::AllLayers), a);  // first made wins
    EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.1f, LayerMask::GetMask({"Enemies"})), b);
    // "Nothing" is no layer and gives the mask 0, which has to match no collider and not stand for
    // all of them.
    EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.1f, LayerMask::GetMask({"Nothing"})), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.5f, 0}, 0.1f).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({2.5f, 0}, 0.5f).size(), 0u);
    // No step runs between these changes and the queries: switching a collider or its whole object
    // off or on must show at once.
    b->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.5f, 0}, 0.1f).size(), 1u);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.1f), nullptr);
    a->gameObject().SetActive(true);
    EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.1f), a);
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectIncludingMirroring) {
    // 2 wide with its centre 1 to the right of the object, so it covers x 0 to 2. Mirrored and
    // moved to 10, the centre is at 9 and the box covers 8 to 10.
    auto* box = Make<BoxCollider2D>("box", {0, 0}, 0, Vector2{2, 1}, Vector2{1, 0});
    Rect r = box->Bounds();
    EXPECT_NEAR(r.xMin(), 0, 1e-5f);
    EXPECT_NEAR(r.xMax(), 2, 1e-5f);
    box->transform().SetLocalScale({-1, 1, 1});  // mirrored: the offset flips
    box->transform().SetPosition({10, 0, 0});
    r = box->Bounds();
    EXPECT_NEAR(r.xMin(), 8, 1e-5f);
    EXPECT_NEAR(r.xMax(), 10, 1e-5f);
    Steps(4);  // a collider that never moved is looked at within four steps
    EXPECT_TRUE(box->moving());
    // From 7 the box is 1 away, within the reach of 2. Its old place at 0 to 2 must be empty, and
    // from 6.5 it is 1.5 away, beyond the reach of 1.
    EXPECT_TRUE(Physics2D::Raycast({7, 0}, {1, 0}, 2));
    EXPECT_FALSE(Physics2D::Raycast({-1, 0}, {1, 0}, 4));
    EXPECT_FALSE(Physics2D::Raycast({6.5f, 0}, {1, 0}, 1));
    // A new size counts without a step: 4 wide around the centre 9 is 7 to 11, now 0.5 from the
    // ray's start.
    box->SetSize({4, 1});
    EXPECT_TRUE(Physics2D::Raycast({6.5f, 0}, {1, 0}, 1));
}

TEST_F(PhysicsTest, TriggersReportEnterStayExitToBothObjects) {
    auto* zone = Make<BoxCollider2D>("zone", {0, 0}, layers::Default, Vector2{2, 2});
    zone->isTrigger = true;
    auto* zoneLog = zone->gameObject().AddComponent<TriggerLog>();
    auto* body = Make<BoxCollider2D>("body", {-5, 0}, layers::Player, Vector2{1, 1});
    auto* bodyLog = body->gameObject().AddComponent<TriggerLog>();
    body->SetMoving(true);
    auto* wall = Make<BoxCollider2D>("wall", {-5, 0}, layers::Platforms, Vector2{1, 1});  // two solids: silent
    wall->gameObject().AddComponent<TriggerLog>();
    // The wall lies exactly on the body and has a log of its own, so a notification between two
    // solids would show up here.
    Steps(2);
    EXPECT_TRUE(journal.empty());
    body->transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Sorted(journal), (std::vector<std::string>{"body.enter.zone", "zone.enter.body"}));
    // The step that finds an overlap sends the enter and no stay, so three more steps make exactly
    // three stays.
    Steps(3);
    EXPECT_EQ(bodyLog->stays, 3);
    EXPECT_EQ(zoneLog->stays, 3);
    journal.clear();
    // The jump takes the body to x 4.5 to 5.5, clear of the zone's -1 to 1; the next step has to
    // notice and end the pair.
    body->transform().SetPosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(Sorted(journal), (std::vector<std::string>{"body.exit.zone", "zone.exit.body"}));
}

// One overlap is ended in three ways, with a new body for each. A destroyed body hears nothing of
// it, so just the zone writes an exit; the other two ways tell both sides.
TEST_F(PhysicsTest, OverlapsEndWhenAColliderLeavesTheWorld) {
    auto* zone = Make<BoxCollider2D>("zone", {0, 0}, 0, Vector2{2, 2});
    zone->isTrigger = true;
    zone->gameObject().AddComponent<TriggerLog>();
    struct Case {
        const char* how;
        std::vector<std::string> expect;
    } cases[] = {
        {"disable collider", {"body.exit.zone", "zone.exit.body"}},
        {"deactivate object", {"body.exit.zone", "zone.exit.body"}},
        {"destroy object", {"zone.exit.body"}},
    };
    for (const auto& c : cases) {
        auto* body = Make<BoxCollider2D>("body", {0.5f, 0}, 0, Vector2{1, 1});
        body->gameObject().AddComponent<TriggerLog>();
        body->SetMoving(true);
        Steps(1);
        // Drops the enters, so that what follows is due to the way the overlap ends.
        journal.clear();
        std::string how = c.how;
        if (how == "disable collider") body->SetEnabled(false);
        if (how == "deactivate object") body->gameObject().SetActive(false);
        if (how == "destroy object") engine.scene().Destroy(&body->gameObject());
        if (how != "destroy object") {
            EXPECT_EQ(Sorted(journal), c.expect) << how;  // at once
        }
        // Further steps must not repeat an exit already sent; a second one would make the list
        // longer than expected.
        Steps(2);
        EXPECT_EQ(Sorted(journal), c.expect) << how;
        EXPECT_EQ(physics().overlapCount(), 0) << how;
        if (how == "disable collider") {
            journal.clear();
            // Switched on again in the same place, the collider starts a new overlap although
            // nothing has moved.
            body->SetEnabled(true);
            Steps(1);
            EXPECT_EQ(Sorted(journal), (std::vector<std::string>{"body.enter.zone", "zone.enter.body"}));
            engine.scene().Destroy(&body->gameObject());
            Steps(1);
        }
        // The body has to be gone before the next case puts another in its place, and for the
        // count of one collider at the end, the zone.
        if (how == "deactivate object") engine.scene().Destroy(&body->gameObject());
        Steps(1);
    }
    EXPECT_EQ(physics().colliderCount(), 1);
}

// The shot carries no log, so its side of a pair does not appear in the journal. That is why the
// last check expects three lines for two new overlaps.
TEST_F(PhysicsTest, IgnoredLayerPairsEndAndRestartOverlaps) {
    auto* enemy = Make<BoxCollider2D>("enemy", {0, 0}, layers::Enemies, Vector2{1, 1});
    enemy->isTrigger = true;
    enemy->gameObject().AddComponent<TriggerLog>();
    auto* shot = Make<BoxCollider2D>("shot", {5, 0}, layers::EnemyProjectiles, Vector2{1, 1});
    shot->isTrigger = true;
    auto* player = Make<BoxCollider2D>("player", {0.5f, 0}, layers::Player, Vector2{1, 1});
    player->gameObject().AddComponent<TriggerLog>();
    player->SetMoving(true);
    Steps(1);
    ASSERT_EQ(journal.size(), 2u);
    journal.clear();

    // 9 is the player's layer, 12 the enemies' and 13 their projectiles'. Nobody moves here: the
    // running overlap must end because its pair is switched off.
    Physics2D::IgnoreLayerCollision(9, 12, true);
    Physics2D::IgnoreLayerCollision(9, 13, true);
    // Set as (9, 12) and asked as (12, 9): the order of the two layers does not matter.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(12, 9));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 13));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(9, 8));
    Steps(1);
    EXPECT_EQ(Sorted(journal), (std::vector<std::string>{"enemy.exit.player", "player.exit.enemy"}));
    journal.clear();
    shot->transform().SetPosition({1.2f, 0, 0});  // touches the player while the pair is off
    Steps(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Physics2D::Raycast({-3, 0}, {1, 0}, 10, LayerMask::GetMask({"Player"})));  // queries unaffected

    // The shot came to rest while its pair was off, so switching the pair on must also find
    // overlaps that no movement brings about.
    Physics2D::IgnoreLayerCollision(9, 12, false);
    Physics2D::IgnoreLayerCollision(9, 13, false);
    Steps(1);
    EXPECT_EQ(Sorted(journal), (std::vector<std::string>{"enemy.enter.player", "player.enter.enemy", "player.enter.shot"}));
    Physics2D::IgnoreLayerCollision(9, 40, true);  // refused with a warning, nothing changes
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(9, 40));
}

// Turns its own collider off when something enters: later notifications of the step must not
// reach a collider that has left the world.
class SwitchOffOnEnter : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { GetComponent<Collider2D>()->SetEnabled(false); }
};

TEST_F(PhysicsTest, CallbacksMaySwitchCollidersOff) {
    auto* coin = Make<CircleCollider2D>("coin", {0, 0}, 0, 0.5f);
    coin->isTrigger = true;
    coin->gameObject().AddComponent<SwitchOffOnEnter>();
    coin->gameObject().AddComponent<TriggerLog>();
    auto* player = Make<BoxCollider2D>("player", {0, 0}, 9, Vector2{1, 1});
    player->gameObject().AddComponent<TriggerLog>();
    player->SetMoving(true);
    // The journal is compared unsorted below, because the order is what this test is about.
    Steps(3);
    // The exit the switch causes comes after the enter has reached everyone.
    EXPECT_EQ(journal, (std::vector<std::string>{"coin.enter.player", "player.enter.coin", "coin.exit.player",
                                                 "player.exit.coin"}));
    // The pair must be forgotten as well, not merely silent.
    EXPECT_EQ(physics().overlapCount(), 0);
}

TEST_F(PhysicsTest, SceneChangeCleansUpQuietly) {
    // Both objects stay where they are created, so their boxes overlap from the start and the
    // first step writes one enter for each side.
    engine.RegisterScene("S", [](Scene& s) {
        GameObject* a = s.CreateObject("a");
        a->AddComponent<BoxCollider2D>()->isTrigger = true;
        a->AddComponent<TriggerLog>();
        GameObject* b = s.CreateObject("b");
        b->AddComponent<BoxCollider2D>()->SetMoving(true);
        b->AddComponent<TriggerLog>();
    });
    ASSERT_TRUE(engine.LoadSceneNow("S"));
    Steps(1);
    EXPECT_EQ(journal.size(), 2u);
    journal.clear();
    // Loads the scene over itself while an overlap is running. No exit may be sent for the old
    // objects, two colliders must remain instead of four, and the next step enters afresh.
    ASSERT_TRUE(engine.LoadSceneNow("S"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(physics().colliderCount(), 2);
    Steps(1);
    EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
