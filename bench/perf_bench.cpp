// The game logic's cost per frame, level by level: the play scene built as `castlerun --map` builds
// it, playing tests/data/run_right.txt headless (no drawing). One benchmark per shipped level, and
// per map file named in CASTLE_PERF_MAPS (colon-separated; scripts/perf adds a stretched level).
// The reported time is per frame; "cells" is the map's width, "objects" what the level holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "play_scene.h"
#include "content/Scenes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/input/InputScript.h"
#include "platform/input/VirtualInput.h"
#include "platform/settings/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void LevelLogic(benchmark::State& state, const std::string& path) {
    const InputScript& script = RunRight();
    auto text = Resources::ReadFile(path);
    if (!script.ok() || !text) {
        state.SkipWithError("cannot read the map or the input script");
        return;
    }
    std::smatch m;
    int cells = std::regex_search(*text, m, std::regex("<map [^>]* width=\"(\\d+)\"")) ? std::stoi(m[1]) : 0;
    const int frames = static_cast<int>(script.lastFrame()) + 60;
    Log::Sink previousSink = Log::SetSink([](LogLevel, const std::string&) {});
    LevelOneProgress progress;
    game::content::PlayMap(game::content::PlayedMap{*text, path, fs::path(path).parent_path().string()});
    size_t objects = 0;
    for (auto _ : state) {
        Engine engine;  // headless
        if (!progress.Start(engine, script)) {
            state.SkipWithError("cannot open the scene \"Game\"");
            break;
        }
        objects = engine.scene().objects().size();
        auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) engine.Step(kFrameSeconds);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds / frames);
    }
    game::content::PlayMap(std::nullopt);
    Log::SetSink(std::move(previousSink));
    state.counters["cells"] = cells;
    state.counters["objects"] = static_cast<double>(objects);
}

// Registered before main() runs the benchmarks: the shipped levels, then the extra maps.
const bool registered = [] {
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator(std::string(CASTLE_SOURCE_DIR) + "/assets/Resources"))
        if (e.path().extension() == ".tmx") maps.push_back(e.path().string());
    std::sort(maps.begin(), maps.end());
    if (const char* extra = std::getenv("CASTLE_PERF_MAPS")) {
        std::string list = extra;
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) maps.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    std::vector<std::string> seen;
    for (const std::string& path : maps) {
        std::string name = fs::path(path).stem().string();
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
        seen.push_back(path);
        if (path.find(CASTLE_SOURCE_DIR) != 0) name += "_" + fs::path(path).parent_path().filename().string();
        benchmark::RegisterBenchmark(("BM_LevelLogic/" + name).c_str(),
                                     [path](benchmark::State& s) { LevelLogic(s, path); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
