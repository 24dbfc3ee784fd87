#pragma once
// A picture cut from a texture: source rectangle in pixels, pivot and pixel density.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // x, y: top-left pixel in the texture
    constexpr bool operator==(const PixelRect&) const = default;
};

struct Sprite {
    std::shared_ptr<Texture> texture;
    PixelRect rect;
    Vector2 pivot{0.5f, 0.5f};  // fractions of the frame from its left and bottom edge
    float pixelsPerUnit = 32;
    std::string name;

    bool valid() const { return texture != nullptr && rect.w > 0 && rect.h > 0; }
    explicit operator bool() const { return valid(); }
    // Size in world units at scale 1.
    Vector2 size() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
    bool operator==(const Sprite& o) const { return texture == o.texture && rect == o.rect && pivot == o.pivot; }

    // The whole texture, pivot in the centre.
    static Sprite FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f}, float ppu = 32);
};

}  // namespace engine
