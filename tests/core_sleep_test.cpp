// Copies of templates sleep far from the view and wake as it comes near; other objects never sleep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

namespace {

class Counter : public Component {
public:
    int updates = 0, fixed = 0, routineSteps = 0;
    void Start() override { StartCoroutine(Tick()); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }

private:
    Routine Tick() {
        for (;;) {
            ++routineSteps;
            co_await NextFrame{};
        }
    }
};

}  // namespace

TEST(SleepTest, FarCopiesWaitWhileTheViewIsAwayAndPickUpWhenItComes) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->AddComponent<Camera>()->orthographicSize = 9;
    Template counted("counted", [](GameObject& o) {
        o.AddComponent<Counter>();
        o.AddComponent<BoxCollider2D>()->isTrigger = true;
    });
    float far = Scene::kAwakeMargin + 100;
    GameObject* nearCopy = scene.Instantiate(counted, {5, 0, 0});
    GameObject* farCopy = scene.Instantiate(counted, {far, 0, 0});
    GameObject* farObject = scene.CreateObject("far, but no copy");  // the player, a manager...
    farObject->transform().SetPosition({far, 0, 0});
    farObject->AddComponent<Counter>();
    Template awake("awake", [](GameObject& o) {
        o.sleepsOutOfView = false;  // a copy whose template keeps it running
        o.AddComponent<Counter>();
    });
    GameObject* keptAwake = scene.Instantiate(awake, {far, 0, 0});
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);

    auto counter = [](GameObject* o) { return o->GetComponent<Counter>(); };
    EXPECT_FALSE(nearCopy->asleep());
    EXPECT_GT(counter(nearCopy)->updates, 25);
    EXPECT_TRUE(farCopy->asleep());
    EXPECT_LE(counter(farCopy)->updates, 1);  // the first frame, before the view was known
    EXPECT_LE(counter(farCopy)->fixed, 2);
    EXPECT_LE(counter(farCopy)->routineSteps, 2);
    EXPECT_FALSE(farCopy->GetComponent<BoxCollider2D>()->inWorld());
    EXPECT_GT(counter(farObject)->updates, 25);
    EXPECT_GT(counter(keptAwake)->updates, 25);

    // The view comes near: the copy picks up where it stopped.
    cameraObject->transform().SetPosition({far - 10, 0, -10});
    int before = counter(farCopy)->updates;
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_FALSE(farCopy->asleep());
    EXPECT_GT(counter(farCopy)->updates, before + 25);
    EXPECT_GT(counter(farCopy)->routineSteps, 25);
    EXPECT_TRUE(farCopy->GetComponent<BoxCollider2D>()->inWorld());
    EXPECT_TRUE(nearCopy->asleep());  // now the one left behind sleeps
}

namespace {

std::vector<std::string> journal;

// Writes its label into the journal at every fixed step and frame it gets.
class Journaled : public Component {
public:
    explicit Journaled(std::string label) : label_(std::move(label)) {}
    void FixedUpdate() override { journal.push_back("fixed " + label_); }
    void Update() override { journal.push_back(label_); }

private:
    std::string label_;
};

// Adds a journaled component to another object in the middle of a frame.
class AddsDuringUpdate : public Component {
public:
    GameObject* target = nullptr;
    bool added = false;
    void Update() override {
        if (target && !added) target->AddComponent<Journaled>("added");
        added = true;
    }
};

class SleepOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        camera = engine.scene().CreateObject("Main Camera");
        camera->AddComponent<Camera>()->orthographicSize = 9;
    }
    GameObject* Copy(const std::string& label, float x) {
        Template t(label, [label](GameObject& o) { o.AddComponent<Journaled>(label); });
        return engine.scene().Instantiate(t, {x, 0, 0});
    }
    // The journal of one frame as long as a fixed step.
    std::vector<std::string> Frame() {
        journal.clear();
        engine.Step(engine.time().fixedDeltaTime());
        return journal;
    }
    // The view is taken in at the end of a frame; the next one begins by putting to sleep and
    // waking by it.
    void ViewAt(float x) {
        camera->transform().SetPosition({x, 0, -10});
        Frame();
        Frame();
    }
    Engine engine;
    GameObject* camera = nullptr;
};

