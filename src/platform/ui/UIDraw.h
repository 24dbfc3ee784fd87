#pragma once
// Internal to the UI and renderer: what a graphic needs to draw itself.
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

struct SDL_Renderer;

namespace engine {

class SoftwareTarget;

struct UIDrawContext {
    SDL_Renderer* renderer = nullptr;
    unsigned rendererSerial = 0;
    int viewWidth = 0, viewHeight = 0;  // pixels of the view (drawing is viewport-relative)
    float scale = 1;                    // view pixels per canvas unit
    int* drawCalls = nullptr;
    bool software = false;              // a software renderer: stretched copies are kept
    PixelRect view;                     // the view in target pixels
    int targetWidth = 0, targetHeight = 0;
    SoftwareTarget* direct = nullptr;   // an offscreen software target to write into, or null

    // A canvas rectangle -> view pixels, top-left origin, whole-pixel edges.
    void ToPixels(const Rect& canvasRect, float& x, float& y, float& w, float& h) const;
};

// Draws a region of a sprite into a canvas rectangle with a colour.
void DrawSpriteRegion(const UIDrawContext& ctx, const Sprite& sprite, PixelRect src, const Rect& canvasRect,
                      Color color);
void FillCanvasRect(const UIDrawContext& ctx, const Rect& canvasRect, Color color);

}  // namespace engine
