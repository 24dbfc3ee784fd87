#pragma once
// Orthographic 2D camera: shows orthographicSize world units above and below its position.
// Screen points are pixels of the world's picture (Screen::pictureHeight) with the origin at its
// bottom-left, y up.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The first active camera of the running engine's scene, or null.
    static Camera* main();

    float aspect() const;     // the picture's width / height
    float viewHeight() const { return 2 * orthographicSize; }
    float viewWidth() const { return viewHeight() * aspect(); }
    Rect ViewRect() const;    // the world rectangle in view
    Vector2 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector2 screen) const;
    float PixelsPerUnit() const;  // screen pixels per world unit

    void Awake() override;
};

}  // namespace engine
