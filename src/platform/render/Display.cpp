/*
 * Shows a backend's frames and passes SDL events on to the program. The constructor picks an
 * offscreen or a windowed backend, or a stub when video fails, so backend_ is set from then on.
 * PumpEvents acts on window events and its own keys before the listeners see them. Present times
 * the frame, adds the overlay when it is on and hands over to the backend. A screenshot belongs
 * between drawing and Present; overlayDrawn_ then keeps the translucent overlay from being blended
 * twice into one frame.
 */
#include "platform/render/Display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/BitmapFont.h"
#include "platform/render/Screen.h"

namespace engine {

Display::Display(bool headless, int width, int height)
    : Display(DisplayOptions{.headless = headless, .width = width, .height = height}) {}

Display::Display(DisplayOptions options) : options_(std::move(options)) {
    showFps_ = options_.showFps;
    RenderOptions ro;
    ro.title = options_.title;
    ro.width = options_.width > 0 ? options_.width : 1280;
    ro.height = options_.height > 0 ? options_.height : 720;
    ro.aspect = options_.aspect;
    ro.fullscreen = options_.fullscreen;
    ro.vsync = options_.vsync;
    // Events work without video; the offscreen renderer needs no video driver at all.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) Log::Warning(std::string("SDL events: ") + SDL_GetError());
    if (options_.headless) {
        backend_ = RenderBackend::CreateOffscreen(ro);
    } else {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        // The game takes no typed text, so X's input method needs no compose table; reading the
        // system's (thousands of lines, a character at a time) was a fifth of the time to the first
        // frame. A compose file the user chose is still used.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("cannot start video: ") + SDL_GetError());
        } else {
            sdlVideo_ = true;
            backend_ = RenderBackend::CreateWindowed(ro);
        }
    }
    // Reached when video would not start. The stub has a null renderer and a 0 by 0 output, so the
    // methods below can forward to backend_ without testing it for null.
    if (!backend_) {
        struct Failed : RenderBackend {
            std::string e = "no video";
            bool ok() const override { return false; }
            const std::string& error() const override { return e; }
            bool headless() const override { return true; }
            SDL_Renderer* renderer() const override { return nullptr; }
            void OutputSize(int& w, int& h) const override { w = h = 0; }
            void Present() override {}
        };
        backend_ = std::make_unique<Failed>();
    }
    if (!backend_->ok()) Log::Error(backend_->error());
    UpdateScreenSize();
    lastPresentTicks_ = SDL_GetTicks64();
}

Display::~Display() {
    overlayText_.reset();
    // The renderer and window have to go before the video subsystem they depend on is shut down.
    backend_.reset();
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool Display::ok() const { return backend_->ok(); }
const std::string& Display::error() const { return backend_->error(); }
SDL_Renderer* Display::renderer() const { return backend_->renderer(); }
PixelRect Display::viewport() const { return backend_->Viewport(); }
void Display::OutputSize(int& w, int& h) const { backend_->OutputSize(w, h); }
bool Display::fullscreen() const { return backend_->fullscreen(); }

void Display::WindowSize(int& w, int& h) const {
    if (SDL_Window* win = backend_->window()) {
        SDL_GetWindowSize(win, &w, &h);
        return;
    }
    // With no window, event coordinates count as output pixels, so WindowToView scales by 1.
    backend_->OutputSize(w, h);
}

void Display::UpdateScreenSize() {
    PixelRect v = viewport();
    // An empty view, such as the stub's, leaves the previous size in Screen.
    if (v.w > 0 && v.h > 0) Screen::SetSize(v.w, v.h);
}

void Display::ToggleFullscreen() {
    backend_->SetFullscreen(!backend_->fullscreen());
    UpdateScreenSize();
    // The switch may resize or replace the target, so its last frame can't be built upon.
    backend_->lastDrawnBy = nullptr;
}

int Display::AddEventListener(Listener listener) {
    // Ids count up and are not handed out again, so removing a stale id does nothing.
    int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Display::RemoveEventListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            listeners_.erase(it);
            return;
        }
}

bool Display::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // Quitting does not end the loop early: events still queued are handled and passed on
            // too.
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                // The window's pixels may be gone: the next frame is drawn whole, not kept.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    backend_->lastDrawnBy = nullptr;
                break;
            case SDL_KEYDOWN:
                // Holding F11 would otherwise flip fullscreen back and forth. This leaves only the
                // switch, so listeners still receive the repeats.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11 ||
                    (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                    ToggleFullscreen();
                else if (e.key.keysym.sym == SDLK_F3)
                    showFps_ = !showFps_;
                break;
            default: break;
        }
        // A listener may add or remove listeners; walk a copy.
        auto copy = listeners_;
        // The copy also keeps a function alive while it runs, even if it removes its own listener.
        for (auto& l : copy)
            if (l.fn) l.fn(e);
    }
    return !quit_;
}

