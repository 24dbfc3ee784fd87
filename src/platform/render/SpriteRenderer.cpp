/*
 * Takes a draw serial and then registers the component with the render world when it awakes, and
 * works out the world rectangle its sprite covers.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"

namespace engine {

void SpriteRenderer::Awake() {
    serial_ = NextDrawSerial();
    scene().engine().GetSystem<RenderWorld>().AddDrawable(this);
}

Rect SpriteRenderer::Bounds() const {
    Vector3 p = transform().position();
    if (!sprite.valid()) return {p.x, p.y, 0, 0};
    Vector3 s = transform().lossyScale();
    Vector2 size = sprite.size();
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    // A flip and a negative scale on the same axis cancel out. When just one of them mirrors the
    // picture, the pivot fraction is mirrored as well: pivot 0.25 counts as 0.75, so a sprite 4
    // units wide spans -3 to 1 around its position.
    bool fx = flipX != (s.x < 0), fy = flipY != (s.y < 0);
    float px = fx ? 1 - sprite.pivot.x : sprite.pivot.x, py = fy ? 1 - sprite.pivot.y : sprite.pivot.y;
    // Corners relative to the pivot, then rotated about it.
    float x0 = -px * w, x1 = (1 - px) * w, y0 = -py * h, y1 = (1 - py) * h;
    float rot = transform().rotation();
    if (rot == 0) return {p.x + x0, p.y + y0, w, h};
    float r = rot * mathf::Deg2Rad, c = std::cos(r), sn = std::sin(r);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (float cx : {x0, x1})
        for (float cy : {y0, y1}) {
            float rx = cx * c - cy * sn, ry = cx * sn + cy * c;
            minX = std::min(minX, rx);
            maxX = std::max(maxX, rx);
            minY = std::min(minY, ry);
            maxY = std::max(maxY, ry);
        }
    return {p.x + minX, p.y + minY, maxX - minX, maxY - minY};
}

}  // namespace engine
