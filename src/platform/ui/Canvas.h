#pragma once
// Root of a UI hierarchy. Scales its reference resolution to the view like a canvas scaler in
// "expand" mode: scale = min(viewW / refW, viewH / refH), so the whole reference area always fits.
// Its children (with RectTransforms) are drawn in hierarchy order above the world.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Canvas : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    // On a screen taller than wide the reference is taken turned (720 x 1280 for the default), so a
    // layout that fits that narrower area keeps its size on a phone held upright.
    bool turnInPortrait = false;
    int sortingOrder = 0;  // canvases draw in ascending order, ties in creation order

    // True while the reference is taken turned (turnInPortrait on a screen taller than wide).
    bool turned() const;
    float ScaleFactor() const;  // view pixels per canvas unit
    Vector2 size() const;       // the canvas in canvas units (view size / scale)
    uint64_t drawSerial() const { return serial_; }
    void Awake() override;

private:
    uint64_t serial_ = 0;
};

}  // namespace engine
