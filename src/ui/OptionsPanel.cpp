#include "ui/OptionsPanel.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/input/KeyNames.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/WindowControl.h"
#include "platform/settings/Config.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIGraphic.h"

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

void OptionsPanel::ChangeKey(const std::string& button) {
    if (engine::UIText* text = keyTexts[button].get()) text->text = "press a key...";
    engine::Ref<OptionsPanel> self(this);
    scene().engine().GetSystem<engine::EventSystem>().CaptureNextKey([self, button](const std::string& key) {
        if (OptionsPanel* panel = self.get()) panel->Bind(button, key);
    });
}

void OptionsPanel::Bind(const std::string& button, const std::string& key) {
    if (scene().engine().GetSystem<engine::VirtualInput>().SetButtonKeys(button, {key}))
        engine::Config::Instance().SetUserValue("keys", SettingOf(button), key);
    Refresh();
}

void OptionsPanel::DefaultKeys() {
    auto& input = scene().engine().GetSystem<engine::VirtualInput>();
    for (const char* button : kButtons) {
        input.SetButtonKeys(button, DefaultKeysOf(button));
        engine::Config::Instance().SetUserValue("keys", SettingOf(button), "");
    }
    Refresh();
}

void OptionsPanel::Update() {
    const char* shown = scene().engine().GetSystem<engine::WindowControl>().fullscreen() ? "ON" : "OFF";
    if (engine::UIText* text = fullscreenText.get(); text && text->text != shown) text->text = shown;
}

void OptionsPanel::Refresh() {
    engine::Engine& engine = scene().engine();
    if (engine::UIText* text = fullscreenText.get())
        text->text = engine.GetSystem<engine::WindowControl>().fullscreen() ? "ON" : "OFF";
    auto& input = engine.GetSystem<engine::VirtualInput>();
    for (auto& [button, label] : keyTexts)
        if (engine::UIText* text = label.get()) text->text = Joined(input.ButtonKeys(button));
}

}  // namespace game
