#pragma once
// Named axes (-1..1) and buttons read by the game, fed by the keyboard, game controllers, the
// on-screen touch controls, input scripts and code (tests). Reached with
// engine.GetSystem<VirtualInput>().
//
// Readings are taken once per frame, before Update, from everything that arrived since the
// previous frame, and stay the same for the whole frame. Fixed steps run before that point, so
// a FixedUpdate sees the readings of the previous frame.
//
// A button reads down in a frame in which a press arrived, up in a frame in which a release
// arrived, and held while it is pressed and in every press frame. Every press and release that
// arrives between two frames is kept, in order (GetButtonChanges), so neither a tap shorter than
// a frame (down, held and up in one frame) nor a quick re-press while held (up, then down) is
// lost.
//
// An axis fed by several sources takes the value of largest magnitude; two opposite values of
// equal size give 0 (so left + right = 0).
//
// The names, the key and controller bindings and the touch layout are the game's InputTable,
// installed before the engine is created. Keys bind by position (layout independent). The left
// stick and the d-pad drive the table's two stick axes; the stick pushed down past half way holds
// its stick-down button. Controllers can be plugged in at any time.
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/input/InputScript.h"
#include "platform/input/TouchControls.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class VirtualInput : public EngineSystem {
public:
    explicit VirtualInput(Engine& engine);
    ~VirtualInput() override;

    // Readings of this frame. Unknown names read 0 / false.
    float GetAxis(const std::string& name) const;
    bool GetButton(const std::string& name) const;      // held
    bool GetButtonDown(const std::string& name) const;  // pressed this frame
    bool GetButtonUp(const std::string& name) const;    // released this frame
    // This frame's presses (true) and releases (false) of the button, in the order they came.
    std::vector<bool> GetButtonChanges(const std::string& name) const;

    // Code and scripts as one more source; takes effect at the start of the next frame.
    // Unknown names are logged and ignored (returns false); axis values are clamped to -1..1.
    bool SetAxis(const std::string& name, float value);
    bool PressButton(const std::string& name);
    bool ReleaseButton(const std::string& name);

    // Starts SDL's game controller support (not in headless runs); controllers already
    // plugged in then arrive as "added" events. Returns false (and logs) if it is unavailable.
    bool EnableControllers();
    // Shows the touch buttons from the start when the device has a touch screen (windowed runs).
    void DetectTouchScreen();
    // SDL events: keys, controllers (added / removed / buttons / axes), fingers, focus loss.
    void HandleEvent(const SDL_Event& event);
    // The window lost the focus or the app went to the background: held keys and fingers are
    // released. The count lets the game pause when it happens.
    void LoseFocus();
    unsigned focusLosses() const { return focusLosses_; }

    TouchControls& touch() { return touch_; }
    const TouchControls& touch() const { return touch_; }

    // Stick values below this size read 0; above it they are rescaled to start from 0.
    float deadZone() const { return deadZone_; }
    void SetDeadZone(float deadZone);

    // The keys that hold a button, by name ("Space", "Left Shift"), and a new set of them in place
    // of the old (an unknown key name or button changes nothing and returns false).
    std::vector<std::string> ButtonKeys(const std::string& button) const;
    bool SetButtonKeys(const std::string& button, const std::vector<std::string>& keys);
    // The buttons and axes a key drives now, buttons first (empty for a free or unknown key).
    std::vector<std::string> KeyUses(const std::string& key) const;

    // Applies a script's events at the start of their frames (engine frame numbers).
    // A script with errors is refused (its errors are logged) and false is returned.
    bool PlayScript(const InputScript& script);
    bool playingScript() const { return scriptPos_ < script_.size(); }
    // Writes every change of a reading, with its frame, in the script format, so the run can be
    // replayed exactly. Returns false (and logs) if the file cannot be written.
    bool StartRecording(const std::string& path);
    // Ends the recording; false when any of it could not be written (a full disk, say).
    bool StopRecording();
    bool recording() const { return recordOut_.is_open(); }
    // Writes "FRAME ui NAME" for an on-screen button pressed in this frame.
    void RecordTap(const std::string& buttonName);

    unsigned long long frame() const { return frame_; }  // frame of the current readings
    int connectedControllers() const { return static_cast<int>(pads_.size()); }

    // Takes the readings of a new frame (called by the engine before Update).
    void BeforeUpdate() override;

private:

    struct Pad {
        _SDL_GameController* handle = nullptr;
        float stickX = 0, stickY = 0;  // raw, -1..1, y up
        bool dpadLeft = false, dpadRight = false, dpadUp = false, dpadDown = false;
        std::vector<bool> buttons;  // per button of the table
        bool stickDown = false;
    };
    // The table's bindings, resolved to device numbers and name indices.
    struct KeyButton {
        int scancode;
        int button;
    };
    struct KeyAxis {
        int scancode;
        int axis;
        float value;
    };
    struct PadButtonBinding {
        int padButton;
        int button;
    };

    // The controller's entry, made with a reading for every button of the table.
    Pad& PadFor(int32_t which);
    int AxisIndex(const std::string& name) const;  // in this module's names, -1 if not there
    int ButtonIndex(const std::string& name) const;

    struct ButtonEdge {
        int button;
        bool pressed;
    };

    void HandleSourceEvent(const SDL_Event& event);
    // Queues a press or release for every button whose combined sources changed.
    void NoteChanges();
    void KeyChanged(int scancode, bool down);
    void PadButton(int32_t which, int button, bool down);
    void PadAxis(int32_t which, int axis, int16_t value);
    void PadAdded(int deviceIndex);
    void PadRemoved(int32_t which);
    float ApplyDeadZone(float v) const;
    float SourceAxis(int axis) const;
    bool SourceHeld(int button) const;
    void ApplyScriptEvents();
    void Record();
    void ClearKeys();

    Engine& engine_;
    bool controllersStarted_ = false;
    std::vector<std::string> axisNames_, buttonNames_;
    std::vector<KeyButton> keyButtons_;
    std::vector<KeyAxis> keyAxes_;
    std::vector<PadButtonBinding> padButtons_;
    int stickX_ = -1, stickY_ = -1, stickDown_ = -1;
    unsigned focusLosses_ = 0;
    TouchControls touch_;
    float deadZone_ = 0.2f;

    std::set<int> keys_;  // held scancodes
    std::map<int32_t, Pad> pads_;
    std::vector<float> codeAxes_;
    std::vector<bool> codeButtons_;
    std::vector<bool> live_;  // pressed by some source right now
    std::vector<ButtonEdge> pending_;    // arrived since the last frame, in order

    // This frame's readings.
    unsigned long long frame_ = 0;
    std::vector<float> axes_;
    std::vector<bool> held_, down_, up_;
    std::vector<ButtonEdge> edges_;

    std::vector<InputEvent> script_;
    size_t scriptPos_ = 0;

    std::ofstream recordOut_;
    std::string recordPath_;
    bool recordFailed_ = false;
    std::vector<float> recordedAxes_;
};

}  // namespace engine
