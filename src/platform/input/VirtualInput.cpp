/*
 * Merges keyboard, controllers, touch zones, scripts and code into one set of axis and button
 * readings per frame. Events only update the state of their source; NoteChanges then compares each
 * button's combined state with live_ and queues the differences in pending_. BeforeUpdate turns
 * that queue into the frame's edges_, down_, up_ and held_, samples the axes and feeds the
 * recording. The constructor resolves the table's names to indices once, and the per-button and
 * per-axis vectors share those indices.
 */
#include "platform/input/VirtualInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/KeyNames.h"
#include "platform/ui/EventSystem.h"
#include "platform/web/Browser.h"

namespace engine {

namespace {

// Compared with the raw stick value, before any dead zone is applied.
constexpr float kStickDownThreshold = 0.5f;

// Largest magnitude wins; equal and opposite cancel.
struct AxisMix {
    // Both start at 0, so most is never negative and least never positive, and a source at rest
    // changes nothing. Adding 0.3 and -0.8 leaves most 0.3 and least -0.8, and Value gives -0.8.
    float most = 0, least = 0;
    void Add(float v) {
        most = std::max(most, v);
        least = std::min(least, v);
    }
    float Value() const {
        if (most == -least) return 0;
        return most > -least ? most : least;
    }
};

}  // namespace

VirtualInput::VirtualInput(Engine& engine)
    : engine_(engine),
      axisNames_(InputTable::Current().axes),
      buttonNames_(InputTable::Current().buttons),
      touch_(InputTable::Current().touchZones) {
    const InputTable& table = InputTable::Current();
    if (table.axes.empty() && table.buttons.empty())
        Log::Warning("input: no input table installed (InputTable::Install); nothing can be read");
    // A name the table lacks gives -1, which matches no axis or button index later, so that part
    // of the stick simply drives nothing.
    stickX_ = AxisIndex(table.stickX);
    stickY_ = AxisIndex(table.stickY);
    stickDown_ = ButtonIndex(table.stickDownButton);
    for (const KeyBinding& k : table.keys) {
        int scancode = KeyScancode(k.key);
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            Log::Warning("input: no key named \"" + k.key + "\"");
        } else if (int b = ButtonIndex(k.name); b >= 0) {
            // Buttons are looked up first, so a name that is both a button and an axis is bound as
            // a button.
            keyButtons_.push_back({scancode, b});
        } else if (int a = AxisIndex(k.name); a >= 0) {
            keyAxes_.push_back({scancode, a, std::clamp(k.value, -1.0f, 1.0f)});
        } else {
            Log::Warning("input: key " + k.key + " bound to \"" + k.name + "\", which is no button or axis");
        }
    }
    for (const PadBinding& p : table.pad) {
        int padButton = SDL_GameControllerGetButtonFromString(p.padButton.c_str());
        int b = ButtonIndex(p.button);
        if (padButton == SDL_CONTROLLER_BUTTON_INVALID || b < 0)
            Log::Warning("input: controller binding " + p.padButton + " -> \"" + p.button + "\" ignored");
        else
            padButtons_.push_back({padButton, b});
    }
    // Every per-axis and per-button vector gets its full size here; the rest of the class indexes
    // them without further checks.
    codeAxes_.assign(axisNames_.size(), 0.0f);
    axes_ = recordedAxes_ = codeAxes_;
    codeButtons_.assign(buttonNames_.size(), false);
    live_ = held_ = down_ = up_ = codeButtons_;
}

// An unknown button has index -1, which no binding carries, so the list comes back empty.
std::vector<std::string> VirtualInput::ButtonKeys(const std::string& button) const {
    std::vector<std::string> names;
    int b = ButtonIndex(button);
    for (const KeyButton& k : keyButtons_)
        if (k.button == b) names.push_back(KeyName(k.scancode));
    return names;
}

std::vector<std::string> VirtualInput::KeyUses(const std::string& key) const {
    std::vector<std::string> uses;
    int scancode = KeyScancode(key);
    if (scancode == SDL_SCANCODE_UNKNOWN) return uses;
    // A key may be bound to the same name more than once; the name is still listed once.
    auto add = [&uses](const std::string& name) {
        if (std::find(uses.begin(), uses.end(), name) == uses.end()) uses.push_back(name);
    };
    for (const KeyButton& k : keyButtons_)
        if (k.scancode == scancode) add(buttonNames_[static_cast<size_t>(k.button)]);
    for (const KeyAxis& k : keyAxes_)
        if (k.scancode == scancode) add(axisNames_[static_cast<size_t>(k.axis)]);
    return uses;
}

