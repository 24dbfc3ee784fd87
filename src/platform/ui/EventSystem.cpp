/*
 * Turns SDL input into presses, hover and focus on UI buttons, in two stages. HandleEvent only
 * converts and queues; ProcessQueued later answers a pending key capture, repairs a lost focus and
 * replays the queue in order. Pointer and key paths meet in ButtonAt, which finds the button a
 * point belongs to: a key may press only a button that a pointer at its centre would hit. Buttons
 * remembered between frames are held through Ref and fetched again before use, since handlers may
 * remove them.
 */
#include "platform/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/KeyNames.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Display.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"

namespace engine {

namespace {
// Lists a canvas's objects parent before children. An inactive or destroyed object drops its whole
// subtree, and a nested canvas is left out because it is walked as a root of its own.
void CollectUI(GameObject& o, Canvas& root, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    if (Canvas* c = o.GetComponent<Canvas>(); c && c != &root) return;
    out.push_back(&o);
    for (Transform* child : o.transform().children()) CollectUI(child->gameObject(), root, out);
}

// Buttons are only ever asked for here once they are known to have a rectangle.
Vector2 Centre(const UIButton* b) { return b->gameObject().GetComponent<RectTransform>()->ScreenRect().center(); }

bool TakesPointer(const GameObject& o) {
    for (auto& comp : o.components()) {
        if (auto* g = dynamic_cast<UIGraphic*>(comp.get()); g && g->enabled() && g->raycastTarget) return true;
        if (auto* b = dynamic_cast<UIButton*>(comp.get()); b && b->enabled()) return true;
    }
    return false;
}
}  // namespace

// The listener captures this, so it has to be removed before the object goes.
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
    auto key = [this](Key k) { queue_.push_back({Kind::Key, 0, {}, k}); };
    switch (e.type) {
        case SDL_KEYDOWN:
            // While a capture waits, a key press is only noted for ProcessQueued and moves no
            // focus. Repeats are dropped, so an Enter still held from pressing a button does not
            // answer the request that button made.
            if (capture_) {
                if (!e.key.repeat) OfferKey(KeyName(e.key.keysym.scancode));
                break;
            }
            switch (e.key.keysym.sym) {
                case SDLK_LEFT: key(Key::Left); break;
                case SDLK_RIGHT: key(Key::Right); break;
                case SDLK_UP: key(Key::Up); break;
                case SDLK_DOWN: key(Key::Down); break;
                case SDLK_TAB: key(Key::Next); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if (!e.key.repeat) key(Key::Confirm);
                    break;
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    if (!e.key.repeat) key(Key::Back);
                    break;
                default: break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(Key::Left); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(Key::Right); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: key(Key::Up); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(Key::Down); break;
                case SDL_CONTROLLER_BUTTON_A: key(Key::Confirm); break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK: key(Key::Back); break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also report touches as mouse events marked SDL_TOUCH_MOUSEID; letting them
            // through would press twice for one finger.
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
            // The mask leaves 30 bits, so a finger id is never negative and cannot equal
            // kMousePointer (-1).
            int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
            if (e.type == SDL_FINGERDOWN) PointerDown(id, pos);
            else if (e.type == SDL_FINGERUP) PointerUp(id, pos);
            else PointerMove(id, pos);
            break;
        }
        default: break;
    }
}

// Walks backwards, so the first hit is the one drawn last. An object without a RectTransform is
// passed over, but its children can still be hit.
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

