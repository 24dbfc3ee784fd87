#pragma once
// A pressable UI element. A press and release inside its rectangle (mouse or touch) is a click;
// so is the confirm key while it has the keyboard focus. Its tint multiplies the colour of the
// graphics on its object while highlighted, focused or pressed.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class UIButton : public Component {
public:
    std::function<void()> onClick;
    std::function<void()> onPointerDown;  // held-button controls (touch pads)
    std::function<void()> onPointerUp;
    bool interactable = true;
    bool cancel = false;  // the back key clicks it (the dialog's way out)
    // Whether the arrow keys and the d-pad can give it the focus. Off for a button that has its
    // own key and stands beside play driven by the same keys (the HUD's pause button): else
    // walking would focus it and the next jump on the pad's A would press it.
    bool keyFocus = true;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Color focusedColor{1, 0.9f, 0.45f, 1};

    bool isPressed() const { return pressCount_ > 0; }
    bool isHighlighted() const { return hovered_; }
    bool isFocused() const { return focused_; }
    Color Tint() const;

    // Called by the event system.
    void PointerEnter() { hovered_ = true; }
    void PointerExit() { hovered_ = false; }
    void PointerDown();
    void PointerUp(bool inside);  // inside: released over this button -> click
    void SetFocused(bool focused) { focused_ = focused; }
    // A press and release inside, as a tap or the confirm key makes.
    void Click() {
        PointerDown();
        PointerUp(true);
    }
    void OnDisable() override { pressCount_ = 0; hovered_ = false; focused_ = false; }

private:
    int pressCount_ = 0;  // one per pointer holding it
    bool hovered_ = false;
    bool focused_ = false;
};

}  // namespace engine
