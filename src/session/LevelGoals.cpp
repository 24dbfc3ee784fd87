/*
 * Reacts to the player entering a level's trigger zones. Each handler looks for the character on
 * the entering object and returns when there is none, then acts through the shared level manager,
 * camera, HUD or audio object, skipping one that is null.
 */
#include "session/LevelGoals.h"

#include "common/AudioManager.h"
#include "common/GameManager.h"
#include "common/Hud.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "player/CameraController.h"
#include "player/CharacterBehavior.h"
#include "session/LevelManager.h"

namespace game {

namespace {

CharacterBehavior* PlayerOf(engine::Collider2D& other) { return other.gameObject().GetComponent<CharacterBehavior>(); }

}  // namespace

void CheckPoint::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!PlayerOf(other)) return;
    if (LevelManager* manager = LevelManager::Instance.get()) manager->currentCheckPoint = transform().position();
}

void Finish::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!PlayerOf(other)) return;
    if (CameraController* camera = GameManager::_camera.get()) camera->FollowsPlayer = false;
    engine::GameObject* flag = flagObj.get();
    // Tested after the camera stop, so a finish without a flag still halts the camera.
    if (!flag) return;
    engine::Vector3 start = flag->transform().position();
    StartCoroutine(MoveFlag(start, start - engine::Vector3{0, kFlagDrop, 0}, kFlagSeconds));
}

engine::Routine Finish::MoveFlag(engine::Vector3 startPos, engine::Vector3 endPos, float time) {
    float i = 0;
    float rate = 1 / time;
    while (i < 1) {
        i += scene().engine().time().deltaTime() * rate;
        // The last step can overshoot; the clamp ends the slide exactly on endPos. With time 1 and
        // 0.3 s frames, i runs 0.3, 0.6, 0.9, 1.2 and t ends at 1.
        float t = engine::mathf::Clamp01(i);
        // Looked up anew each frame, as the flag may go away between two steps.
        if (engine::GameObject* flag = flagObj.get()) flag->transform().SetPosition(startPos + (endPos - startPos) * t);
        co_await engine::NextFrame{};
    }
}

void CastleGate::OnTriggerEnter2D(engine::Collider2D& other) {
    CharacterBehavior* player = PlayerOf(other);
    if (!player) return;
    Hud* hud = GameManager::_UIManager.get();
    if (hud && hud->gameOverStarted()) return;  // the time ran out on the way in: the level is lost
    player->FinishLevel();
    if (hud) hud->LevelClear();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFinishLevel();
}

}  // namespace game
