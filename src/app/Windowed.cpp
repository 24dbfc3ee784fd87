// The windowed loop on the display backend: real frame times, events, drawing, presenting.
#include "app/Windowed.h"

#include <chrono>
#include <optional>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/MainLoop.h"
#include "platform/render/Display.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/render/WindowControl.h"
#include "platform/settings/Config.h"
#include "platform/ui/WebPage.h"

namespace app {

namespace {
// SDL quietly falls back to an invisible offscreen window when there is no display; a game
// nobody can see should run headless instead, as `make run` does.
bool NoDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(wayland && *wayland);
#else
    return false;
#endif
}
}  // namespace

bool RunWindowed(engine::Engine& engine, const CommandLine& options, std::string& why, bool& screenshotFailed) {
    if (NoDisplay()) {
        why = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    engine::DisplayOptions displayOptions;
    displayOptions.showFps = options.fps;
    if (options.width > 0) {
        displayOptions.width = options.width;
        displayOptions.height = options.height;
    }
    displayOptions.fullscreen = engine::Config::Instance().GetBool("display", "fullscreen");
    engine::Display display(displayOptions);
    auto& window = engine.GetSystem<engine::WindowControl>();
    window.Report(display.fullscreen());
    if (!display.ok()) {
        why = display.error().empty() ? "the window could not be opened" : display.error();
        return false;
    }
    auto& input = engine.GetSystem<engine::VirtualInput>();
    input.EnableControllers();
    input.DetectTouchScreen();
    // Only a run with a window opens pages in the browser; headless runs log the address.
    engine.openUrlHandler = [](const std::string& url) { engine::OpenWebPage(url); };
    int inputListener = display.AddEventListener([&input](const SDL_Event& e) { input.HandleEvent(e); });
    auto& ui = engine.GetSystem<engine::EventSystem>();
    ui.Attach(display);
    engine::Renderer renderer(display);
    auto last = std::chrono::steady_clock::now();
    int64_t frame = 0;
    engine::RunFrameLoop(engine, [&] {
        if ((options.frames && frame >= *options.frames) || !display.PumpEvents() || engine.quitRequested())
            return false;
        // The options screen asks through the window control; F11 and Alt+Enter are remembered too.
        if (std::optional<bool> fullscreen = window.TakeRequest(); fullscreen && *fullscreen != display.fullscreen())
            display.ToggleFullscreen();
        else if (display.fullscreen() != window.fullscreen())
            engine::Config::Instance().SetUserValue("display", "fullscreen", display.fullscreen() ? "true" : "false");
        window.Report(display.fullscreen());
        auto now = std::chrono::steady_clock::now();
        // A script is played frame by frame as it was written, whatever this machine's frame times.
        engine.Step(options.inputFile.empty() ? std::chrono::duration<double>(now - last).count() : kFixedFrameSeconds);
        last = now;
        renderer.Render(engine.scene());
        bool lastFrame = options.frames && frame + 1 == *options.frames;
        if (lastFrame && !options.screenshotFile.empty() && !display.SaveScreenshot(options.screenshotFile))
            screenshotFailed = true;
        display.Present();
        ++frame;
        return true;
    });
    // The display goes first; nothing may keep listening to it.
    ui.Detach();
    engine.openUrlHandler = nullptr;
    display.RemoveEventListener(inputListener);
    return true;
}

}  // namespace app
