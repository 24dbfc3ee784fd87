#pragma once
// The game's window (or offscreen surface) and its event pump. Owns the render backend.
// Everything SDL stays inside the platform: listeners get each raw event, the app only calls
// PumpEvents / Present / SaveScreenshot.
//
//   Display display(DisplayOptions{.headless = true});
//   Renderer renderer(display);
//   while (display.PumpEvents()) { engine.Step(dt); renderer.Render(engine.scene()); display.Present(); }
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"

union SDL_Event;

namespace engine {

struct DisplayOptions {
    bool headless = false;           // offscreen software surface, no window, no display needed
    int width = 1280, height = 720;  // window / surface size in pixels
    float aspect = 0;                // > 0: letterbox the view to this aspect; 0: the view is the window
    bool fullscreen = false;
    bool vsync = true;
    bool showFps = false;            // frame-rate overlay (F3 toggles it too)
    std::string title = "Castle Run";
};

class Display {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    explicit Display(DisplayOptions options = {});
    Display(bool headless, int width, int height);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const;                  // false when the window/renderer could not be made
    const std::string& error() const;
    bool headless() const { return options_.headless; }

    // Polls every pending event: quit, resize, F11 / Alt+Enter fullscreen, F3 frame-rate
    // overlay; each event then goes to every listener. Returns false once quit was asked.
    bool PumpEvents();
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    int AddEventListener(Listener listener);  // returns an id for RemoveEventListener
    void RemoveEventListener(int id);

    // Shows the frame (draws the overlay first when it is on).
    void Present();
    // Writes the frame drawn so far as PNG, with the overlay when it is on; call after drawing
    // and before Present. Returns false (and logs the path and reason) when it could not be written.
    bool SaveScreenshot(const std::string& path);

    void SetShowFps(bool on) { showFps_ = on; }
    bool showFps() const { return showFps_; }
    // Frame time the overlay shows from now on instead of the time between presents (a headless
    // run measures its own frames).
    void SetShownFrameSeconds(float seconds);
    void ToggleFullscreen();
    bool fullscreen() const;

    // The game view (the whole window unless letterboxed) in window pixels (top-left origin) and the
    // window size.
    PixelRect viewport() const;
    void OutputSize(int& w, int& h) const;
    void WindowSize(int& w, int& h) const;  // in event coordinates (differs on high-DPI screens)
    // Window pixel (top-left origin) -> view pixel (bottom-left origin, y up); false outside the view.
    bool WindowToView(float wx, float wy, Vector2& view) const;

    RenderBackend& backend() { return *backend_; }
    SDL_Renderer* renderer() const;

    // Frame timing as the overlay shows it (seconds between the last two Present calls).
    float lastFrameSeconds() const { return lastFrameSeconds_; }

private:
    void UpdateScreenSize();
    void DrawOverlay();
    DisplayOptions options_;
    std::unique_ptr<RenderBackend> backend_;
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextListenerId_ = 1;
    bool quit_ = false;
    bool showFps_ = false;
    bool sdlVideo_ = false;
    unsigned long long lastPresentTicks_ = 0;
    float lastFrameSeconds_ = 0;
    float smoothedFrameSeconds_ = 0;
    float shownFrameSeconds_ = -1;  // < 0: measure between presents
    bool overlayDrawn_ = false;     // in the frame being drawn
    std::shared_ptr<Texture> overlayText_;  // redrawn four times a second
    unsigned long long overlayTextTicks_ = 0;
};

}  // namespace engine
