#include "platform/core/MainLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/StateReport.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {
std::function<bool()> browserFrame;

void PrintState() {
    if (!Engine::HasCurrent()) return;
    std::printf("%s\n", StateReport::Build(Engine::Current()).c_str());
    std::fflush(stdout);
}

void BrowserFrame() {
    if (browserFrame && browserFrame()) return;
    emscripten_cancel_main_loop();
    browserFrame = nullptr;
    PrintState();
    // A page cannot close itself: it says that the game has ended (the shell page's handler).
    if (Engine::HasCurrent() && Engine::Current().quitRequested())
        EM_ASM({ if (Module.onGameQuit) Module.onGameQuit(); });
}
}  // namespace

// The page's scripts (and the browser test) ask for the state line at any time.
extern "C" EMSCRIPTEN_KEEPALIVE void castle_print_state() { PrintState(); }

void RunFrameLoop(Engine&, std::function<bool()> frame) {
    browserFrame = std::move(frame);
    // 0: the browser's animation callback paces the loop, as vsync does on the desktop.
    emscripten_set_main_loop(BrowserFrame, 0, 1);
}

#else

void RunFrameLoop(Engine& engine, std::function<bool()> frame) {
    for (;;) {
        auto frameStart = std::chrono::steady_clock::now();
        if (!frame()) return;
        // With vsync the display paces the loop; the target frame rate caps it where vsync is off.
        int fps = engine.time().targetFrameRate();
        if (fps <= 0) continue;
        auto budget = std::chrono::duration<double>(1.0 / fps);
        auto spent = std::chrono::steady_clock::now() - frameStart;
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
}

#endif

}  // namespace engine