// Around a view at 0 the awake band reaches a little past the margin; a view at 300 takes in
// everything from 100 to 500.
constexpr float kNear = 100, kFar = 500;

}  // namespace

TEST_F(SleepOrderTest, WokenCopiesTakeTheirTurnInTheOrderTheyWereMade) {
    GameObject* a = Copy("a", kNear);
    GameObject* b = Copy("b", kFar);
    Copy("c", kNear);
    ViewAt(0);
    ASSERT_TRUE(b->asleep());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed a", "fixed c", "a", "c"}));
    // Given more while asleep: the new part waits too, and then takes its turn as the last made.
    b->AddComponent<Journaled>("b2");
    a->AddComponent<Journaled>("a2");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed a", "fixed c", "fixed a2", "a", "c", "a2"}));
    ViewAt(300);
    std::vector<std::string> all = {"fixed a", "fixed b", "fixed c", "fixed b2", "fixed a2", "a", "b", "c", "b2", "a2"};
    EXPECT_FALSE(b->asleep());
    EXPECT_EQ(Frame(), all);
    // Asleep again and awake again: the same order.
    ViewAt(0);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed a", "fixed c", "fixed a2", "a", "c", "a2"}));
    EXPECT_TRUE(b->asleep());
    ViewAt(300);
    EXPECT_EQ(Frame(), all);
}

TEST_F(SleepOrderTest, APartAddedDuringAFrameStartsInTheNextOneAndWaitsWhileItsObjectSleeps) {
    GameObject* a = Copy("a", kNear);
    GameObject* b = Copy("b", kFar);
    GameObject* adder = engine.scene().CreateObject("adder");
    auto* adds = adder->AddComponent<AddsDuringUpdate>();
    adds->target = a;
    ViewAt(0);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed a", "fixed added", "a", "added"}));
    // The same added to a sleeper: nothing until the view comes.
    adds->target = b;
    adds->added = false;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed a", "fixed added", "a", "added"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed a", "fixed added", "a", "added"}));
    ViewAt(300);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed a", "fixed b", "fixed added", "fixed added", "a", "b",
                                                 "added", "added"}));
}

TEST_F(SleepOrderTest, SleepersRemovedMovedOrLetGoOfWhileAsleep) {
    GameObject* removed = Copy("removed", kFar);
    GameObject* moved = Copy("moved", kFar);
    GameObject* sent = Copy("sent", kFar);
    GameObject* parent = Copy("parent", kFar);
    Template childTemplate("child", [](GameObject& o) { o.AddComponent<Journaled>("child"); });
    GameObject* child = engine.scene().Instantiate(childTemplate, {kFar, 0, 0}, 0, parent);
    ViewAt(0);
    for (GameObject* o : {removed, moved, sent, parent, child}) ASSERT_TRUE(o->asleep());
    int objects = engine.scene().objectCount();
    Ref<GameObject> removedRef(removed);
    engine.scene().Destroy(removed);
    Frame();
    EXPECT_FALSE(removedRef);
    EXPECT_EQ(engine.scene().objectCount(), objects - 1);

    moved->transform().SetPosition({kNear, 0, 0});  // by someone awake: it is near the view now
    sent->transform().SetPosition({5000, 0, 0});    // and this one further away
    child->transform().SetParent(nullptr);          // a root of its own, asleep
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed moved", "moved"}));
    EXPECT_FALSE(moved->asleep());
    EXPECT_EQ(moved->transform().stepStartPosition(), moved->transform().position());  // no blend from afar
    EXPECT_EQ(moved->transform().stepEndPosition(), moved->transform().position());

    ViewAt(300);
    EXPECT_FALSE(parent->asleep());
    EXPECT_FALSE(child->asleep());
    EXPECT_TRUE(sent->asleep());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"fixed moved", "fixed parent", "fixed child", "moved", "parent",
                                                 "child"}));
}

