/*
 * Turns each press on the options screen into a changed setting and then redraws through Refresh,
 * which reads the stored or live state again. A key change takes a longer path: ChangeKey waits
 * for the next key through the event system, Bind receives it, Refusal judges it, and an accepted
 * key goes to VirtualInput first and to Config second. Update follows changes of fullscreen and of
 * the touch controls that did not come from a button here.
 */
#include "ui/OptionsPanel.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/input/InputNames.h"
#include "platform/input/KeyNames.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/WindowControl.h"
#include "platform/settings/Config.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIGraphic.h"
#include "ui/HomeManager.h"
#include "ui/TouchButtons.h"

namespace game {

namespace {

// "Jump" -> the setting [keys] jump.
std::string SettingOf(const std::string& button) {
    std::string s = button;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Taken from the current input table in its order, not from the keys the button has now; empty if
// the table lists none for it.
std::vector<std::string> DefaultKeysOf(const std::string& button) {
    std::vector<std::string> keys;
    for (const engine::KeyBinding& k : engine::InputTable::Current().keys)
        if (k.name == button) keys.push_back(k.key);
    return keys;
}

}  // namespace

void OptionsPanel::ApplyKeySettings(engine::VirtualInput& input, const engine::Config& config) {
    for (const char* button : kButtons) {
        std::vector<std::string> keys = engine::SplitKeyList(config.GetString("keys", SettingOf(button)));
        // A setting that yields no keys leaves the button with the keys it already has.
        if (!keys.empty()) input.SetButtonKeys(button, keys);
    }
}

void OptionsPanel::Show() { gameObject().SetActive(true); }
void OptionsPanel::Hide() { gameObject().SetActive(false); }

void OptionsPanel::ToggleFullscreen() {
    auto& window = scene().engine().GetSystem<engine::WindowControl>();
    bool on = !window.fullscreen();
    window.RequestFullscreen(on);
    engine::Config::Instance().SetUserValue("display", "fullscreen", on ? "true" : "false");
    Refresh();
}

void OptionsPanel::ToggleSound() {
    // The switch belongs to the home screen's manager; without one nothing changes and the label
    // is only redrawn.
    if (HomeManager* home = HomeManager::Current()) home->ToggleSound();
    Refresh();
}

void OptionsPanel::ToggleTouchSize() {
    engine::Config::Instance().SetUserValue("touch", "large", TouchButtons::Chosen().large ? "false" : "true");
    Refresh();
}

void OptionsPanel::ToggleLeftHanded() {
    engine::Config::Instance().SetUserValue("touch", "left_handed", TouchButtons::Chosen().leftHanded ? "false" : "true");
    Refresh();
}

void OptionsPanel::Update() {
    // Checked on each update because the window can change its mode without ToggleFullscreen.
    ShowFullscreen();
    if (scene().engine().GetSystem<engine::VirtualInput>().touch().shown() != touchShown_) ShowRows();
}

void OptionsPanel::ShowRows() {
    // Remembered so that Update calls ShowRows again only when the touch controls appear or
    // disappear.
    touchShown_ = scene().engine().GetSystem<engine::VirtualInput>().touch().shown();
    if (touchShown_)  // no key change waits for a key nobody can press
        if (auto* events = scene().engine().FindSystem<engine::EventSystem>()) events->CancelCapture();
    for (auto& row : keyboardRows)
        if (engine::GameObject* o = row.get()) o->SetActive(!touchShown_);
    for (auto& row : touchRows)
        if (engine::GameObject* o = row.get()) o->SetActive(touchShown_);
}

void OptionsPanel::OnDisable() {
    // A capture left waiting would otherwise take the next key pressed after the panel has closed.
    if (auto* events = scene().engine().FindSystem<engine::EventSystem>()) events->CancelCapture();
    Notice("");
}

void OptionsPanel::ChangeKey(const std::string& button) {
    if (engine::UIText* text = keyTexts[button].get()) text->text = "press a key...";
    Notice("ESCAPE KEEPS THE KEYS AS THEY ARE");
    // The key arrives later, when the panel may no longer exist, so the callback holds a Ref and
    // checks it instead of keeping a bare this.
    engine::Ref<OptionsPanel> self(this);
    scene().engine().GetSystem<engine::EventSystem>().CaptureNextKey([self, button](const std::string& key) {
        if (OptionsPanel* panel = self.get()) panel->Bind(button, key);
    });
}

// Returns the message to show, or an empty string if the key may be used. The first conflicting
// use decides the message: a key of the Vertical axis that is not among the button's defaults is
// refused as used for LOOKING UP AND DOWN.
std::string OptionsPanel::Refusal(const std::string& button, const std::string& key) const {
    if (key.empty()) return "THAT KEY HAS NO NAME: PICK ANOTHER";
    const std::vector<std::string> defaults = DefaultKeysOf(button);
    const bool ownDefault = std::find(defaults.begin(), defaults.end(), key) != defaults.end();
    for (const std::string& use : scene().engine().GetSystem<engine::VirtualInput>().KeyUses(key)) {
        // The button's own use is no conflict, so choosing a key it already has passes and Bind
        // can move that key to the front.
        if (use == button) continue;
        // Only an axis can be shared with a default key; a key that another button uses is refused
        // even if it is a default of this one.
        const bool axis = engine::InputAxisIndex(use) >= 0;
        // The game's own keys may do both (Down also crouches); a key chosen here does one thing.
        if (axis && ownDefault) continue;
        std::string what = use == "Horizontal" ? "WALKING" : use == "Vertical" ? "LOOKING UP AND DOWN" : Upper(use);
        return Upper(key) + " IS USED FOR " + what;
    }
    return "";
}

void OptionsPanel::Bind(const std::string& button, const std::string& key) {
    if (key == "Escape") {  // the way out of a key change, never a key of its own here
        Notice("");
        Refresh();
        return;
    }
    if (std::string why = Refusal(button, key); !why.empty()) {
        Notice(why);
        // Puts the button's unchanged keys back in place of "press a key...", while the reason
        // stays in the notice.
        Refresh();
        return;
    }
    auto& input = scene().engine().GetSystem<engine::VirtualInput>();
    // Works on a copy and changes only the first key: A, B with C chosen becomes C, B, and A, B, C
    // with C chosen becomes C, B, A, so no key is lost or doubled.
    std::vector<std::string> keys = input.ButtonKeys(button);
    auto same = std::find(keys.begin(), keys.end(), key);
    if (keys.empty()) keys.push_back(key);
    else if (same != keys.end()) std::iter_swap(keys.begin(), same);  // already one of its keys: now the first
    else keys.front() = key;
    Notice("");
    // The setting is stored only if the input accepts the keys, which keeps the two in step.
    if (input.SetButtonKeys(button, keys))
        engine::Config::Instance().SetUserValue("keys", SettingOf(button), Joined(keys));
    Refresh();
}

void OptionsPanel::DefaultKeys() {
    auto& input = scene().engine().GetSystem<engine::VirtualInput>();
    for (const char* button : kButtons) {
        input.SetButtonKeys(button, DefaultKeysOf(button));
        engine::Config::Instance().SetUserValue("keys", SettingOf(button), "");
    }
    Notice("");
    Refresh();
}

void OptionsPanel::Notice(const std::string& text) {
    if (engine::UIText* notice = noticeText.get()) notice->text = text;
}

void OptionsPanel::ShowFullscreen() {
    const char* shown = scene().engine().GetSystem<engine::WindowControl>().fullscreen() ? "ON" : "OFF";
    // Runs on each update, so the label is written only when its wording differs.
    if (engine::UIText* text = fullscreenText.get(); text && text->text != shown) text->text = shown;
}

void OptionsPanel::Refresh() {
    ShowFullscreen();
    ShowRows();
    // The stored value is inverted: 0 means the sound is on.
    const char* sound = engine::SettingsStore::Instance().GetInt("Sound") != 0 ? "OFF" : "ON";
    if (engine::UIText* text = soundText.get()) text->text = sound;
    TouchChoice touch = TouchButtons::Chosen();
    if (engine::UIText* text = touchSizeText.get()) text->text = touch.large ? "LARGE" : "NORMAL";
    if (engine::UIText* text = leftHandedText.get()) text->text = touch.leftHanded ? "ON" : "OFF";
    auto& input = scene().engine().GetSystem<engine::VirtualInput>();
    // Rewrites the label of every button from its live keys, which also clears a "press a key..."
    // left by a change that ended.
    for (auto& [button, label] : keyTexts)
        if (engine::UIText* text = label.get()) text->text = Joined(input.ButtonKeys(button));
}

}  // namespace game
