#pragma once
// Routes mouse and touch input to UI buttons. Attach it to the display once; pointer events are
// queued and handled at the start of the next frame (before Update), so button handlers run
// inside the frame, also while the game is paused (time scale 0).
//
//   engine.GetSystem<EventSystem>().Attach(display);   // the display must outlive the engine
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

    void BeforeUpdate() override { ProcessQueued(); }
    void BeforeSceneUnload() override;

private:
    enum class Kind { Down, Move, Up };
    struct PointerEvent {
        Kind kind;
        int id;
        Vector2 pos;
    };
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
};

}  // namespace engine
