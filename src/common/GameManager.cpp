/*
 * Keeps one record behind GameManager's static names; Start resets its flag, coins and hearts but
 * leaves the registered object references alone.
 */
#include "common/GameManager.h"

#include "platform/core/EngineLocal.h"
#include "platform/settings/SettingsStore.h"
#include "common/Hud.h"

namespace game {

namespace {
struct Session {
    engine::Ref<LevelLoad> levelLoad;
    engine::Ref<CameraController> camera;
    engine::Ref<Backdrop> background;
    engine::Ref<Hud> uiManager;
    bool isGameOver = false;
    int32_t gotCoin = 0;
    int32_t heart = 3;
    int32_t coinsAtStart = 0;
};
// Must stay above the references below, which bind to its fields: definitions in one file
// initialise top to bottom.
engine::EngineLocal<Session> session;
}  // namespace

engine::Ref<LevelLoad>& GameManager::_levelLoad = session.value.levelLoad;
engine::Ref<CameraController>& GameManager::_camera = session.value.camera;
engine::Ref<Backdrop>& GameManager::_background = session.value.background;
engine::Ref<Hud>& GameManager::_UIManager = session.value.uiManager;
bool& GameManager::isGameOver = session.value.isGameOver;
int32_t& GameManager::_gotCoin = session.value.gotCoin;
int32_t& GameManager::_heart = session.value.heart;
int32_t& GameManager::coinsAtStart = session.value.coinsAtStart;

void GameManager::Start() {
    isGameOver = false;
    _gotCoin = engine::SettingsStore::Instance().GetInt("Coin", 0);
    // Makes CoinsThisAttempt begin at 0. With 10 stored and 5 collected it gives 15 - 10 = 5;
    // spending 3 keeps 12 - 7 = 5.
    coinsAtStart = _gotCoin;
    _heart = 3;
    if (Hud* ui = _UIManager.get()) ui->SetHeart(3);
}

}  // namespace game
