/*
 * Makes a sprite that spans a whole texture; without a texture it stays invalid, and a density not
 * above zero becomes 32.
 */
#include "platform/render/Sprite.h"

namespace engine {

Sprite Sprite::FromTexture(std::shared_ptr<Texture> texture, Vector2 pivot, float ppu) {
    Sprite s;
    if (texture) {
        s.rect = {0, 0, texture->width(), texture->height()};
        s.name = texture->name();
    }
    s.texture = std::move(texture);
    s.pivot = pivot;
    s.pixelsPerUnit = ppu > 0 ? ppu : 32;
    return s;
}

}  // namespace engine
