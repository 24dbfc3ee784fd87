#pragma once
// Size in pixels of the game's view (the letterboxed part of the window). Before any display
// exists, and again with each new engine, it reads 1280 x 720: make the display after the engine.
#include "platform/core/EngineLocal.h"

namespace engine {

class Screen {
public:
    static int width() { return size_.value.width; }
    static int height() { return size_.value.height; }
    static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.0f; }
    static void SetSize(int w, int h) {  // called by the display
        size_.value = {w > 0 ? w : 1, h > 0 ? h : 1};
    }

private:
    struct Size {
        int width, height;
    };
    static inline EngineLocal<Size> size_{Size{1280, 720}};
};

}  // namespace engine