// All keys are checked before the old bindings go, so a refusal leaves them untouched. An unknown
// key sets b to -1 and so shares the refusal with an unknown button. An empty list is refused too,
// which keeps a button from losing its keys. Other buttons on the same keys keep theirs. If the
// button was held by an old key, the next NoteChanges queues its release unless some source still
// holds it.
bool VirtualInput::SetButtonKeys(const std::string& button, const std::vector<std::string>& keys) {
    int b = ButtonIndex(button);
    std::vector<int> scancodes;
    for (const std::string& key : keys) {
        int scancode = KeyScancode(key);
        if (scancode == SDL_SCANCODE_UNKNOWN) b = -1;
        scancodes.push_back(scancode);
    }
    if (b < 0 || scancodes.empty()) {
        Log::Warning("input: cannot bind the keys of \"" + button + "\"");
        return false;
    }
    keyButtons_.erase(std::remove_if(keyButtons_.begin(), keyButtons_.end(),
                                     [b](const KeyButton& k) { return k.button == b; }),
                      keyButtons_.end());
    for (int scancode : scancodes) keyButtons_.push_back({scancode, b});
    return true;
}

int VirtualInput::AxisIndex(const std::string& name) const { return IndexOfName(axisNames_, name); }
int VirtualInput::ButtonIndex(const std::string& name) const { return IndexOfName(buttonNames_, name); }

// Controllers are closed before their subsystem shuts down. An entry made by PadFor alone has no
// handle to close.
VirtualInput::~VirtualInput() {
    StopRecording();
    for (auto& [id, pad] : pads_)
        if (pad.handle) SDL_GameControllerClose(pad.handle);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool VirtualInput::EnableControllers() {
    // SDL counts subsystem starts, so one start here pairs with the one quit in the destructor.
    if (controllersStarted_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("input: no game controller support: ") + SDL_GetError());
        return false;
    }
    controllersStarted_ = true;
    return true;
}

void VirtualInput::DetectTouchScreen() {
    if (SDL_GetNumTouchDevices() > 0 || browser::HasTouchScreen()) touch_.Show();
}

float VirtualInput::GetAxis(const std::string& name) const {
    int i = AxisIndex(name);
    return i < 0 ? 0.0f : axes_[static_cast<size_t>(i)];
}
bool VirtualInput::GetButton(const std::string& name) const {
    int i = ButtonIndex(name);
    return i >= 0 && held_[static_cast<size_t>(i)];
}
bool VirtualInput::GetButtonDown(const std::string& name) const {
    int i = ButtonIndex(name);
    return i >= 0 && down_[static_cast<size_t>(i)];
}
bool VirtualInput::GetButtonUp(const std::string& name) const {
    int i = ButtonIndex(name);
    return i >= 0 && up_[static_cast<size_t>(i)];
}
std::vector<bool> VirtualInput::GetButtonChanges(const std::string& name) const {
    std::vector<bool> out;
    int i = ButtonIndex(name);
    for (const ButtonEdge& e : edges_)
        if (e.button == i) out.push_back(e.pressed);
    return out;
}