TEST_F(SleepOrderTest, AStretchedSleeperWakesWhenItsNearEndComesNear) {
    // Centred far beyond the band, wider than any strip: its left end is what counts.
    GameObject* water = Copy("water", 1000);
    water->transform().SetLocalScale({800, 1, 1});  // reaches from 600 to 1400
    ViewAt(0);
    EXPECT_TRUE(water->asleep());
    ViewAt(300);  // the band ends near 572
    EXPECT_TRUE(water->asleep());
    ViewAt(340);  // near 612
    EXPECT_FALSE(water->asleep());
}

TEST_F(SleepOrderTest, CollidersOfTheAwakeFollowTheirObjectsWhileOthersSleepWakeAndGo) {
    Template boxed("boxed", [](GameObject& o) { o.AddComponent<BoxCollider2D>(); });
    GameObject* first = engine.scene().Instantiate(boxed, {kNear, 0, 0});
    GameObject* sleeper = engine.scene().Instantiate(boxed, {kFar, 0, 0});
    GameObject* middle = engine.scene().Instantiate(boxed, {kNear + 10, 0, 0});
    GameObject* last = engine.scene().Instantiate(boxed, {kNear + 20, 0, 0});
    ViewAt(0);
    ASSERT_TRUE(sleeper->asleep());
    // The first one goes (the last made takes its place in the physics list); the others are
    // moved by hand, as a level script might, and are found where they went.
    engine.scene().Destroy(first->GetComponent<BoxCollider2D>());
    middle->transform().SetPosition({kNear, 5, 0});
    last->transform().SetPosition({kNear, 10, 0});
    for (int i = 0; i < 6; ++i) Frame();
    auto found = [](float y) {
        RaycastHit2D hit = Physics2D::Raycast({kNear, y - 2}, Vector2::Up(), 1.9f);
        return hit ? hit.gameObject : nullptr;
    };
    EXPECT_EQ(found(0), nullptr);
    EXPECT_EQ(found(5), middle);
    EXPECT_EQ(found(10), last);
    // The sleeper wakes where it was moved while asleep.
    sleeper->transform().SetPosition({kNear, 15, 0});
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FALSE(sleeper->asleep());
    EXPECT_EQ(found(15), sleeper);
    last->transform().SetPosition({kNear, 20, 0});
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(found(20), last);
    EXPECT_EQ(found(5), middle);
}

TEST_F(SleepOrderTest, AnimationsStopWhileAsleepAndGoOnOnceAFrameAfterwards) {
    Template animated("animated", [](GameObject& o) {
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Idle", AnimationClip::FromFrames("idle", {Sprite{}, Sprite{}}, 10));
        o.AddComponent<SpriteRenderer>();
        o.AddComponent<Animator>(controller);
        GameObject* part = o.scene().CreateObject("part", &o);
        part->AddComponent<SpriteRenderer>();
        part->AddComponent<Animator>(controller);
    });
    GameObject* copy = engine.scene().Instantiate(animated, {kFar, 0, 0});
    Animator* body = copy->GetComponent<Animator>();
    Animator* part = copy->transform().GetChild(0)->gameObject().GetComponent<Animator>();
    const float dt = engine.time().fixedDeltaTime();
    for (int round = 0; round < 2; ++round) {
        ViewAt(0);
        ASSERT_TRUE(copy->asleep());
        float bodyTime = body->stateTime(), partTime = part->stateTime();
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(body->stateTime(), bodyTime);
        EXPECT_EQ(part->stateTime(), partTime);
        ViewAt(300);
        ASSERT_FALSE(copy->asleep());
        bodyTime = body->stateTime(), partTime = part->stateTime();
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_NEAR(body->stateTime(), bodyTime + 5 * dt, 1e-4f);
        EXPECT_NEAR(part->stateTime(), partTime + 5 * dt, 1e-4f);
    }
}
