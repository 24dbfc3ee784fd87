#pragma once
// The level manager of the play scene: the respawn point, the player's death and his respawn.
#include "common/LevelControl.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace game {

class CharacterBehavior;

class LevelManager : public LevelControl {
public:
    static engine::Ref<LevelManager>& Instance;  // engine-local (LevelManager.cpp)
    engine::Ref<CharacterBehavior> _player;
    engine::Vector3 currentCheckPoint{0, 0, 0};

    void Awake() override;
    virtual engine::Routine KillPlayerCo();

    // Each call costs a heart and runs its own death routine.
    void KillPlayer() override;
    void SetCheckPoint(engine::Vector3 point) override { currentCheckPoint = point; }
    void SpawnPlayer();
};

}  // namespace game
