#pragma once
// Draws a scene into a display: the world through the main camera (tile layers, sprites and
// particles by sorting order, then creation order), then every canvas's UI on top.
#include "platform/core/Scene.h"
#include "platform/render/BackdropCache.h"
#include "platform/render/Display.h"
#include "platform/render/FrameKey.h"

namespace engine {

struct RenderStats {
    int sprites = 0, tiles = 0, particles = 0, uiElements = 0, drawCalls = 0;
    bool kept = false;  // nothing had changed: the last frame stayed on the target (counts are its)
};

class Renderer {
public:
    explicit Renderer(Display& display) : display_(display) {}
    void Render(Scene& scene);
    const RenderStats& stats() const { return stats_; }

    // With a software renderer, opaque, mirrored and stretched draws take shortcuts that give the
    // same pixels; off, everything goes through the renderer's own paths (tests compare the two).
    bool softwareShortcuts = true;
    // A frame that would come out as the last one (nothing in view or in the UI changed: a paused
    // level, a dialog left open) is not drawn again where the target keeps its pixels (a software
    // renderer's surface). Off, every frame is drawn (benchmarks of drawing).
    bool keepUnchangedFrames = true;

private:
    Display& display_;
    RenderStats stats_;
    BackdropCache backdrop_;  // the view as the frame's first stretched pictures left it
    DrawnArea uiCover_;       // what the UI paints over with solid colour this frame
    FrameKey key_, drawnKey_;  // this frame's, and the frame's on the target
    bool overlayDrawn_ = false;  // the display drew its frame-time overlay over the last frame
};

}  // namespace engine