void Display::SetShownFrameSeconds(float seconds) {
    shownFrameSeconds_ = seconds;
    overlayText_.reset();  // the next overlay shows it at once
}

void Display::DrawOverlay() {
    SDL_Renderer* r = renderer();
    if (!r || overlayDrawn_) return;
    overlayDrawn_ = true;
    unsigned long long now = SDL_GetTicks64();
    if (!overlayText_ || now - overlayTextTicks_ >= 250) {
        char line[64];
        // A set time wins over the measured average. 0.02 seconds shows as "FPS 50.0  20.00 MS",
        // and a time of 0 shows 0.0 rather than dividing by zero.
        float ms = (shownFrameSeconds_ >= 0 ? shownFrameSeconds_ : smoothedFrameSeconds_) * 1000.0f;
        std::snprintf(line, sizeof line, "FPS %.1f  %.2f MS", ms > 0 ? 1000.0f / ms : 0.0f, ms);
        overlayText_ = BitmapFont::Render(line, 2);
        overlayTextTicks_ = now;
    }
    if (!overlayText_) return;
    PixelRect v = viewport();
    // v is in pixels of the whole target; with a letterboxed viewport still set, its offset would
    // be added twice.
    SDL_RenderSetViewport(r, nullptr);
    SDL_Rect bg{v.x + 4, v.y + 4, overlayText_->width() + 8, overlayText_->height() + 8};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 160);
    SDL_RenderFillRect(r, &bg);
    if (SDL_Texture* t = overlayText_->Upload(r, backend_->serial())) {
        // The font is rendered white, so this tints it yellow without a second picture.
        SDL_SetTextureColorMod(t, 255, 255, 80);
        SDL_Rect dst{v.x + 8, v.y + 8, overlayText_->width(), overlayText_->height()};
        SDL_RenderCopy(r, t, nullptr, &dst);
    }
}

void Display::Present() {
    unsigned long long now = SDL_GetTicks64();
    lastFrameSeconds_ = static_cast<float>(now - lastPresentTicks_) / 1000.0f;
    lastPresentTicks_ = now;
    // The first measurement is taken whole, then each frame moves the average a tenth of the way:
    // 0.020 followed by a frame of 0.030 gives 0.021.
    smoothedFrameSeconds_ = smoothedFrameSeconds_ <= 0 ? lastFrameSeconds_
                                                       : smoothedFrameSeconds_ * 0.9f + lastFrameSeconds_ * 0.1f;
    if (showFps_) DrawOverlay();
    backend_->Present();
    overlayDrawn_ = false;
}

bool Display::SaveScreenshot(const std::string& path) {
    if (showFps_) DrawOverlay();  // the picture shows what the player sees
    SDL_Surface* s = backend_->ReadPixels();
    if (!s) {
        Log::Error("cannot read the frame for screenshot " + path + ": " + SDL_GetError());
        return false;
    }
    // The file is closed here rather than by the encoder, since a full disk often shows only then.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    int rc = file ? IMG_SavePNG_RW(s, file, 0) : -1;
    // The reason is copied now, before closing the file can replace SDL's error text.
    std::string why = file ? IMG_GetError() : SDL_GetError();
    // The close comes before the test of rc so that the file is closed even after a failed
    // encoding. In that case the encoder's reason is kept.
    if (file && SDL_RWclose(file) != 0 && rc == 0) {
        rc = -1;
        why = SDL_GetError();
    }
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("cannot write screenshot " + path + ": " + why);
        std::error_code ec;
        // Only a regular file that was opened here is removed; a path naming a device must not be
        // deleted.
        if (file && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);  // no half picture
        return false;
    }
    Log::Info("screenshot written to " + path);
    return true;
}

bool Display::WindowToView(float wx, float wy, Vector2& view) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    WindowSize(ww, wh);
    OutputSize(ow, oh);
    // Output pixels per event unit: a window 640 wide with an output of 1280 gives 2. An empty
    // window size falls back to 1.
    float sx = ww > 0 ? static_cast<float>(ow) / ww : 1, sy = wh > 0 ? static_cast<float>(oh) / wh : 1;
    float px = wx * sx, py = wy * sy;
    PixelRect v = viewport();
    // Takes off the letterbox offset and flips y. With v.y 40 and v.h 720, output row 100 becomes
    // 720 - 60 = 660. The point is written even when the result is false.
    view = {px - v.x, v.h - (py - v.y)};
    return view.x >= 0 && view.y >= 0 && view.x <= v.w && view.y <= v.h;
}

}  // namespace engine
