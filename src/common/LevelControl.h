#pragma once
// What the level and the player ask of the play scene's level manager (session/LevelManager),
// which registers itself here when it is created: the player's death and the respawn point.
#include "platform/core/Component.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace game {

class LevelControl : public engine::Component {
public:
    // The live level manager, or null.
    static LevelControl* Instance() { return instance_.get(); }

    // Costs a heart and runs the death, then the respawn or the game over.
    virtual void KillPlayer() = 0;
    // Where the next respawn puts the player.
    virtual void SetCheckPoint(engine::Vector3 point) = 0;

protected:
    void Register() { instance_ = this; }

private:
    inline static engine::EngineLocal<engine::Ref<LevelControl>> registered_;
    inline static engine::Ref<LevelControl>& instance_ = registered_.value;
};

}  // namespace game
