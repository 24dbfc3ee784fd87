#pragma once
// Draws a sprite at its object's position, rotation and scale. A negative scale mirrors it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(Sprite s) : sprite(std::move(s)) {}

    Sprite sprite;
    Color color = Color::White();  // material colour: multiplies the sprite, alpha fades it
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    // World rectangle the sprite covers (axis-aligned, includes rotation and scale). Empty at
    // the object's position when there is no sprite.
    Rect Bounds() const;
    uint64_t drawSerial() const { return serial_; }

    void Awake() override;

private:
    uint64_t serial_ = 0;
};

}  // namespace engine