// Climbs from the hit object to the nearest active button, so a press on a label goes to the
// button that holds it. A hit with no button above it gives null and looks no further down, which
// keeps buttons under a mask out of reach.
UIButton* EventSystem::ButtonAt(Vector2 viewPos) const {
    for (GameObject* o = RaycastUI(viewPos); o; o = o->parent()) {
        if (auto* b = o->GetComponent<UIButton>(); b && b->isActiveAndEnabled()) return b;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void EventSystem::ProcessQueued() {
    frame_ = engine_.time().frameCount();
    if (capture_ && !capturedKeys_.empty()) {
        // The request is taken out before the call, so onKey may ask for another key at once. Of
        // several keys since the last frame the first wins; the rest are cleared below.
        auto onKey = std::move(capture_);
        capture_ = nullptr;
        std::string key = capturedKeys_.front();
        onKey(key);
    }
    capturedKeys_.clear();
    std::vector<PointerEvent> events;
    // Swapped out so that input queued by a handler waits for the next call.
    events.swap(queue_);
    // A focused button that went away (its dialog closed) passes the focus on while keys are in use.
    if (focused_ && !focused()) {
        // Done ahead of the queue, so that a Confirm in this batch meets a button that can be
        // pressed.
        if (UIButton* old = focused_.get()) old->SetFocused(false);
        focused_.reset();
        if (keyboardMode_) MoveFocus(Move::Next);
    }
    for (auto& e : events) {
        switch (e.kind) {
            case Kind::Key: HandleKey(e.key); break;
            case Kind::Down: {
                keyboardMode_ = false;
                UIButton* b = ButtonAt(e.pos);
                pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [&](auto& p) { return p.id == e.id; }),
                                pointers_.end());
                pointers_.push_back({e.id, Ref<UIButton>(b)});
                if (b) b->PointerDown();
                break;
            }
            case Kind::Move: {
                // Fingers do not hover, and a held pointer keeps the button it went down on.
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
                    // Copied and erased before PointerUp runs the handler: erase ends the
                    // iterator, and a handler that unloads the scene must not find this pointer
                    // still held and release it again.
                    Ref<UIButton> pressed = it->pressed;
                    pointers_.erase(it);
                    if (UIButton* b = pressed.get()) {
                        bool inside = ButtonAt(e.pos) == b;
                        // Recorded first, since the click may disable the button and Record skips
                        // inactive ones.
                        if (inside) Record(*b);
                        b->PointerUp(inside);
                    }
                    break;
                }
                break;
            }
        }
    }
}

void EventSystem::HandleKey(Key key) {
    keyboardMode_ = true;
    switch (key) {
        case Key::Left: MoveFocus(Move::Left); break;
        case Key::Right: MoveFocus(Move::Right); break;
        case Key::Up: MoveFocus(Move::Up); break;
        case Key::Down: MoveFocus(Move::Down); break;
        case Key::Next: MoveFocus(Move::Next); break;
        case Key::Confirm: Confirm(); break;
        case Key::Back: Back(); break;
    }
}

// Only the centre is tested: a half covered button counts while its centre is free, and not once
// the centre is covered, even if an edge still shows.
bool EventSystem::Reachable(UIButton& b) const {
    if (!b.isActiveAndEnabled() || !b.interactable || b.gameObject().isDestroyed()) return false;
    if (!b.gameObject().GetComponent<RectTransform>()) return false;
    return ButtonAt(Centre(&b)) == &b;
}

