/*
 * Fits the picture once at the start, then compares the view's width each frame with the last one
 * measured and rescales when they differ.
 */
#include "ui/ScaleBackground.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

void ScaleBackground::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (camera && camera->viewWidth() != measuredWidth_) Resize();
}

void ScaleBackground::Resize() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    engine::Camera* camera = engine::Camera::main();
    // Leaves measuredWidth_ as it was, so Update can try again on a later frame.
    if (!renderer || !camera) return;
    measuredWidth_ = camera->viewWidth();
    transform().SetLocalScale({1, 1, 1});
    engine::Vector2 size = renderer->sprite.size();
    if (size.x <= 0 || size.y <= 0) return;  // no picture to measure
    float viewHeight = camera->viewHeight();
    float viewWidth = camera->viewWidth();
    // A view 20 wide over a picture 10 wide gives 20 / 10 + 0.1 = 2.1.
    transform().SetLocalScale({viewWidth / size.x + delta, viewHeight / size.y + delta, 1});
}

}  // namespace game