bool VirtualInput::SetAxis(const std::string& name, float value) {
    int i = AxisIndex(name);
    if (i < 0) {
        Log::Warning("input: no axis named \"" + name + "\"");
        return false;
    }
    // The finite check comes first because clamp would let a NaN through; NaN and infinities
    // become 0. The value stays in force until the next SetAxis for this axis.
    codeAxes_[static_cast<size_t>(i)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    return true;
}

bool VirtualInput::PressButton(const std::string& name) {
    int i = ButtonIndex(name);
    if (i < 0) {
        Log::Warning("input: no button named \"" + name + "\"");
        return false;
    }
    // Stays held until ReleaseButton. Noting the change at once keeps a press and release made
    // between two frames as two edges; if another source already holds the button, no edge is
    // queued.
    codeButtons_[static_cast<size_t>(i)] = true;
    NoteChanges();
    return true;
}

bool VirtualInput::ReleaseButton(const std::string& name) {
    int i = ButtonIndex(name);
    if (i < 0) {
        Log::Warning("input: no button named \"" + name + "\"");
        return false;
    }
    codeButtons_[static_cast<size_t>(i)] = false;
    NoteChanges();
    return true;
}

// The upper limit keeps the divisor 1 - deadZone_ in ApplyDeadZone at 0.05 or more.
void VirtualInput::SetDeadZone(float deadZone) { deadZone_ = std::clamp(deadZone, 0.0f, 0.95f); }

// ---- events ----

void VirtualInput::HandleEvent(const SDL_Event& e) {
    HandleSourceEvent(e);
    NoteChanges();
}

// Works on the combined state, so with two keys of one button held, letting go of the first queues
// nothing and letting go of the second queues the release. It must run after each change of a
// source: two changes noted together, such as a press and its release, would cancel out unseen.
// Since live_ flips with every entry, a button's queued edges alternate between press and release.
void VirtualInput::NoteChanges() {
    for (int b = 0; b < static_cast<int>(live_.size()); ++b) {
        size_t i = static_cast<size_t>(b);
        bool now = SourceHeld(b);
        if (now == live_[i]) continue;
        live_[i] = now;
        pending_.push_back({b, now});
    }
}

void VirtualInput::HandleSourceEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // Repeats are skipped, so a key dropped by LoseFocus is not taken as pressed again
            // merely because it repeats.
            if (!e.key.repeat) KeyChanged(e.key.keysym.scancode, true);
            break;
        case SDL_KEYUP: KeyChanged(e.key.keysym.scancode, false); break;
        // For an added device, which is a device index; in the other controller events it is the
        // instance id that keys pads_.
        case SDL_CONTROLLERDEVICEADDED: PadAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: PadRemoved(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN: PadButton(e.cbutton.which, e.cbutton.button, true); break;
        case SDL_CONTROLLERBUTTONUP: PadButton(e.cbutton.which, e.cbutton.button, false); break;
        case SDL_CONTROLLERAXISMOTION: PadAxis(e.caxis.which, e.caxis.axis, e.caxis.value); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto phase = e.type == SDL_FINGERDOWN   ? TouchControls::FingerPhase::Down
                         : e.type == SDL_FINGERUP ? TouchControls::FingerPhase::Up
                                                  : TouchControls::FingerPhase::Move;
            touch_.HandleFinger(phase, e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys released while another window has the focus (or the page is hidden) never reach us.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) LoseFocus();
            break;
        case SDL_APP_WILLENTERBACKGROUND: LoseFocus(); break;
        default: break;
    }
}

// Controllers and buttons held by code are left as they are. When called directly rather than
// through HandleEvent, the releases are queued by the next NoteChanges, at the latest in
// BeforeUpdate.
void VirtualInput::LoseFocus() {
    ClearKeys();
    ++focusLosses_;
}

void VirtualInput::ClearKeys() {
    keys_.clear();
    touch_.ReleaseAll();
}

void VirtualInput::KeyChanged(int scancode, bool down) {
    if (!down) {
        keys_.erase(scancode);
        return;
    }
    keys_.insert(scancode);
}

// Joysticks for which SDL has no controller mapping are passed over.
void VirtualInput::PadAdded(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        Log::Warning(std::string("input: cannot open game controller: ") + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    auto it = pads_.find(id);
    if (it != pads_.end() && it->second.handle) {  // already open (reported twice)
        // SDL counts opens of the same device, so this gives back only the extra one and the
        // stored handle stays valid.
        SDL_GameControllerClose(handle);
        return;
    }
    PadFor(id).handle = handle;
    const char* name = SDL_GameControllerName(handle);
    Log::Info(std::string("input: game controller connected: ") + (name ? name : "unnamed"));
}

// Erasing the entry also drops whatever the controller held; the NoteChanges that follows in
// HandleEvent queues the releases.
void VirtualInput::PadRemoved(int32_t which) {
    auto it = pads_.find(which);
    if (it == pads_.end()) return;
    if (it->second.handle) SDL_GameControllerClose(it->second.handle);
    pads_.erase(it);
    Log::Info("input: game controller disconnected");
}

// Sizing buttons here lets SourceHeld index every entry of pads_ directly, so new entries must be
// made through this method.
VirtualInput::Pad& VirtualInput::PadFor(int32_t which) {
    Pad& pad = pads_[which];
    pad.buttons.resize(buttonNames_.size(), false);
    return pad;
}

// The d-pad is kept apart for the stick axes, and the same press can also hold buttons bound to it
// in the table. A pad button bound to several buttons sets each of them.
void VirtualInput::PadButton(int32_t which, int button, bool down) {
    Pad& pad = PadFor(which);
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpadLeft = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpadRight = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.dpadUp = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.dpadDown = down; break;
        default: break;
    }
    for (const PadButtonBinding& b : padButtons_)
        if (b.padButton == button) pad.buttons[static_cast<size_t>(b.button)] = down;
}

