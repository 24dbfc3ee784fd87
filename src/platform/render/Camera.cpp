/*
 * Converts between world units and pixels of the picture. The camera's position lands at the
 * picture's centre and one scale, PixelsPerUnit, serves both axes, so WorldToScreen and
 * ScreenToWorld undo each other except for z, which comes back as 0.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

namespace engine {

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().GetSystem<RenderWorld>().MainCamera();
}

void Camera::Awake() { scene().engine().GetSystem<RenderWorld>().AddCamera(this); }

float Camera::aspect() const { return Screen::pictureAspect(); }

float Camera::PixelsPerUnit() const {
    // A zero or negative size is raised to 0.0001 so the division below stays finite. Size 5 with
    // a picture 720 high gives 72 pixels per unit.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return Screen::pictureHeight() / (2 * size);
}

Rect Camera::ViewRect() const {
    Vector3 p = transform().position();
    float w = viewWidth(), h = viewHeight();
    return {p.x - w / 2, p.y - h / 2, w, h};
}

Vector2 Camera::WorldToScreen(Vector3 world) const {
    Vector3 p = transform().position();
    float ppu = PixelsPerUnit();
    return {(world.x - p.x) * ppu + Screen::width() / 2.0f, (world.y - p.y) * ppu + Screen::pictureHeight() / 2.0f};
}

Vector3 Camera::ScreenToWorld(Vector2 screen) const {
    Vector3 p = transform().position();
    float ppu = PixelsPerUnit();
    return {(screen.x - Screen::width() / 2.0f) / ppu + p.x, (screen.y - Screen::pictureHeight() / 2.0f) / ppu + p.y, 0};
}

}  // namespace engine
