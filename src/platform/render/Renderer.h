#pragma once
// Draws a scene into a display: the world through the main camera (tile layers, sprites and
// particles by sorting order, then creation order), then every canvas's UI on top.
#include "platform/core/Scene.h"
#include "platform/render/BackdropCache.h"
#include "platform/render/Display.h"

namespace engine {

struct RenderStats {
    int sprites = 0, tiles = 0, particles = 0, uiElements = 0, drawCalls = 0;
};

class Renderer {
public:
    explicit Renderer(Display& display) : display_(display) {}
    void Render(Scene& scene);
    const RenderStats& stats() const { return stats_; }

    // With a software renderer, opaque, mirrored and stretched draws take shortcuts that give the
    // same pixels; off, everything goes through the renderer's own paths (tests compare the two).
    bool softwareShortcuts = true;

private:
    Display& display_;
    RenderStats stats_;
    BackdropCache backdrop_;  // the view as the frame's first stretched pictures left it
    DrawnArea uiCover_;       // what the UI paints over with solid colour this frame
};

}  // namespace engine
