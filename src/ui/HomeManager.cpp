/*
 * Runs the home screen's buttons: ToggleSound flips the stored "Sound" value, ApplySound brings
 * label, picture and audio in line with it, and the rest show or hide a panel or quit.
 */
#include "ui/HomeManager.h"

#include "common/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIGraphic.h"

namespace game {

// "Sound" 0 (also never written) is on, anything else off.
void HomeManager::Start() { ApplySound(engine::SettingsStore::Instance().GetInt("Sound") == 0); }

void HomeManager::ToggleSound() {
    // The stored value is inverted, so nonzero (off now) means the new state is on: a stored 1
    // gives on = true and 0 is written back.
    bool on = engine::SettingsStore::Instance().GetInt("Sound") != 0;
    ApplySound(on);
    engine::SettingsStore::Instance().SetInt("Sound", on ? 0 : 1);
}

void HomeManager::ApplySound(bool on) {
    if (engine::UIText* text = soundText.get()) text->text = on ? "ON" : "OFF";
    if (engine::UIImage* image = soundImage.get()) image->sprite = on ? soundOn : soundOff;
    if (AudioManager* audio = AudioManager::Instance()) {
        if (on) audio->OnSound();
        else audio->OffSound();
    }
}

void HomeManager::ShowLevelPanel() {
    if (engine::GameObject* panel = levelPanel.get()) panel->SetActive(true);
}

void HomeManager::BackToHome() {
    if (engine::GameObject* panel = levelPanel.get()) panel->SetActive(false);
}

void HomeManager::AskQuit() {
    // Without a dialog to ask with, the button quits at once.
    if (engine::GameObject* dialog = quitDialog.get()) dialog->SetActive(true);
    else QuitGame();
}

void HomeManager::CancelQuit() {
    if (engine::GameObject* dialog = quitDialog.get()) dialog->SetActive(false);
}

void HomeManager::QuitGame() { scene().engine().Quit(); }

}  // namespace game
