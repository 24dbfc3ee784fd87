#include "platform/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/render/Display.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"

namespace engine {

namespace {
void CollectUI(GameObject& o, Canvas& root, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    if (Canvas* c = o.GetComponent<Canvas>(); c && c != &root) return;
    out.push_back(&o);
    for (Transform* child : o.transform().children()) CollectUI(child->gameObject(), root, out);
}

bool TakesPointer(const GameObject& o) {
    for (auto& comp : o.components()) {
        if (auto* g = dynamic_cast<UIGraphic*>(comp.get()); g && g->enabled() && g->raycastTarget) return true;
        if (auto* b = dynamic_cast<UIButton*>(comp.get()); b && b->enabled()) return true;
    }
    return false;
}
}  // namespace

EventSystem::~EventSystem() { Detach(); }

void EventSystem::Attach(Display& display) {
    Detach();
    display_ = &display;
    listenerId_ = display.AddEventListener([this](const SDL_Event& e) { HandleEvent(e); });
}

void EventSystem::Detach() {
    if (display_ && listenerId_) display_->RemoveEventListener(listenerId_);
    display_ = nullptr;
    listenerId_ = 0;
}

void EventSystem::HandleEvent(const SDL_Event& e) {
    if (!display_) return;
    Vector2 pos;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;  // fingers come below
            display_->WindowToView(static_cast<float>(e.button.x), static_cast<float>(e.button.y), pos);
            if (e.type == SDL_MOUSEBUTTONDOWN) PointerDown(kMousePointer, pos);
            else PointerUp(kMousePointer, pos);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            display_->WindowToView(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), pos);
            PointerMove(kMousePointer, pos);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int ww = 0, wh = 0;
            display_->WindowSize(ww, wh);
            display_->WindowToView(e.tfinger.x * ww, e.tfinger.y * wh, pos);
            int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
            if (e.type == SDL_FINGERDOWN) PointerDown(id, pos);
            else if (e.type == SDL_FINGERUP) PointerUp(id, pos);
            else PointerMove(id, pos);
            break;
        }
        default: break;
    }
}

GameObject* EventSystem::RaycastUI(Vector2 viewPos) const {
    std::vector<Canvas*> live = engine_.GetSystem<RenderWorld>().CanvasesInDrawOrder();
    // Topmost first: last canvas, last drawn object.
    for (auto ci = live.rbegin(); ci != live.rend(); ++ci) {
        std::vector<GameObject*> objects;
        CollectUI((*ci)->gameObject(), **ci, objects);
        for (auto oi = objects.rbegin(); oi != objects.rend(); ++oi) {
            GameObject* o = *oi;
            RectTransform* rt = o->GetComponent<RectTransform>();
            if (!rt || !TakesPointer(*o)) continue;
            if (rt->ScreenRect().Contains(viewPos)) return o;
        }
    }
    return nullptr;
}

UIButton* EventSystem::ButtonAt(Vector2 viewPos) const {
    for (GameObject* o = RaycastUI(viewPos); o; o = o->parent()) {
        if (auto* b = o->GetComponent<UIButton>(); b && b->isActiveAndEnabled()) return b;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void EventSystem::ProcessQueued() {
    std::vector<PointerEvent> events;
    events.swap(queue_);
    for (auto& e : events) {
        switch (e.kind) {
            case Kind::Down: {
                UIButton* b = ButtonAt(e.pos);
                pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [&](auto& p) { return p.id == e.id; }),
                                pointers_.end());
                pointers_.push_back({e.id, Ref<UIButton>(b)});
                if (b) b->PointerDown();
                break;
            }
            case Kind::Move: {
                if (e.id != kMousePointer) break;
                UIButton* b = ButtonAt(e.pos);
                if (hovered_.get() != b) {
                    if (UIButton* old = hovered_.get()) old->PointerExit();
                    hovered_ = Ref<UIButton>(b);
                    if (b) b->PointerEnter();
                }
                break;
            }
            case Kind::Up: {
                for (auto it = pointers_.begin(); it != pointers_.end(); ++it) {
                    if (it->id != e.id) continue;
                    Ref<UIButton> pressed = it->pressed;
                    pointers_.erase(it);
                    if (UIButton* b = pressed.get()) b->PointerUp(ButtonAt(e.pos) == b);
                    break;
                }
                break;
            }
        }
    }
}

void EventSystem::BeforeSceneUnload() {
    for (auto& p : pointers_)
        if (UIButton* b = p.pressed.get()) b->PointerUp(false);
    pointers_.clear();
    hovered_.reset();
    queue_.clear();
}

}  // namespace engine
