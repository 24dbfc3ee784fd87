/*
 * Fits the canvas to the view: size() divides the view by ScaleFactor(), which swaps the reference
 * sides while turned() holds.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

namespace engine {

void Canvas::Awake() {
    serial_ = NextDrawSerial();
    scene().engine().GetSystem<RenderWorld>().AddCanvas(this);
}

bool Canvas::turned() const {
    return turnInPortrait && Screen::height() > Screen::width() && referenceResolution.x > referenceResolution.y;
}

float Canvas::ScaleFactor() const {
    // A side below 1 counts as 1, so neither division meets zero.
    float rw = referenceResolution.x > 1 ? referenceResolution.x : 1;
    float rh = referenceResolution.y > 1 ? referenceResolution.y : 1;
    if (turned()) std::swap(rw, rh);
    float s = std::min(Screen::width() / rw, Screen::height() / rh);
    // The floor keeps the divisions in size() finite on an empty view.
    return s > 1e-4f ? s : 1e-4f;
}

Vector2 Canvas::size() const {
    float s = ScaleFactor();
    return {Screen::width() / s, Screen::height() / s};
}

}  // namespace engine
