/*
 * Counts the pointers holding a button, fires its callbacks on the first press and last release,
 * and picks its tint by priority.
 */
#include "platform/ui/UIButton.h"

namespace engine {

Color UIButton::Tint() const {
    if (!interactable) return disabledColor;
    if (pressCount_ > 0) return pressedColor;
    if (focused_) return focusedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

void UIButton::PointerDown() {
    if (!interactable) return;
    ++pressCount_;
    if (pressCount_ == 1 && onPointerDown) onPointerDown();
}

void UIButton::PointerUp(bool inside) {
    // A release whose press was ignored or cleared by OnDisable ends here, without a click.
    if (pressCount_ <= 0) return;
    --pressCount_;
    if (pressCount_ == 0 && onPointerUp) onPointerUp();
    if (inside && interactable && isActiveAndEnabled() && onClick) onClick();
}

}  // namespace engine
