#pragma once
// Routes mouse, touch, keyboard and gamepad input to UI buttons. Attach it to the display once;
// events are queued and handled at the start of the next frame (before Update), so button
// handlers run inside the frame, also while the game is paused (time scale 0).
//
// Keys: the arrows, Tab and the d-pad move the focus between the buttons that can be pressed now
// (a button under a dialog's mask cannot); Enter and the pad's A press the focused one; Escape,
// Backspace, the phone's back key and the pad's B press the open dialog's cancel button.
//
//   engine.GetSystem<EventSystem>().Attach(display);   // the display must outlive the engine
//   engine.GetSystem<EventSystem>().TapButton("Resume");  // scripts: as a finger would
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

union SDL_Event;

namespace engine {

class Display;
class GameObject;
class UIButton;

class EventSystem : public EngineSystem {
public:
    static constexpr int kMousePointer = -1;

    explicit EventSystem(Engine& engine) : engine_(engine) {}
    ~EventSystem() override;

    void Attach(Display& display);
    void Detach();
    // Mouse button / motion and finger events from the display (window coordinates).
    void HandleEvent(const SDL_Event& event);

    // Pointer input in view pixels (bottom-left origin, y up); queued until the next frame.
    void PointerDown(int pointerId, Vector2 viewPos) { queue_.push_back({Kind::Down, pointerId, viewPos}); }
    void PointerMove(int pointerId, Vector2 viewPos) { queue_.push_back({Kind::Move, pointerId, viewPos}); }
    void PointerUp(int pointerId, Vector2 viewPos) { queue_.push_back({Kind::Up, pointerId, viewPos}); }
    void ProcessQueued();  // what BeforeUpdate does

    // The topmost active UI object under the point that takes pointer presses, or null.
    GameObject* RaycastUI(Vector2 viewPos) const;
    bool IsPointerOverUI(Vector2 viewPos) const { return RaycastUI(viewPos) != nullptr; }
    // The button a press at that point would go to, or null.
    UIButton* ButtonAt(Vector2 viewPos) const;

    // Buttons a player can press now: active, interactable and not covered by anything that
    // takes presses. In screen order, top row first, left to right.
    std::vector<UIButton*> PressableButtons() const;
    // Presses and releases the pressable button whose object has this name; false (and a log
    // line) when there is none.
    bool TapButton(const std::string& objectName);

    // Keyboard and gamepad navigation (what the keys do; also for tests).
    enum class Move { Left, Right, Up, Down, Next };
    void MoveFocus(Move move);
    bool Confirm();  // presses the focused button; false without one
    bool Back();     // presses the pressable cancel button; false without one
    UIButton* focused() const;
    // The next key pressed goes to `onKey` by name ("Space", "Left Shift", "Comma"; empty for a key
    // with no name) instead of moving the focus (for rebinding keys); the call arrives at the start
    // of the next frame. CancelCapture forgets the request.
    void CaptureNextKey(std::function<void(const std::string&)> onKey) { capture_ = std::move(onKey); }
    bool capturingKey() const { return static_cast<bool>(capture_); }
    void CancelCapture() { capture_ = nullptr; }
    void OfferKey(const std::string& keyName) { capturedKeys_.push_back(keyName); }
    // A confirm or back key was used on a button in this frame (the game then ignores the same
    // key as its own pause key).
    bool keyUsedThisFrame() const { return keyUsedFrame_ == frame_ && frame_ != 0; }

    void BeforeUpdate() override { ProcessQueued(); }
    void BeforeSceneUnload() override;

private:
    enum class Kind { Down, Move, Up, Key };
    enum class Key { Left, Right, Up, Down, Next, Confirm, Back };
    struct PointerEvent {
        Kind kind;
        int id;
        Vector2 pos;
        Key key = Key::Confirm;
    };
    void HandleKey(Key key);
    bool Reachable(UIButton& button) const;
    void Record(const UIButton& button);
    void Press(UIButton& button);  // recorded, then clicked
    struct Pointer {
        int id;
        Ref<UIButton> pressed;
    };
    Engine& engine_;
    Display* display_ = nullptr;
    int listenerId_ = 0;
    std::vector<PointerEvent> queue_;
    std::vector<Pointer> pointers_;
    Ref<UIButton> hovered_;
    Ref<UIButton> focused_;
    bool keyboardMode_ = false;
    std::function<void(const std::string&)> capture_;
    std::vector<std::string> capturedKeys_;  // the last input was a key: the focus follows dialogs
    unsigned long long frame_ = 0, keyUsedFrame_ = 0;
};

}  // namespace engine
