#pragma once
// The home screen: the sound switch, the level-selection panel and the quit button, which asks
// before the game ends.
#include "platform/core/Component.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace engine {
class UIImage;
class UIText;
}

namespace game {

class HomeManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> levelPanel;  // carries the LevelPanel
    engine::Ref<engine::UIText> soundText;       // "ON" or "OFF"
    engine::Ref<engine::UIImage> soundImage;     // the sound button's picture: soundOn or soundOff
    engine::Sprite soundOn, soundOff;
    engine::Ref<engine::GameObject> quitDialog;  // "quit the game?"

    void Awake() override { current_ = this; }
    void Start() override;  // applies the stored sound switch

    // Buttons.
    void ToggleSound();
    void ShowLevelPanel();
    void BackToHome();
    void AskQuit();     // the quit button: shows quitDialog
    void CancelQuit();  // hides it
    void QuitGame();    // ends the application

    // The home screen's manager, or null outside the home scene.
    static HomeManager* Current() { return current_.get(); }

private:
    void ApplySound(bool on);
    inline static engine::EngineLocal<engine::Ref<HomeManager>> registered_;
    inline static engine::Ref<HomeManager>& current_ = registered_.value;
};

}  // namespace game
