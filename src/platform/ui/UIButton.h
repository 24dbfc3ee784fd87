#pragma once
// A pressable UI element. A press and release inside its rectangle (mouse or touch) is a click.
// Its tint multiplies the colour of the graphics on its object while highlighted or pressed.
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
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool isPressed() const { return pressCount_ > 0; }
    bool isHighlighted() const { return hovered_; }
    Color Tint() const;

    // Called by the event system.
    void PointerEnter() { hovered_ = true; }
    void PointerExit() { hovered_ = false; }
    void PointerDown();
    void PointerUp(bool inside);  // inside: released over this button -> click
    void OnDisable() override { pressCount_ = 0; hovered_ = false; }

private:
    int pressCount_ = 0;  // one per pointer holding it
    bool hovered_ = false;
};

}  // namespace engine
