#pragma once
// Where frames are drawn: an SDL window, or an offscreen software surface (no display needed).
// Both draw through an SDL_Renderer; the backend also knows the letterboxed game view.
#include <memory>
#include <string>

#include "platform/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace engine {

struct RenderOptions {
    std::string title = "Castle Run";
    int width = 1280, height = 720;  // window / surface size in pixels
    float aspect = 16.0f / 9.0f;     // the game's aspect; the view is letterboxed to it (0: fill)
    bool fullscreen = false;
    bool vsync = true;
};

class RenderBackend {
public:
    virtual ~RenderBackend();
    virtual bool ok() const = 0;
    virtual const std::string& error() const = 0;
    virtual bool headless() const = 0;
    virtual SDL_Renderer* renderer() const = 0;
    virtual void OutputSize(int& w, int& h) const = 0;  // pixels of the whole target
    virtual void Present() = 0;
    virtual void SetFullscreen(bool /*on*/) {}
    virtual bool fullscreen() const { return false; }
    virtual SDL_Window* window() const { return nullptr; }
    // The pixels a software renderer draws into (offscreen, or a window drawn in software); null
    // otherwise. Write to it only after SDL_RenderFlush.
    virtual SDL_Surface* target() const { return nullptr; }
    // Copies the current target (before presenting) into a new RGBA surface; null on failure.
    SDL_Surface* ReadPixels() const;

    // The letterboxed view inside the target, top-left origin.
    PixelRect Viewport() const;
    float aspect() const { return aspect_; }
    void SetAspect(float a) { aspect_ = a; }
    unsigned serial() const { return serial_; }  // tells textures which renderer they belong to
    const void* lastDrawnBy = nullptr;  // the engine Renderer that drew the last frame on the target

    static std::unique_ptr<RenderBackend> CreateWindowed(const RenderOptions& options);
    static std::unique_ptr<RenderBackend> CreateOffscreen(const RenderOptions& options);
    // Whether the renderer with this serial is still alive.
    static bool Alive(unsigned serial);

protected:
    RenderBackend();
    void Retire();  // call before the SDL renderer is destroyed
    float aspect_ = 16.0f / 9.0f;

private:
    unsigned serial_;
};

}  // namespace engine
