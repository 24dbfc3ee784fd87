#pragma once
// The options of the home screen: fullscreen on or off, and what the player's device can change.
// On a keyboard: the keys of the virtual buttons (Jump, Run, Fire, Down, Pause). On a touch screen
// (the touch buttons are shown), where keys mean nothing: the sound, and the touch buttons' size and
// side (mirrored for left-handed play). Changes apply at once and are kept: the sound in the saved
// progress ("Sound"), the others in the user's config file ([display] fullscreen, [keys] jump, run,
// fire, down, pause, [touch] large, left_handed).
// A change of keys replaces the button's first key and keeps the others. A key that already does
// something else (another button, walking, looking up or down) is refused with a word on screen;
// Escape cancels the change.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Config;
class GameObject;
class UIText;
class VirtualInput;
}  // namespace engine

namespace game {

class OptionsPanel : public engine::Component {
public:
    // The buttons whose keys can be changed, in the order shown.
    static constexpr const char* kButtons[] = {"Jump", "Run", "Fire", "Down", "Pause"};

    engine::Ref<engine::UIText> fullscreenText;          // "ON" / "OFF"
    std::map<std::string, engine::Ref<engine::UIText>> keyTexts;  // per button: its keys
    engine::Ref<engine::UIText> noticeText;  // what the key change asks for or why it refused a key
    engine::Ref<engine::UIText> soundText;      // "ON" / "OFF"
    engine::Ref<engine::UIText> touchSizeText;  // "NORMAL" / "LARGE"
    engine::Ref<engine::UIText> leftHandedText;  // "ON" / "OFF"
    std::vector<engine::Ref<engine::GameObject>> keyboardRows, touchRows;  // shown for that device

    void OnEnable() override { Refresh(); }
    void OnDisable() override;  // a key change under way is dropped
    // The label follows the window, which may change without a tap here (F11, a browser that grants
    // a request late or not at all, or leaves full screen on its own); the rows follow the device
    // (a first touch on a laptop shows the touch rows).
    void Update() override;

    // Buttons.
    void Show();
    void Hide();
    void ToggleFullscreen();
    void ToggleSound();
    void ToggleTouchSize();
    void ToggleLeftHanded();
    void ChangeKey(const std::string& button);  // the next key pressed becomes the button's key
    void DefaultKeys();

    // The keys kept in the config file, over the game's defaults (at start-up).
    static void ApplyKeySettings(engine::VirtualInput& input, const engine::Config& config);

private:
    void Refresh();
    void ShowFullscreen();
    void ShowRows();
    bool touchShown_ = false;  // the rows shown are the touch screen's
    void Notice(const std::string& text);
    void Bind(const std::string& button, const std::string& key);
    // Why `key` cannot become a key of `button`; empty when it can.
    std::string Refusal(const std::string& button, const std::string& key) const;
};

}  // namespace game
