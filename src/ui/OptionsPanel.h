#pragma once
// The options of the home screen: fullscreen on or off, and the keys of the virtual buttons
// (Jump, Run, Fire, Down, Pause). Changes apply at once and are kept in the user's config file:
// [display] fullscreen and [keys] jump, run, fire, down, pause.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Config;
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

    void OnEnable() override { Refresh(); }
    // The label follows the window, which may change without a tap here (a browser grants a
    // request late or not at all, and leaves full screen on its own).
    void Update() override;

    // Buttons.
    void Show();
    void Hide();
    void ToggleFullscreen();
    void ChangeKey(const std::string& button);  // the next key pressed becomes the button's key
    void DefaultKeys();

    // The keys kept in the config file, over the game's defaults (at start-up).
    static void ApplyKeySettings(engine::VirtualInput& input, const engine::Config& config);

private:
    void Refresh();
    void Bind(const std::string& button, const std::string& key);
};

}  // namespace game
