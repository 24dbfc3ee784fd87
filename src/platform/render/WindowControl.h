#pragma once
// What game code may ask of the window: fullscreen on or off. The windowed loop applies a request
// at the start of its next frame and reports the window's state back every frame (F11 and
// Alt+Enter toggle it there too). Without a window, requests only change the reported state.
//
//   engine.GetSystem<engine::WindowControl>().RequestFullscreen(true);
#include <optional>

#include "platform/core/Engine.h"

namespace engine {

class WindowControl : public EngineSystem {
public:
    explicit WindowControl(Engine&) {}

    bool fullscreen() const { return fullscreen_; }
    void RequestFullscreen(bool on) {
        request_ = on;
        fullscreen_ = on;
    }

    // For the windowed loop.
    std::optional<bool> TakeRequest() {
        std::optional<bool> r = request_;
        request_.reset();
        return r;
    }
    void Report(bool fullscreen) { fullscreen_ = fullscreen; }

private:
    bool fullscreen_ = false;
    std::optional<bool> request_;
};

}  // namespace engine
