/*
 * Keeps the session's shared references and counters as statics, and on Start resets hearts, coins
 * and the game-over flag.
 */
#include "session/GameManager.h"

#include "platform/settings/SettingsStore.h"
#include "ui/UIManager.h"

namespace game {

engine::Ref<LevelLoad> GameManager::_levelLoad;
engine::Ref<CameraController> GameManager::_camera;
engine::Ref<BackgroundManager> GameManager::_background;
engine::Ref<UIManager> GameManager::_UIManager;
bool GameManager::isGameOver = false;
int32_t GameManager::_gotCoin = 0;
int32_t GameManager::_heart = 3;

void GameManager::Start() {
    isGameOver = false;
    _gotCoin = engine::SettingsStore::Instance().GetInt("Coin", 0);
    // Copied after the load, so it holds the stored count, or 0 when none was saved.
    coinsAtStart = _gotCoin;
    _heart = 3;
    if (UIManager* ui = _UIManager.get()) ui->SetHeart(3);
}

}  // namespace game
