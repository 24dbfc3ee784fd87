// Engine core and saved-progress figures: a frame of a busy scene and of a long level, many
// routines, settings reads and durable settings writes in both journal modes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/settings/SettingsStore.h"

namespace {

using namespace engine;

class Counter : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_EngineStep_10000Objects(benchmark::State& state) {
    Engine e;
    e.RegisterScene("Bench", [](Scene& s) {
        for (int i = 0; i < 10000; ++i) s.CreateObject("o")->AddComponent<Counter>();
    });
    e.LoadSceneNow("Bench");
    e.Step(1.0 / 60);  // starts
    for (auto _ : state) e.Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EngineStep_10000Objects)->Unit(benchmark::kMicrosecond);

// A frame of a long level: copies two units apart along x, each with a part that counts its frames
// and a collider, and a view sweeping to and fro over the first 800 units. Whatever the length
// (the argument: how many copies), some 270 are awake; the cost per frame should not grow with it.
void BM_EngineStep_LongLevel(benchmark::State& state) {
    Engine e;
    GameObject* view = e.scene().CreateObject("Main Camera");
    view->AddComponent<Camera>()->orthographicSize = 9;
    Template copy("copy", [](GameObject& o) {
        o.AddComponent<Counter>();
        o.AddComponent<BoxCollider2D>()->isTrigger = true;
    });
    for (int64_t i = 0; i < state.range(0); ++i) e.scene().Instantiate(copy, {2.0f * static_cast<float>(i), 0, 0});
    long frame = 0;
    auto step = [&] {
        view->transform().SetPosition({400 + 300 * std::sin(static_cast<float>(frame++) / 400), 0, -10});
        e.Step(1.0 / 60);
    };
    for (int i = 0; i < 3; ++i) step();  // starts, then the far ones fall asleep
    for (auto _ : state) step();
}
BENCHMARK(BM_EngineStep_LongLevel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

class Looper : public Component {
public:
    int routines = 0;
    long* frames = nullptr;
    void Start() override {
        for (int i = 0; i < routines; ++i) StartCoroutine(Loop());
    }
    Routine Loop() {
        for (;;) {
            ++*frames;
            co_await NextFrame{};
        }
    }
};

void BM_EngineStep_10000Routines(benchmark::State& state) {
    Engine e;
    long resumed = 0;
    e.RegisterScene("Bench", [&resumed](Scene& s) {
        for (int i = 0; i < 100; ++i) {
            auto* l = s.CreateObject("o")->AddComponent<Looper>();
            l->routines = 100;
            l->frames = &resumed;
        }
    });
    e.LoadSceneNow("Bench");
    e.Step(1.0 / 60);
    e.Step(1.0 / 60);
    if (e.routines().count() != 10000) state.SkipWithError("routines did not start");
    long before = resumed;
    for (auto _ : state) e.Step(1.0 / 60);
    if (resumed - before != static_cast<long>(state.iterations()) * 10000) state.SkipWithError("routines missed frames");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EngineStep_10000Routines)->Unit(benchmark::kMicrosecond);

std::string FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("castle_bench_" + std::string(name));
    std::filesystem::remove_all(dir);
    return dir.string();
}

void BM_Settings_100000Reads(benchmark::State& state) {
    std::string dir = FreshDir("reads");
    {
        auto store = SettingsStore::Open(dir);
        std::vector<std::string> keys = {"CurrentLevel", "Level", "Coin", "Sound", "agreementdone"};
        for (int i = 1; i <= 60; ++i) keys.push_back("Star" + std::to_string(i));
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(i));
        long sum = 0;
        for (auto _ : state) {
            for (int i = 0; i < 100000; ++i) sum += store->GetInt(keys[static_cast<size_t>(i) % keys.size()]);
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * 100000);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Settings_100000Reads)->Unit(benchmark::kMillisecond);

// One durable write (a changed value, so it reaches the disk) per iteration.
void SettingsWrite(benchmark::State& state, SettingsJournal journal, const char* name) {
    std::string dir = FreshDir(name);
    {
        auto store = SettingsStore::Open(dir, journal);
        if (!store->persistent()) state.SkipWithError("no settings file");
        int32_t v = 0;
        for (auto _ : state) store->SetInt("Coin", ++v);
    }
    std::filesystem::remove_all(dir);
}
void BM_SettingsWrite_Wal(benchmark::State& state) { SettingsWrite(state, SettingsJournal::Wal, "wal"); }
void BM_SettingsWrite_Delete(benchmark::State& state) { SettingsWrite(state, SettingsJournal::Delete, "delete"); }
BENCHMARK(BM_SettingsWrite_Wal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWrite_Delete)->Unit(benchmark::kMicrosecond);

}  // namespace
