// Ray casts and fixed steps against a level-sized set of static boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics2D.h"

using namespace engine;
namespace layers = game::layers;

namespace {

// About 5,000 boxes over a 600 x 40 cell level: ground runs, walls and floating blocks.
struct Level {
    Engine engine;
    explicit Level(int boxes = 5000) {
        // A fixed seed, so each benchmark below queries the same layout.
        Random random(7);
        for (int i = 0; i < boxes; ++i) {
            GameObject* o = engine.scene().CreateObject("box");
            // Every fifth box goes to the one-way layer. Of 5,000 boxes 4,000 are on Platforms,
            // and the queries below, masked to that layer, must pass over the other 1,000.
            o->layer = (i % 5 == 0) ? layers::OneWayPlatforms : layers::Platforms;
            float x = static_cast<float>(random.Range(0, 600));
            float y = static_cast<float>(random.Range(0, 40));
            float w = 1 + static_cast<float>(random.Range(0, 4));
            float h = 1 + static_cast<float>(random.Range(0, 2));
            o->transform().SetPosition({x, y, 0});
            o->AddComponent<BoxCollider2D>(Vector2{w, h})->isTrigger = true;
        }
        // One step before anything is measured, so the first-frame work of the new objects is not
        // charged to the queries.
        engine.Step(0.02);
    }
};

void BM_Raycast5000Boxes(benchmark::State& state) {
    Level level;
    Random random(3);
    std::vector<Vector2> origins, dirs;
    // The rays are prepared up front to keep random numbers and trigonometry out of the timed
    // loop.
    for (int i = 0; i < 1024; ++i) {
        origins.push_back({static_cast<float>(random.Range(0, 600)) + 0.5f, static_cast<float>(random.Range(0, 40)) + 0.5f});
        float a = static_cast<float>(random.Range(0, 360)) * mathf::Deg2Rad;
        // Cosine and sine give a direction of length 1, so the benchmark's argument is the ray's
        // real reach in world units.
        dirs.push_back({std::cos(a), std::sin(a)});
    }
    float length = static_cast<float>(state.range(0));
    int mask = LayerMask::GetMask({"Platforms"});
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // Masking with 1023 wraps the index, 1024 becoming 0 again. This works only while the
        // number of rays is a power of two.
        RaycastHit2D hit = Physics2D::Raycast(origins[i & 1023], dirs[i & 1023], length, mask);
        hits += hit ? 1 : 0;
        ++i;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    // The share of casts that hit something, to read beside the time: 256 hits in 1,024 casts show
    // as 25. The fallback to 1 avoids dividing by zero.
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(i ? i : 1);
}
BENCHMARK(BM_Raycast5000Boxes)->Arg(1)->Arg(10)->Arg(100);

void BM_OverlapCircle5000Boxes(benchmark::State& state) {
    Level level;
    Random random(5);
    std::vector<Vector2> points;
    for (int i = 0; i < 1024; ++i)
        points.push_back({static_cast<float>(random.Range(0, 600)) + 0.3f, static_cast<float>(random.Range(0, 40)) + 0.3f});
    size_t i = 0;
    for (auto _ : state) {
        // Unlike in the ray cast benchmark, the mask is looked up inside the loop, so that cost is
        // part of this figure.
        Collider2D* c = Physics2D::OverlapCircle(points[i++ & 1023], 0.4f, LayerMask::GetMask({"Platforms"}));
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_OverlapCircle5000Boxes);

// One fixed step of a level whose 5,000 colliders stand still (the per-step bookkeeping).
void BM_FixedStep5000StaticBoxes(benchmark::State& state) {
    // Built once, outside the timing; the iterations go on stepping the same level.
    Level level;
    for (auto _ : state) level.engine.Step(0.02);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FixedStep5000StaticBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
