#pragma once
// Stretches a background picture over the main camera's view when it starts, and again when the
// view's width changes (a resized window, a turned phone): each scale factor is the view's size
// over the picture's, plus a small margin. Later picture changes keep that scale (all background
// pictures share one size).
#include "platform/core/Component.h"

namespace game {

class ScaleBackground : public engine::Component {
public:
    void Start() override { Resize(); }
    void Update() override;
    void Resize();

private:
    float measuredWidth_ = 0;
    float delta = 0.1f;  // added to each factor, so no edge of the view shows through
};

}  // namespace game
