/*
 * Keeps registration lists of drawables, cameras and canvases, whose references read as null once
 * a component is gone. Add appends and sometimes sweeps all three lists; each getter compacts its
 * own list through Live and returns raw pointers. The main camera and canvas order are worked out
 * afresh from those on every call.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace engine {

uint64_t NextDrawSerial() {
    static uint64_t next = 1;
    return next++;
}

namespace {
// Compacts in place, keeping registration order, which decides MainCamera. The cast is unchecked,
// so each list must hold only T.
template <class T> std::vector<T*> Live(std::vector<Ref<Component>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    size_t keep = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c) continue;
        list[keep++] = list[i];
        out.push_back(static_cast<T*>(c));
    }
    list.resize(keep);
    return out;
}
}  // namespace

void RenderWorld::Add(std::vector<Ref<Component>>& list, Component* c) {
    if (pruneOnAdd_ || Registered() >= pruneAt_) {
        pruneOnAdd_ = false;
        for (auto* l : {&drawables_, &cameras_, &canvases_})
            l->erase(std::remove_if(l->begin(), l->end(), [](const Ref<Component>& r) { return !r.get(); }), l->end());
        // The threshold counts all three lists together: 50 survivors set it to 100, 20 leave it
        // at 64.
        pruneAt_ = std::max(kFirstPrune, 2 * Registered());
    }
    list.emplace_back(c);
}

void RenderWorld::AddCamera(Camera* c) { Add(cameras_, c); }
void RenderWorld::AddCanvas(Canvas* c) { Add(canvases_, c); }
std::vector<Component*> RenderWorld::Drawables() { return Live<Component>(drawables_); }
std::vector<Camera*> RenderWorld::Cameras() { return Live<Camera>(cameras_); }
std::vector<Canvas*> RenderWorld::Canvases() { return Live<Canvas>(canvases_); }

std::vector<Canvas*> RenderWorld::CanvasesInDrawOrder() {
    std::vector<Canvas*> drawn;
    // Live drops only null references, so destroyed or disabled canvases are filtered here.
    for (Canvas* c : Canvases())
        if (!c->gameObject().isDestroyed() && c->isActiveAndEnabled()) drawn.push_back(c);
    std::stable_sort(drawn.begin(), drawn.end(), [](Canvas* a, Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->drawSerial() < b->drawSerial();
    });
    return drawn;
}

Camera* RenderWorld::MainCamera() {
    for (Camera* c : Cameras())
        if (!c->gameObject().isDestroyed() && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void RenderWorld::EndOfFrame() {
    // Without a main camera the awake area is not updated.
    if (Camera* camera = MainCamera()) engine_.scene().SetAwakeArea(camera->ViewRect());
}

}  // namespace engine
