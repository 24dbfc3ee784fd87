#pragma once
// Size in pixels of the game's view (the letterboxed part of the window). Before any display
// exists it reads 1280 x 720.
namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float aspect() { return height_ > 0 ? static_cast<float>(width_) / height_ : 1.0f; }
    static void SetSize(int w, int h) {  // called by the display
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

}  // namespace engine
