/*
 * Provides two places to draw, a window and an offscreen surface, behind one interface, with the
 * letterbox arithmetic and pixel reading shared in the base class. When SDL refuses something a
 * constructor needs, the error text is stored and ok() stays false for want of a renderer. Every
 * backend's serial is in the live set from the base constructor until Retire, so whoever holds SDL
 * textures can ask Alive whether their renderer still exists.
 */
#include "platform/render/RenderBackend.h"

#include <SDL.h>

#include <set>

#include "platform/core/Log.h"
#include "platform/web/Browser.h"

namespace engine {

namespace {
std::set<unsigned>& LiveSerials() {
    // Built on first use, so it is ready however early a backend is made.
    static std::set<unsigned> live;
    return live;
}
// Counting up keeps a new backend from being mistaken for a retired one whose textures are still
// held somewhere.
unsigned nextSerial = 1;

// An SDL window with an SDL_Renderer (accelerated when the driver offers it).
class WindowBackend : public RenderBackend {
public:
    explicit WindowBackend(const RenderOptions& o) {
        aspect_ = o.aspect;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifndef __EMSCRIPTEN__
        // A page cannot open full screen: the browser allows it only right after a tap.
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   flags);
        if (!window_) {
            error_ = std::string("cannot open a window: ") + SDL_GetError();
            return;
        }
        Uint32 rflags = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        // With -1, SDL takes the first driver that supports the flags. If none works, the next
        // line asks for software drawing without vsync.
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error_ = std::string("cannot create a renderer: ") + SDL_GetError();
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
#ifndef __EMSCRIPTEN__
        fullscreen_ = o.fullscreen;
#endif
        SDL_RendererInfo info{};
        // Asked of the renderer itself, since SDL may settle on its software driver at the first
        // attempt too.
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    ~WindowBackend() override {
        // Destroying the renderer frees its textures, so the serial must be dead by then; the base
        // destructor would retire it too late. The renderer goes before the window it draws into.
        Retire();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    bool ok() const override { return renderer_ != nullptr; }
    const std::string& error() const override { return error_; }
    bool headless() const override { return false; }
    SDL_Renderer* renderer() const override { return renderer_; }
    SDL_Window* window() const override { return window_; }
    void OutputSize(int& w, int& h) const override {
        w = h = 0;
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    void Present() override {
        if (renderer_) SDL_RenderPresent(renderer_);
    }
#ifdef __EMSCRIPTEN__
    // The browser answers a request later, or refuses it, and leaves full screen on its own (Escape,
    // the back gesture): the state is always the page's.
    void SetFullscreen(bool on) override { browser::RequestFullscreen(on); }
    bool fullscreen() const override { return browser::IsFullscreen(); }
#else
    void SetFullscreen(bool on) override {
        if (!window_) return;
        // The flag changes only when SDL accepts the switch, so after a refusal it still matches
        // the window.
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
        else Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
    }
    bool fullscreen() const override { return fullscreen_; }
#endif
    // SDL's software renderer draws into the window's own surface (made anew on a resize), which
    // the frame can then be written into directly, as offscreen.
    SDL_Surface* target() const override { return software_ ? SDL_GetWindowSurface(window_) : nullptr; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
    bool fullscreen_ = false;
    bool software_ = false;
};

// SDL's software renderer drawing into a surface: no display, pixels always readable.
class OffscreenBackend : public RenderBackend {
public:
    explicit OffscreenBackend(const RenderOptions& o) {
        aspect_ = o.aspect;
        // Zero or negative sizes become 1, so there is at least one pixel to draw into.
        int w = o.width > 0 ? o.width : 1, h = o.height > 0 ? o.height : 1;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            error_ = std::string("cannot create the offscreen surface: ") + SDL_GetError();
            return;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error_ = std::string("cannot create the software renderer: ") + SDL_GetError();
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    ~OffscreenBackend() override {
        Retire();
        // The renderer draws into surface_, which therefore has to outlive it.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const override { return renderer_ != nullptr; }
    const std::string& error() const override { return error_; }
    bool headless() const override { return true; }
    SDL_Renderer* renderer() const override { return renderer_; }
    void OutputSize(int& w, int& h) const override {
        w = surface_ ? surface_->w : 0;
        h = surface_ ? surface_->h : 0;
    }
    // Nothing needs showing: the finished frame stays in surface_ for reading.
    void Present() override {}
    SDL_Surface* target() const override { return renderer_ ? surface_ : nullptr; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};
}  // namespace

RenderBackend::RenderBackend() : serial_(nextSerial++) { LiveSerials().insert(serial_); }
// Erasing a serial twice is harmless, so this can follow a derived destructor's own Retire. It
// also covers subclasses that never call it, like the stub in Display.
RenderBackend::~RenderBackend() { Retire(); }
void RenderBackend::Retire() { LiveSerials().erase(serial_); }
bool RenderBackend::Alive(unsigned serial) { return LiveSerials().count(serial) != 0; }

PixelRect RenderBackend::Viewport() const {
    int w = 0, h = 0;
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return {0, 0, 0, 0};
    if (aspect_ <= 0) return {0, 0, w, h};
    float windowAspect = static_cast<float>(w) / h;
    // A 2000 by 720 target at 16:9 gets a view 1280 wide starting at x = 360. The clamp keeps
    // rounding from pushing the view past the target.
    if (windowAspect > aspect_) {  // too wide: bars left and right
        int vw = static_cast<int>(h * aspect_ + 0.5f);
        if (vw > w) vw = w;
        return {(w - vw) / 2, 0, vw, h};
    }
    // Too tall, or an exact fit: 1280 by 800 at 16:9 gives a height of 720 with bars of 40 above
    // and below.
    int vh = static_cast<int>(w / aspect_ + 0.5f);
    if (vh > h) vh = h;
    return {0, (h - vh) / 2, w, vh};
}

SDL_Surface* RenderBackend::ReadPixels() const {
    SDL_Renderer* r = renderer();
    if (!r) return nullptr;
    int w = 0, h = 0;
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Whole target, whatever viewport is set.
    SDL_Rect saved;
    SDL_RenderGetViewport(r, &saved);
    SDL_RenderSetViewport(r, nullptr);
    int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    // Put back before rc is looked at, so a failed read leaves the caller's viewport as it was
    // too.
    SDL_RenderSetViewport(r, &saved);
    if (rc != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    // The caller owns the surface and frees it with SDL_FreeSurface.
    return s;
}

// Returns a backend even when its window could not be opened, so callers must check ok() and not
// just for null.
std::unique_ptr<RenderBackend> RenderBackend::CreateWindowed(const RenderOptions& options) {
    return std::make_unique<WindowBackend>(options);
}

std::unique_ptr<RenderBackend> RenderBackend::CreateOffscreen(const RenderOptions& options) {
    return std::make_unique<OffscreenBackend>(options);
}

}  // namespace engine
