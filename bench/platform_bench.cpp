// Fixed steps with 1, 100 and 1,000 moving platforms (a four-point back-and-forth path with rests,
// each platform's box following it), one rider standing on every tenth platform.
#include <benchmark/benchmark.h>

#include "common/Layers.h"
#include "level/PathMovement.h"
#include "platform/core/Engine.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Physics2D.h"

using namespace engine;
namespace layers = game::layers;

namespace {

void BM_PlatformSteps(benchmark::State& state) {
    const int platforms = static_cast<int>(state.range(0));
    Engine engine;
    Scene& s = engine.scene();
    for (int i = 0; i < platforms; ++i) {
        // A grid of 100 platforms to a row, 10 units apart, with rows 8 units apart: platform 237
        // starts at x 370, y 16.
        float x = static_cast<float>(i % 100) * 10, y = static_cast<float>(i / 100) * 8;
        GameObject* p = s.CreateObject("platform");
        p->layer = layers::MovingOneWayPlatforms;
        p->transform().SetPosition({x, y, 0});
        p->AddComponent<BoxCollider2D>(Vector2{3, 0.5f});
        auto* path = p->AddComponent<game::PathMovement>();
        // Platforms all over the grid get the same four points, so the layout counts on these
        // being offsets from where each one starts.
        path->Path = {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}, {6, 2, 0}};
        path->LoopPath = false;
        path->Speed = 1.5f;
        // One rest per path point, in the same order: half a second at both ends, none between.
        path->Delays = {0.5f, 0, 0, 0.5f};
        if (i % 10 == 0) {
            GameObject* rider = s.CreateObject("rider");
            rider->layer = layers::Player;
            // The platform's top is 0.25 above its centre and the rider's half height is 0.45, so
            // 0.71 leaves a gap of 0.01 to fall through before landing.
            rider->transform().SetPosition({x, y + 0.71f, 0});
            rider->AddComponent<BoxCollider2D>(Vector2{0.8f, 0.9f});
            rider->AddComponent<CharacterMotor>();
        }
    }
    for (int i = 0; i < 10; ++i) engine.Step(0.02);  // riders land
    for (auto _ : state) engine.Step(0.02);       // exactly one fixed step per frame
    // Counts platforms only; the riders' cost is spread over them.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * platforms);
    state.counters["platforms"] = platforms;
}
BENCHMARK(BM_PlatformSteps)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