void VirtualInput::PadAxis(int32_t which, int axis, int16_t value) {
    Pad& pad = PadFor(which);
    // The range reaches down to -32768, which would give slightly less than -1 without the clamp.
    float v = std::clamp(value / 32767.0f, -1.0f, 1.0f);
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        pad.stickX = v;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        pad.stickY = -v;  // the stick reports down as positive
        pad.stickDown = pad.stickY < -kStickDownThreshold;
    }
}

// ---- readings ----

float VirtualInput::ApplyDeadZone(float v) const {
    // Rescaling avoids a jump at the edge of the dead zone: with a zone of 0.2, a stick at 0.6
    // gives 0.4 / 0.8 = 0.5, one at 0.2 gives 0, and a full push still gives 1.
    float a = std::fabs(v);
    if (a <= deadZone_) return 0;
    float scaled = std::min(1.0f, (a - deadZone_) / (1 - deadZone_));
    return v < 0 ? -scaled : scaled;
}

float VirtualInput::SourceAxis(int axis) const {
    AxisMix mix;
    // Keyboard: opposite keys cancel.
    float keys = 0;
    // Only the sign of a binding's value counts, so two keys on the same side still give 1, and
    // one key on each side gives 0.
    bool neg = false, pos = false;
    for (const KeyAxis& k : keyAxes_)
        if (k.axis == axis && keys_.count(k.scancode)) (k.value < 0 ? neg : pos) = true;
    keys = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    mix.Add(keys);
    if (axis == stickX_ || axis == stickY_)
        for (const auto& [id, pad] : pads_) {
            // If the table names one axis for both stick directions, the horizontal one is used.
            bool x = axis == stickX_;
            float stick = ApplyDeadZone(x ? pad.stickX : pad.stickY);
            bool dNeg = x ? pad.dpadLeft : pad.dpadDown;
            bool dPos = x ? pad.dpadRight : pad.dpadUp;
            mix.Add(stick);
            mix.Add((dPos ? 1.0f : 0.0f) - (dNeg ? 1.0f : 0.0f));
        }
    // Zones on the same axis are summed before the mix, so fingers on a -1 and a +1 zone cancel,
    // and two on the same side are capped at full deflection.
    float touch = 0;
    for (const TouchZone& z : touch_.zones())
        if (z.pressed && z.axis == axisNames_[static_cast<size_t>(axis)]) touch += z.axisValue;
    mix.Add(std::clamp(touch, -1.0f, 1.0f));
    mix.Add(codeAxes_[static_cast<size_t>(axis)]);
    return mix.Value();
}

// Any single source is enough to hold the button, so it reads released only when all of them have
// let go.
bool VirtualInput::SourceHeld(int button) const {
    if (codeButtons_[static_cast<size_t>(button)]) return true;
    for (const KeyButton& b : keyButtons_)
        if (b.button == button && keys_.count(b.scancode)) return true;
    for (const auto& [id, pad] : pads_) {
        if (pad.buttons[static_cast<size_t>(button)]) return true;
        if (button == stickDown_ && pad.stickDown) return true;
    }
    for (const TouchZone& z : touch_.zones())
        if (z.pressed && z.button == buttonNames_[static_cast<size_t>(button)]) return true;
    return false;
}

void VirtualInput::BeforeUpdate() {
    frame_ = engine_.time().frameCount();
    // Script events go in before the axes are sampled and the edges taken, so they show in the
    // readings of their own frame.
    ApplyScriptEvents();
    NoteChanges();  // sources changed by other paths than events (touch controls driven directly)
    for (int a = 0; a < static_cast<int>(axes_.size()); ++a) axes_[static_cast<size_t>(a)] = SourceAxis(a);
    // The queue becomes this frame's edges; clearing what the swap left behind drops the previous
    // frame's, so each edge is seen in exactly one frame.
    edges_.swap(pending_);
    pending_.clear();
    std::fill(down_.begin(), down_.end(), false);
    std::fill(up_.begin(), up_.end(), false);
    // A tap within one frame sets both down_ and up_ for its button.
    for (const ButtonEdge& e : edges_) (e.pressed ? down_ : up_)[static_cast<size_t>(e.button)] = true;
    // The press frame counts as held, even for a tap that is over by now.
    for (size_t i = 0; i < held_.size(); ++i) held_[i] = live_[i] || down_[i];
    // Comes last, since it writes the finished axes_ and edges_ of this frame.
    Record();
}

