#include "session/LevelManager.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "common/AudioManager.h"
#include "common/Backdrop.h"
#include "common/GameManager.h"
#include "common/Hud.h"
#include "level/LevelLoad.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"

namespace game {

namespace {
engine::EngineLocal<engine::Ref<LevelManager>> instance;
}  // namespace

engine::Ref<LevelManager>& LevelManager::Instance = instance.value;

void LevelManager::Awake() {
    if (engine::GameObject* player = scene().FindWithTag("Player")) _player = player->GetComponent<CharacterBehavior>();
    Instance = this;
    Register();
    engine::Time& time = scene().engine().time();
    time.SetTargetFrameRate(60);
    time.SetTimeScale(1);
}

void LevelManager::KillPlayer() { StartCoroutine(KillPlayerCo()); }

engine::Routine LevelManager::KillPlayerCo() {
    GameManager::_heart -= 1;
    Hud* hud = GameManager::_UIManager.get();
    if (hud) hud->SetHeart(GameManager::_heart);
    // A game over under way now (the time ran out) or started during the wait takes this death
    // over: its continue brings the player back, its dialog ends the attempt.
    const bool overAlready = hud && hud->gameOverStarted();
    const int gameOvers = hud ? hud->gameOversStarted() : 0;
    if (CharacterBehavior* player = _player.get()) player->Kill();
    if (CameraController* camera = GameManager::_camera.get()) camera->FollowsPlayer = false;
    co_await engine::WaitForSeconds{2};
    if (Hud* ui = GameManager::_UIManager.get(); ui && (overAlready || ui->gameOversStarted() != gameOvers)) co_return;
    if (GameManager::_heart < 1) {
        if (Hud* ui = GameManager::_UIManager.get()) StartCoroutine(ui->GameOver());
        else scene().engine().LoadScene(scene().name());  // no game-over screen here: the level starts again
    } else {
        SpawnPlayer();
    }
}

void LevelManager::SpawnPlayer() {
    engine::Log::Info("ratio ");
    CameraController* camera = GameManager::_camera.get();
    if (camera) camera->FollowsPlayer = true;
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->UnmuteMusic();
        audio->BackToMainMusic();  // also after a death in the bonus area
    }
    engine::Vector3 c = Instance ? Instance->currentCheckPoint : currentCheckPoint;
    if (camera) {
        float w = camera->CameraBounds.size().x;
        engine::Vector3 at = camera->transform().position();
        // Never left of the level's first cell: a respawn at the start shows no sky beyond it.
        camera->JumpCamera({std::max(c.x + w * 0.5f - 2.4f, w * 0.5f), at.y, at.z});
    }
    if (CharacterBehavior* player = _player.get()) {
        player->RespawnAt(PlayerPointInCell(c));
        player->RevertToNormal();
    }
    if (Backdrop* background = GameManager::_background.get()) background->RevertBackground();
}

}  // namespace game
