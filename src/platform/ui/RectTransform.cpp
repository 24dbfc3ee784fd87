/*
 * Computes a UI object's rectangle from its parent's, climbing until it meets a canvas or a parent
 * without a RectTransform, where the whole canvas becomes the parent area.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Rect RectTransform::CanvasRect() const {
    Rect parent{0, 0, 0, 0};
    GameObject* p = gameObject().parent();
    RectTransform* prt = p ? p->GetComponent<RectTransform>() : nullptr;
    Canvas* own = gameObject().GetComponent<Canvas>();
    if (own) {
        Vector2 s = own->size();
        return {0, 0, s.x, s.y};  // a canvas covers the whole view
    }
    if (prt) {
        parent = prt->CanvasRect();
    } else if (Canvas* c = canvas()) {
        Vector2 s = c->size();
        parent = {0, 0, s.x, s.y};
    }
    // The canvas is looked up only when an upright placement is set, which replaces all five
    // fields together.
    Canvas* turned = upright ? canvas() : nullptr;
    const Placement at = turned && turned->turned() ? *upright
                                                   : Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    float ax0 = parent.x + at.anchorMin.x * parent.width, ay0 = parent.y + at.anchorMin.y * parent.height;
    float ax1 = parent.x + at.anchorMax.x * parent.width, ay1 = parent.y + at.anchorMax.y * parent.height;
    Vector3 scale = transform().localScale();
    float w = (ax1 - ax0 + at.sizeDelta.x) * scale.x, h = (ay1 - ay0 + at.sizeDelta.y) * scale.y;
    // With a 1280 x 720 parent, anchors and pivot at 0.5 and size 100 x 100, the pivot lands at
    // (640, 360) and the corner at (590, 310).
    float px = ax0 + (ax1 - ax0) * at.pivot.x + at.anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * at.pivot.y + at.anchoredPosition.y;
    Rect r{px - at.pivot.x * w, py - at.pivot.y * h, w, h};
    // A negative scale or size turns the rectangle over; the same area is kept with positive
    // sides.
    if (r.width < 0) { r.x += r.width; r.width = -r.width; }
    if (r.height < 0) { r.y += r.height; r.height = -r.height; }
    return r;
}

Rect RectTransform::ScreenRect() const {
    Canvas* c = canvas();
    float s = c ? c->ScaleFactor() : 1.0f;
    Rect r = CanvasRect();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace engine