// ---- scripts and recordings ----

bool VirtualInput::PlayScript(const InputScript& script) {
    if (!script.ok()) {
        for (const std::string& e : script.errors()) Log::Error("input script: " + e);
        return false;
    }
    // Replaces a script still playing. What the old one set through SetAxis or PressButton stays
    // set until something changes it.
    script_ = script.events();
    scriptPos_ = 0;
    return true;
}

void VirtualInput::ApplyScriptEvents() {
    // Relies on events being in frame order. With <=, events whose frame has already passed are
    // applied together at the next chance instead of blocking the script.
    while (scriptPos_ < script_.size() && script_[scriptPos_].frame <= frame_) {
        const InputEvent& e = script_[scriptPos_++];
        if (!e.uiButton.empty())
            engine_.GetSystem<EventSystem>().TapButton(e.uiButton);
        else if (e.isAxis)
            SetAxis(e.name, e.value);
        else if (e.value != 0)
            PressButton(e.name);
        else
            ReleaseButton(e.name);
    }
}

bool VirtualInput::StartRecording(const std::string& path) {
    StopRecording();
    recordOut_.open(path, std::ios::out | std::ios::trunc);
    if (!recordOut_) {
        Log::Error("input: cannot write the recording " + path);
        // A fresh stream clears the failure state left by the open.
        recordOut_ = std::ofstream();
        return false;
    }
    recordPath_ = path;
    recordFailed_ = false;
    // Starting from 0 makes the first Record write every axis that is already deflected; later
    // only changes need a line, because SetAxis holds its value on replay.
    std::fill(recordedAxes_.begin(), recordedAxes_.end(), 0.0f);
    recordOut_ << "# Castle Run input recording: FRAME NAME VALUE\n";
    recordOut_.flush();
    return true;
}

void VirtualInput::RecordTap(const std::string& buttonName) {
    if (!recordOut_.is_open()) return;
    recordOut_ << InputScript::FormatLine({engine_.time().frameCount(), "ui", 0, false, buttonName}) << '\n';
    recordOut_.flush();
}

bool VirtualInput::StopRecording() {
    if (recordOut_.is_open()) {
        recordOut_.close();
        // Closing writes out what is still buffered, so a failure may show only now.
        if (recordOut_.fail()) {
            Log::Error("input: writing the recording " + recordPath_ + " failed");
            recordFailed_ = true;
        }
    }
    // Also reports a failure that made Record stop earlier; the flag is cleared only when a new
    // recording starts.
    return !recordFailed_;
}

void VirtualInput::Record() {
    if (!recordOut_.is_open()) return;
    bool wrote = false;
    for (int a = 0; a < static_cast<int>(axes_.size()); ++a) {
        size_t i = static_cast<size_t>(a);
        if (axes_[i] == recordedAxes_[i]) continue;
        recordedAxes_[i] = axes_[i];
        recordOut_ << InputScript::FormatLine({frame_, axisNames_[i], axes_[i], true}) << '\n';
        wrote = true;
    }
    // Edges are written rather than held_, so a tap within one frame yields its press line and its
    // release line, in order.
    for (const ButtonEdge& e : edges_) {
        size_t i = static_cast<size_t>(e.button);
        recordOut_ << InputScript::FormatLine({frame_, buttonNames_[i], e.pressed ? 1.0f : 0.0f, false}) << '\n';
        wrote = true;
    }
    // Flushing in each frame that wrote something brings write errors to light here and leaves
    // little to lose if the run ends abruptly; quiet frames cost no write.
    if (wrote) {
        recordOut_.flush();
        if (!recordOut_) {
            Log::Error("input: writing the recording " + recordPath_ + " failed; recording stopped");
            recordOut_.close();
            recordFailed_ = true;
        }
    }
}

}  // namespace engine
