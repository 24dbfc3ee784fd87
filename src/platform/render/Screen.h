#pragma once
// Size in pixels of the game's screen (the whole window, or the offscreen surface), and of the
// picture of the world inside it. Before any display exists, and again with each new engine, it
// reads 1280 x 720: make the display after the engine.
//
// The picture is as wide as the screen and never narrower than kMinPictureAspect: on a landscape
// screen it is the whole screen, on a taller one (a phone upright) it sits at the top and the band
// below it is left to the UI (the touch buttons).
#include "platform/core/EngineLocal.h"

namespace engine {

class Screen {
public:
    static constexpr float kMinPictureAspect = 4.0f / 3.0f;

    static int width() { return size_.value.width; }
    static int height() { return size_.value.height; }
    static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.0f; }
    static void SetSize(int w, int h) {  // called by the display (and by headless runs given a size)
        size_.value = {w > 0 ? w : 1, h > 0 ? h : 1};
    }

    // The world's picture: from the screen's top-left corner, the screen's width.
    static int pictureHeight() { return PictureHeight(width(), height()); }
    static float pictureAspect() { return static_cast<float>(width()) / pictureHeight(); }
    static int PictureHeight(int w, int h) {
        int tallest = static_cast<int>(w / kMinPictureAspect + 0.5f);
        return tallest < h ? (tallest > 0 ? tallest : 1) : h;
    }

private:
    struct Size {
        int width, height;
    };
    static inline EngineLocal<Size> size_{Size{1280, 720}};
};

}  // namespace engine