std::vector<UIButton*> EventSystem::PressableButtons() const {
    std::vector<UIButton*> out;
    for (Canvas* canvas : engine_.GetSystem<RenderWorld>().CanvasesInDrawOrder()) {
        std::vector<GameObject*> objects;
        CollectUI(canvas->gameObject(), *canvas, objects);
        for (GameObject* o : objects)
            if (UIButton* b = o->GetComponent<UIButton>(); b && Reachable(*b)) out.push_back(b);
    }
    // Rows from the top (centres within 8 px count as one row), then left to right.
    std::stable_sort(out.begin(), out.end(), [&](UIButton* a, UIButton* b) {
        Vector2 ca = Centre(a), cb = Centre(b);
        if (std::fabs(ca.y - cb.y) > 8) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

UIButton* EventSystem::focused() const {
    UIButton* b = focused_.get();
    return b && Reachable(*b) ? b : nullptr;
}

void EventSystem::MoveFocus(Move move) {
    std::vector<UIButton*> buttons = PressableButtons();
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](UIButton* b) { return !b->keyFocus; }),
                  buttons.end());
    if (buttons.empty()) return;
    UIButton* current = focused();
    UIButton* next = nullptr;
    if (!current) {
        next = buttons.front();
    } else if (move == Move::Next) {
        auto it = std::find(buttons.begin(), buttons.end(), current);
        // Screen order, wrapping from the last button to the first. A current button missing from
        // the list, its keyFocus turned off since, also leads to the first.
        next = (it == buttons.end() || it + 1 == buttons.end()) ? buttons.front() : *(it + 1);
    } else {
        Vector2 from = Centre(current);
        Vector2 dir = move == Move::Left ? Vector2{-1, 0} : move == Move::Right ? Vector2{1, 0}
                      : move == Move::Up ? Vector2{0, 1} : Vector2{0, -1};
        float best = 0;
        for (UIButton* b : buttons) {
            if (b == current) continue;
            Vector2 c = Centre(b);
            // along is the distance in the wanted direction, across the distance off that line.
            // Going right from (100, 100), a button at (200, 100) scores 100 + 2 * 0 = 100 and one
            // at (160, 140) scores 60 + 2 * 40 = 140, so the straight one wins. Buttons behind or
            // level are out.
            float along = (c.x - from.x) * dir.x + (c.y - from.y) * dir.y;
            if (along <= 1) continue;
            float across = std::fabs((c.x - from.x) * dir.y - (c.y - from.y) * dir.x);
            float score = along + 2 * across;  // the nearest button most nearly in that direction
            if (!next || score < best) next = b, best = score;
        }
        if (!next) return;
    }
    if (current && current != next) current->SetFocused(false);
    // focused_ may still hold a button that focused() rejected; it has to lose its mark too.
    if (UIButton* old = focused_.get(); old && old != next) old->SetFocused(false);
    focused_ = Ref<UIButton>(next);
    next->SetFocused(true);
}

bool EventSystem::Confirm() {
    UIButton* b = focused();
    if (!b) {
        MoveFocus(Move::Next);  // the first press of the key shows where the focus is
        return false;
    }
    // Set before Press so that keyUsedThisFrame() is already true inside the handler.
    keyUsedFrame_ = frame_;
    Press(*b);
    return true;
}

// Presses the first cancel button in screen order and stops at once, because its handler may close
// the dialog and leave the rest of the list stale.
bool EventSystem::Back() {
    for (UIButton* b : PressableButtons())
        if (b->cancel) {
            keyUsedFrame_ = frame_;
            Press(*b);
            return true;
        }
    return false;
}

// Uses the same test as the keys, so a covered button fails; among equal names the first in screen
// order is pressed.
bool EventSystem::TapButton(const std::string& objectName) {
    std::vector<UIButton*> buttons = PressableButtons();
    for (UIButton* b : buttons)
        if (b->gameObject().name == objectName) {
            Press(*b);
            return true;
        }
    std::string names;
    for (UIButton* b : buttons) names += (names.empty() ? "" : ", ") + b->gameObject().name;
    Log::Warning("ui: no button \"" + objectName + "\" can be pressed now (on screen: " +
                 (names.empty() ? "none" : names) + ")");
    return false;
}

void EventSystem::Press(UIButton& b) {
    Record(b);
    b.Click();
}

// A recording of the run replays presses by the button's name.
void EventSystem::Record(const UIButton& b) {
    if (!b.interactable || !b.isActiveAndEnabled()) return;
    if (VirtualInput* input = engine_.FindSystem<VirtualInput>()) input->RecordTap(b.gameObject().name);
}

// Held buttons are released as if let go outside, so they get their up call but no click; then
// pointers, hover and waiting input are forgotten.
void EventSystem::BeforeSceneUnload() {
    for (auto& p : pointers_)
        if (UIButton* b = p.pressed.get()) b->PointerUp(false);
    pointers_.clear();
    hovered_.reset();
    queue_.clear();
}

}  // namespace engine
