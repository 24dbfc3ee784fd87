// Whole-game frames per second: Level1 in the play scene, built as the application builds it,
// with the scripted run to the right of tests/data/run_right.txt. One iteration is one whole
// run (scene load and every frame); "fps" counts game frames per second of wall time.
//   Level1RunRight       headless, as castlerun --headless: the game without drawing
//   Level1RunRightDrawn  the same, drawing every frame at 1280x720 with the software renderer
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "play_scene.h"
#include "content/Scenes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/input/InputScript.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/settings/SettingsStore.h"

using namespace engine;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kFramesAfterScript = 60;

void RunLevel1(benchmark::State& state, bool drawn) {
    const InputScript& script = RunRight();
    if (!script.ok()) {
        state.SkipWithError(script.errors().front().c_str());
        return;
    }
    const int frames = static_cast<int>(script.lastFrame()) + kFramesAfterScript;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    std::optional<Display> display;
    std::optional<Renderer> renderer;
    if (drawn) {
        display.emplace(true, 1280, 720);
        if (!display->ok()) {
            state.SkipWithError(("no offscreen renderer: " + display->error()).c_str());
            return;
        }
        renderer.emplace(*display);
    }

    LevelOneProgress progress;
    float lastX = 0;
    for (auto _ : state) {
        Engine engine;  // headless
        if (!progress.Start(engine, script)) {
            state.SkipWithError("cannot open the scene \"Game\"");
            break;
        }
        // Looked up before the run: by its last frames (at the castle gate) a search by tag no
        // longer finds the player, and the counter read 0.
        Ref<GameObject> player = engine.scene().FindWithTag("Player");
        for (int i = 0; i < frames; ++i) {
            engine.Step(kFrameSeconds);
            if (renderer) {
                renderer->Render(engine.scene());
                display->Present();
            }
        }
        if (player) lastX = player->transform().position().x;
        benchmark::DoNotOptimize(lastX);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    state.counters["frames"] = frames;
    state.counters["playerX"] = lastX;  // how far the run got: the same in every iteration
}

void BM_GameLevel1RunRight(benchmark::State& state) { RunLevel1(state, false); }
void BM_GameLevel1RunRightDrawn(benchmark::State& state) { RunLevel1(state, true); }

}  // namespace

BENCHMARK(BM_GameLevel1RunRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLevel1RunRightDrawn)->Unit(benchmark::kMillisecond);
