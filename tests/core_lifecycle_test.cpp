/*
 * Drives a real engine through whole frames and checks the order of lifecycle callbacks, removal,
 * fixed steps, routines, scene loading, transforms and drawn poses. Small components write what
 * happens to them into one shared journal, or into a log of their own, and the tests compare that
 * text with the expected sequence. A test builds objects first, then steps the engine with a
 * chosen frame length, and often clears the journal in between so that setup callbacks do not
 * count. Random numbers and text resources are tested on their own, without an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"

using namespace engine;

namespace {

// Shared by the recording components of every test here, so the fixture empties it before each
// test. Entries are appended as callbacks run, which makes their position the proof of order.
std::vector<std::string> journal;

// Writes every lifecycle moment it sees into the journal.
class Recorder : public Component {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    void Awake() override { journal.push_back(label_ + ".Awake"); }
    void OnEnable() override { journal.push_back(label_ + ".OnEnable"); }
    void Start() override { journal.push_back(label_ + ".Start"); }
    void Update() override { journal.push_back(label_ + ".Update"); }
    void FixedUpdate() override { journal.push_back(label_ + ".FixedUpdate"); }
    void OnDisable() override { journal.push_back(label_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label_ + ".OnDestroy"); }

private:
    std::string label_;
};

// Makes a copy of a template in its creation step, as the level loader does.
class Spawner : public Component {
public:
    void Awake() override {
        journal.push_back("spawner.Awake");
        // The two journal entries around this copy act as brackets: whatever the copy logs between
        // them ran inside Instantiate, not later in the frame.
        Template t{"child", [](GameObject& o) { o.AddComponent<Recorder>("copy"); }};
        scene().Instantiate(t, {3, 4, 0});
        journal.push_back("spawner.Awake.end");
    }
};

// A recorder that asks for its fixed step before everyone else's, as a moving platform does.
class FirstRecorder : public Recorder {
public:
    // Asked for in the constructor, so the request stands before the component gets its first
    // callback.
    explicit FirstRecorder(std::string label) : Recorder(std::move(label)) { RunFixedStepFirst(); }
};

// GoogleTest makes a new fixture object for each test, so the engine, its scene and its clock
// start fresh; the journal is global and has to be cleared by hand.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Engine engine;
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

// Objects built by a scene all wake before the first of them is enabled, hence a.OnEnable after
// b.Awake. The copy made during the spawner's Awake does not wait for that: it is woken and
// enabled before Instantiate returns.
TEST_F(CoreTest, SceneStartRunsCreationStepsInOrderThenFirstEnablesThenStart) {
    engine.RegisterScene("S", [](Scene& s) {
        s.CreateObject("a")->AddComponent<Recorder>("a");
        s.CreateObject("spawner")->AddComponent<Spawner>();
        s.CreateObject("b")->AddComponent<Recorder>("b");
    });
    ASSERT_TRUE(engine.LoadSceneNow("S"));
    std::vector<std::string> expected = {"a.Awake",      "spawner.Awake", "copy.Awake", "copy.OnEnable",
                                         "spawner.Awake.end", "b.Awake",   "a.OnEnable", "b.OnEnable"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    engine.Step(0.0);  // no fixed step in a zero-length frame
    // Every start comes before the first frame step.
    ASSERT_EQ(journal.size(), 6u);
    // The first three entries are sorted because this test promises only that starts precede
    // updates, not their order among themselves.
    std::vector<std::string> starts(journal.begin(), journal.begin() + 3);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<std::string>{"a.Start", "b.Start", "copy.Start"}));
    // The leading dot matters: ".FixedUpdate" does not contain ".Update", so a stray fixed step
    // would fail here.
    for (size_t i = 3; i < 6; ++i) EXPECT_NE(journal[i].find(".Update"), std::string::npos);
    GameObject* copy = engine.scene().Find("child");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), Vector3(3, 4, 0));
}

TEST_F(CoreTest, InactiveObjectsGetNoCallbacksAndWakeWhenActivated) {
    GameObject* o = engine.scene().CreateObject("o");
    o->SetActive(false);
    // The object is already inactive when it gets the component, so even Awake is held back.
    // SetActive(true) later delivers Awake and OnEnable itself, without waiting for a frame, while
    // Start waits for the next Step.
    o->AddComponent<Recorder>("r");
    Frames(2);
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    engine.Step(0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.Update"}));
    journal.clear();
    o->SetActive(false);
    engine.Step(0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable"}));

    // A child follows its parent; a disabled component alone gets nothing either.
    journal.clear();
    GameObject* parent = engine.scene().CreateObject("p");
    GameObject* child = engine.scene().CreateObject("c", parent);
    auto* rc = child->AddComponent<Recorder>("c");
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the child's own flag and stays true; activeInHierarchy also takes the parent
    // into account.
    EXPECT_TRUE(child->activeSelf());
    // Disabled while its parent is inactive, so turning the parent on again must not enable it.
    rc->SetEnabled(false);
    parent->SetActive(true);
    journal.clear();
    engine.Step(0.0);
    EXPECT_TRUE(journal.empty());
    // Awake ran back when the component was added, so it is not repeated. Start is still owed,
    // because no frame has passed with the component enabled.
    rc->SetEnabled(true);
    engine.Step(0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update"}));
}

// Removes another object and itself in the middle of the frame loop.
class Remover : public Component {
public:
    // Left null, the component removes just its own object.
    GameObject* victim = nullptr;
    int updates = 0;
    void Update() override {
        ++updates;
        if (victim) scene().Destroy(victim);
        // The object is still there when this call returns, because Destroy only notes the request
        // until the frame's end.
        scene().Destroy(&gameObject());
    }
};

TEST_F(CoreTest, RemovalTakesEffectAtTheEndOfTheFrame) {
    GameObject* r = engine.scene().CreateObject("remover");
    GameObject* v = engine.scene().CreateObject("victim");
    GameObject* vchild = engine.scene().CreateObject("victimChild", v);
    v->AddComponent<Recorder>("v");
    vchild->AddComponent<Recorder>("vc");
    r->AddComponent<Remover>()->victim = v;
    // A Ref turns false once its object is gone, so it can be tested after the removal, when the
    // raw pointer v no longer may be used.
    Ref<GameObject> vref(v);
    journal.clear();
    engine.Step(0.0);
    // The victim still ran its frame; then it and its child were removed.
    EXPECT_EQ(journal, (std::vector<std::string>{"v.Start", "vc.Start", "v.Update", "vc.Update", "v.OnDisable",
                                                 "vc.OnDisable", "v.OnDestroy", "vc.OnDestroy"}));
    EXPECT_FALSE(vref);
    EXPECT_EQ(engine.scene().objectCount(), 0);
}

namespace {
// On its way out it takes another object with it and is handed one more part.
class TakesAlong : public Component {
public:
    // Has to be set before this object is removed, since OnDestroy passes it on without a check.
    GameObject* other = nullptr;
    // Both requests arrive while the scene is already removing objects. The late Recorder still
    // gets Awake and OnEnable at once, then OnDisable and OnDestroy in the following round.
    void OnDestroy() override {
        journal.push_back("along.OnDestroy");
        scene().Destroy(other);
        gameObject().AddComponent<Recorder>("late");
    }
};
}  // namespace

// Removal goes in rounds: all OnDisable calls of a round come before its OnDestroy calls, each in
// the order the objects were made. The first round takes part, middle and late; the second takes
// early and the late Recorder, both brought in by TakesAlong.
TEST_F(CoreTest, RemovalsAskedForWhileRemovingGoInTheSamePassInTheOrderObjectsWereMade) {
    Scene& scene = engine.scene();
    GameObject* kept = scene.CreateObject("kept");
    kept->AddComponent<Recorder>("kept");
    GameObject* early = scene.CreateObject("early");
    early->AddComponent<Recorder>("early");
    GameObject* middle = scene.CreateObject("middle");
    middle->AddComponent<Recorder>("middle");
    middle->AddComponent<TakesAlong>()->other = early;
    GameObject* late = scene.CreateObject("late");
    late->AddComponent<Recorder>("last");
    // Made after every other object but owned by kept, the oldest one, so it comes first in the
    // removal order.
    Recorder* part = kept->AddComponent<Recorder>("part");
    engine.Step(0.0);
    journal.clear();
    scene.Destroy(late);  // asked for first, made last
    scene.Destroy(part);
    scene.Destroy(middle);
    engine.Step(0.0);
    // A part removed before the frame sits it out.
    EXPECT_EQ(journal, (std::vector<std::string>{"kept.Update", "early.Update", "middle.Update", "last.Update",
                                                 "part.OnDisable", "middle.OnDisable", "last.OnDisable",
                                                 "part.OnDestroy", "middle.OnDestroy", "along.OnDestroy",
                                                 "late.Awake", "late.OnEnable", "last.OnDestroy", "early.OnDisable",
                                                 "late.OnDisable", "early.OnDestroy", "late.OnDestroy"}));
    EXPECT_EQ(scene.objectCount(), 1);
    EXPECT_EQ(kept->components().size(), 1u);
    // The search must return the surviving Recorder and no pointer to the removed part.
    EXPECT_EQ(scene.FindComponents<Recorder>(), (std::vector<Recorder*>{kept->GetComponent<Recorder>()}));
    journal.clear();
    engine.Step(0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"kept.Update"}));
}

TEST_F(CoreTest, FixedStepsFollowGameTimeWithACap) {
    engine.scene().CreateObject("o")->AddComponent<Recorder>("r");
    // The cases share one clock, so their order counts. 0.1 / 0.02 gives 5 steps; 0.25 would give
    // 12 but stops at 8. The next case, 0.04 * 0.5 = 0.02, gives just 1, which shows that the
    // steps cut off by the cap are dropped and not caught up later.
    struct Case { double frame; float scale; int steps; };
    // 0.02 s fixed step: a 60 Hz frame carries one step most frames, a 0.1 s frame five,
    // time scale 0 none, and a long stall never more than the cap.
    for (Case c : std::vector<Case>{{0.1, 1, 5}, {0.05, 0, 0}, {0.25, 1, 8}, {0.04, 0.5f, 1}}) {
        engine.time().SetTimeScale(c.scale);
        engine.Step(c.frame);
        EXPECT_EQ(engine.time().fixedStepsLastFrame(), c.steps) << "frame " << c.frame << " scale " << c.scale;
    }
    engine.time().SetTimeScale(1);
    int total = 0;
    for (int i = 0; i < 60; ++i) {
        engine.Step(1.0 / 60);
        total += engine.time().fixedStepsLastFrame();
    }
    // The tolerance of one covers time left over from before the loop and a remainder still
    // waiting at its end.
    EXPECT_NEAR(total, 50, 1);  // one second of 60 Hz frames is 50 fixed steps
}

class WaitingRoutines : public Component {
public:
    std::vector<std::string> log;
    // The label is taken by value so that it lives in the coroutine's own frame; a reference to a
    // temporary would dangle once the routine is resumed after the wait.
    Routine Waiter(std::string label, float seconds) {
        log.push_back(label + " start");
        co_await WaitForSeconds{seconds};
        log.push_back(label + " end");
    }
    // It also waits after its last tick, so it takes three frames after the start to finish, one
    // more than it takes to log "tick 2".
    Routine Counter() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("tick " + std::to_string(i));
            co_await NextFrame{};
        }
    }
    // Awaiting another routine holds this one back until the inner one has run to its end.
    Routine Outer() {
        co_await Waiter("inner", 0.1f);
        log.push_back("outer after inner");
    }
};

// Both routines run up to their first wait when started. At scale 0, 120 frames pass without
// bringing either wait closer to its end.
TEST_F(CoreTest, RoutinesWaitInGameTimeAndFreezeAtTimeScaleZero) {
    GameObject* o = engine.scene().CreateObject("o");
    auto* w = o->AddComponent<WaitingRoutines>();
    w->StartCoroutine(w->Waiter("a", 0.5f));
    w->StartCoroutine(w->Waiter("b", 0.2f));
    EXPECT_EQ(w->runningRoutines(), 2);
    engine.time().SetTimeScale(0);
    for (int i = 0; i < 120; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(w->log, (std::vector<std::string>{"a start", "b start"}));
    engine.time().SetTimeScale(1);
    // 13 frames are about 0.217 s, just past b's 0.2 s; the 20 after them make 0.55 s, past a's
    // 0.5 s.
    for (int i = 0; i < 13; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(w->log.back(), "b end");
    for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(w->log.back(), "a end");
    EXPECT_EQ(w->runningRoutines(), 0);
}

TEST_F(CoreTest, RoutinesResumeNextFrameAndNest) {
    auto* w = engine.scene().CreateObject("o")->AddComponent<WaitingRoutines>();
    w->StartCoroutine(w->Counter());
    // No frame has run yet: StartCoroutine itself carries the routine to its first co_await.
    EXPECT_EQ(w->log, (std::vector<std::string>{"tick 0"}));
    engine.Step(1.0 / 60);
    EXPECT_EQ(w->log.back(), "tick 1");
    engine.Step(1.0 / 60);
    EXPECT_EQ(w->log.back(), "tick 2");
    engine.Step(1.0 / 60);
    EXPECT_EQ(w->runningRoutines(), 0);

    w->log.clear();
    w->StartCoroutine(w->Outer());
    // Ten frames are about 0.167 s, enough for the inner wait of 0.1 s and for the outer routine
    // to go on.
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(w->log, (std::vector<std::string>{"inner start", "inner end", "outer after inner"}));
}

// Covers both ways to lose a routine: its object is switched off, or destroyed. After the first
// step wb points to a removed component, so the checks read wa alone.
TEST_F(CoreTest, RoutinesStopWithTheirObject) {
    GameObject* a = engine.scene().CreateObject("a");
    GameObject* b = engine.scene().CreateObject("b");
    auto* wa = a->AddComponent<WaitingRoutines>();
    auto* wb = b->AddComponent<WaitingRoutines>();
    wa->StartCoroutine(wa->Waiter("a", 0.1f));
    wb->StartCoroutine(wb->Waiter("b", 0.1f));
    a->SetActive(false);
    engine.scene().Destroy(b);
    // Half a second, five times the wait, so a routine still alive would have logged its end.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(wa->log, (std::vector<std::string>{"a start"}));
    a->SetActive(true);  // routines do not come back with the object
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(wa->log, (std::vector<std::string>{"a start"}));
    EXPECT_EQ(engine.routines().count(), 0);
}

TEST_F(CoreTest, SceneLoadKeepsSurvivorsAndHappensAtTheEndOfTheFrame) {
    int builds = 0;
    engine.RegisterScene("Game", [&](Scene& s) {
        ++builds;
        s.CreateObject("level")->AddComponent<Recorder>("level");
        // The survivor is still in the scene when it is built again, so without this check each
        // load would add another keeper.
        if (!s.Find("keeper")) {
            GameObject* keeper = s.CreateObject("keeper");
            keeper->AddComponent<Recorder>("keeper");
            s.DontDestroyOnLoad(keeper);
        }
    });
    ASSERT_TRUE(engine.LoadSceneNow("Game"));
    engine.Step(1.0 / 60);
    Ref<GameObject> keeper(engine.scene().Find("keeper"));
    Ref<GameObject> level(engine.scene().Find("level"));
    journal.clear();
    // Unlike LoadSceneNow, this only leaves a request, which the next Step carries out after its
    // frame.
    engine.LoadScene("Game");
    EXPECT_TRUE(level);  // not yet: the current frame finishes first
    engine.Step(1.0 / 60);
    EXPECT_FALSE(level);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(builds, 2);
    // The surviving keeper and the newly built level.
    EXPECT_EQ(engine.scene().objectCount(), 2);
    EXPECT_EQ(engine.scene().name(), "Game");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "keeper.Awake"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "level.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "level.Awake"), 1);

    engine.LoadScene("NoSuchScene");  // logged and ignored
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.scene().objectCount(), 2);
}

TEST_F(CoreTest, TransformsComposeWithParents) {
    GameObject* p = engine.scene().CreateObject("p");
    GameObject* c = engine.scene().CreateObject("c", p);
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(90);
    p->transform().SetLocalScale({2, 2, 1});
    c->transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then position: (1, 0) becomes (2, 0), turns by 90 degrees into (0, 2)
    // and lands at (10, 2).
    Vector3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    // The way back: (10, 4) is (0, 4) from the parent, turned back (4, 0), and divided by the
    // scale 2 gives a local x of 2.
    c->transform().SetPosition({10, 4, 0});
    EXPECT_NEAR(c->transform().localPosition().x, 2, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-4);
    // Letting go of the parent keeps the world position and rewrites the local one.
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().y, 4, 1e-4);
}

// Moves its object by a fixed amount in every fixed step; teleports it once when asked.
class Mover : public Component {
public:
    float step = 0.1f;
    bool teleport = false;
    void FixedUpdate() override {
        if (teleport) {
            teleport = false;
            transform().SetPosition({100, 0, 0});
            // Without this the drawn pose would slide from the old place to 100 over the step. The
            // Translate below still runs in the same step, so the blend is between 100 and 100.1.
            transform().SnapDrawnPose();
        }
        transform().Translate({step, 0, 0});
    }
};

// The body must be drawn further along in every frame, even one without a fixed step, because the
// alpha grows while the two poses stay put. The drawn place lies between the start and end of the
// last step, so it trails the true position or equals it.
TEST_F(CoreTest, DrawnPosesBlendBetweenTheLastTwoFixedStepsEveryFrame) {
    GameObject* body = engine.scene().CreateObject("body");
    auto* mover = body->AddComponent<Mover>();
    GameObject* child = engine.scene().CreateObject("child", body);
    child->transform().SetLocalPosition({0, 1, 0});
    GameObject* still = engine.scene().CreateObject("still");
    still->transform().SetPosition({5, 5, 0});
    Frames(3);
    // 60 frames a second against 50 fixed steps: some frames run no step at all.
    for (double frame : {1.0 / 30, 1.0 / 60, 1.0 / 120, 1.0 / 144}) {
        SCOPED_TRACE(frame);
        float last = -1e9f;
        for (int i = 0; i < 40; ++i) {
            engine.Step(frame);
            Transform& t = body->transform();
            float alpha = engine.time().interpolationAlpha();
            float drawn = t.DrawnPosition(alpha).x;
            EXPECT_GT(drawn, last) << "frame " << i;
            EXPECT_GE(drawn, t.stepStartPosition().x - 1e-5f);
            EXPECT_LE(drawn, t.stepEndPosition().x + 1e-5f);
            EXPECT_LE(drawn, t.position().x);
            // The child's local x is 0, so it must be drawn at exactly its parent's x.
            EXPECT_FLOAT_EQ(child->transform().DrawnPosition(alpha).x, drawn);
            EXPECT_EQ(still->transform().DrawnPosition(alpha), still->transform().position());
            last = drawn;
        }
    }
    // A teleport inside a fixed step, and a move between steps, are drawn where they land.
    mover->teleport = true;
    // Two frames of 1/60 s are longer than one fixed step of 0.02 s, so the teleport is sure to
    // have run.
    Frames(2);
    EXPECT_GE(body->transform().DrawnPosition(engine.time().interpolationAlpha()).x, 100);
    body->transform().SetPosition({-50, 0, 0});
    // Halfway between two poses, a blend with the old place would show here as an x far above -50.
    EXPECT_EQ(body->transform().DrawnPosition(0.5f).x, -50);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(-3, 4);
        // One draw from each generator per round keeps the two in step; the upper bound is
        // exclusive, so 4 must not come up.
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(ResourcesTest, TextByNameAndUnsafeNamesFindNothing) {
    Resources r(CASTLE_SOURCE_DIR "/tests/data");
    // The name climbs out of the resource folder, so it finds nothing, just like an empty or
    // unknown name.
    EXPECT_FALSE(r.LoadText("../CMakeLists").has_value());
    EXPECT_FALSE(r.LoadText("").has_value());
    EXPECT_FALSE(r.LoadText("NoSuchText").has_value());
    auto t = r.LoadText("Hello");
    ASSERT_TRUE(t.has_value());
    // Names are given without an extension, and the text comes back whole, with its final line
    // break.
    EXPECT_EQ(*t, "hello\n");
}

TEST_F(CoreTest, ComponentsAskingToGoFirstTakeTheirFixedStepBeforeTheOthers) {
    engine.scene().CreateObject("a")->AddComponent<Recorder>("a");
    engine.scene().CreateObject("b")->AddComponent<FirstRecorder>("b");
    engine.scene().CreateObject("c")->AddComponent<Recorder>("c");
    // A frame of 0.02 s carries one fixed step. The first frame also holds the Start calls, so the
    // order is read from the second.
    Frames(1, 0.02);
    journal.clear();
    Frames(1, 0.02);
    std::vector<std::string> fixed;
    for (const std::string& line : journal)
        if (line.find(".FixedUpdate") != std::string::npos) fixed.push_back(line);
    // b was made second but goes first; a and c keep their order behind it.
    EXPECT_EQ(fixed, (std::vector<std::string>{"b.FixedUpdate", "a.FixedUpdate", "c.FixedUpdate"}));
}

}  // namespace
