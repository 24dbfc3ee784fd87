/*
 * Defines the shared session state and resets it when the play scene starts.
 */
#include "common/GameManager.h"

#include "platform/settings/SettingsStore.h"
#include "common/Hud.h"

namespace game {

engine::Ref<LevelLoad> GameManager::_levelLoad;
engine::Ref<CameraController> GameManager::_camera;
engine::Ref<Backdrop> GameManager::_background;
engine::Ref<Hud> GameManager::_UIManager;
bool GameManager::isGameOver = false;
int32_t GameManager::_gotCoin = 0;
int32_t GameManager::_heart = 3;

void GameManager::Start() {
    isGameOver = false;
    _gotCoin = engine::SettingsStore::Instance().GetInt("Coin", 0);
    // Both counts start equal, so CoinsThisAttempt begins at 0: with 40 stored and 3 collected it
    // gives 43 - 40 = 3.
    coinsAtStart = _gotCoin;
    _heart = 3;
    if (Hud* ui = _UIManager.get()) ui->SetHeart(3);
}

}  // namespace game
