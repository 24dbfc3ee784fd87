#pragma once
// A screen rectangle relative to its parent's rectangle (or the canvas). Units are reference
// pixels of the canvas (1280 x 720 by default), y up, origin at the parent's bottom-left.
//   size   = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point = lerp(anchor box, pivot) + anchoredPosition
// The object's Transform localScale (x, y) scales the rectangle about its pivot.
// A piece that must sit elsewhere on a canvas turned upright (Canvas::turnInPortrait) carries a
// second placement for that case:
//   rect->Anchor({0.5f, 0.5f}).Position({-420, 0}).Upright({0.5f, 0}, {-200, 200});
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Helpers for building layouts in code.
    RectTransform& Anchor(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; return *this; }
    RectTransform& Anchor(Vector2 point) { return Anchor(point, point); }
    RectTransform& Stretch() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; return *this; }
    RectTransform& Pivot(Vector2 p) { pivot = p; return *this; }
    RectTransform& Position(Vector2 p) { anchoredPosition = p; return *this; }
    RectTransform& Size(Vector2 s) { sizeDelta = s; return *this; }
    // Upright, the same size and pivot at another anchor point and position.
    RectTransform& Upright(Vector2 anchor, Vector2 position) {
        upright = Placement{anchor, anchor, pivot, position, sizeDelta};
        return *this;
    }

    struct Placement {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    std::optional<Placement> upright;  // used instead of the fields above while the canvas is turned

    // The rectangle in canvas units (bottom-left origin of the canvas).
    Rect CanvasRect() const;
    // The rectangle in view pixels (bottom-left origin, y up): what the pointer hits.
    Rect ScreenRect() const;
    Vector2 size() const { Rect r = CanvasRect(); return {r.width, r.height}; }
    // The canvas above this object, or null.
    Canvas* canvas() const;
};

}  // namespace engine
