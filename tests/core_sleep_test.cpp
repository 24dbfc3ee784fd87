// Copies of templates sleep far from the view and wake as it comes near; other objects never sleep.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"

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
