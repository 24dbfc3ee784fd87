// Motor steps per second with 1, 100 and 1,000 walking bodies on a tiled floor.
#include <benchmark/benchmark.h>

#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Physics2D.h"

using namespace engine;
namespace layers = game::layers;

namespace {

// Turns at walls, as the game's walkers do.
class Walker : public Component {
public:
    float direction = 1;
    CharacterMotor* motor = nullptr;
    void Start() override { motor = GetComponent<CharacterMotor>(); }
    void FixedUpdate() override {
        if ((direction > 0 && motor->State().IsCollidingRight) || (direction < 0 && motor->State().IsCollidingLeft))
            direction = -direction;
        motor->SetHorizontalForce(direction * 4);
    }
};

void BM_MotorSteps(benchmark::State& state) {
    const int motors = static_cast<int>(state.range(0));
    Engine engine;
    Scene& s = engine.scene();
    // A floor of one-cell tiles with a wall every 20 cells, 1,000 cells wide.
    for (int x = 0; x < 1000; ++x) {
        GameObject* tile = s.CreateObject("tile");
        tile->layer = layers::Platforms;
        tile->transform().SetPosition({x + 0.5f, -0.5f, 0});
        tile->AddComponent<BoxCollider2D>()->isTrigger = true;
        if (x % 20 == 0) {
            GameObject* wall = s.CreateObject("wall");
            wall->layer = layers::Platforms;
            wall->transform().SetPosition({x + 0.5f, 1.5f, 0});
            wall->AddComponent<BoxCollider2D>(Vector2{1, 3})->isTrigger = true;
        }
    }
    for (int i = 0; i < motors; ++i) {
        GameObject* o = s.CreateObject("walker");
        o->layer = layers::Enemies;
        o->transform().SetPosition({2.5f + static_cast<float>(i % 49) * 20 + static_cast<float>(i / 49) * 0.3f, 0.6f, 0});
        o->AddComponent<BoxCollider2D>(Vector2{0.8f, 0.9f});
        o->AddComponent<CharacterMotor>();
        o->AddComponent<Walker>();
    }
    for (int i = 0; i < 10; ++i) engine.Step(0.02);  // settle on the floor
    for (auto _ : state) engine.Step(0.02);       // exactly one fixed step per frame
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * motors);
    state.counters["motors"] = motors;
}
BENCHMARK(BM_MotorSteps)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
