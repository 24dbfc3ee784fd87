#pragma once
// What the game below the HUD asks of it: the hearts and what is left of the current one, the game-over sequence and the level clear. The play scene's
// UIManager (ui/) implements it and registers itself as GameManager::_UIManager.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class Hud : public engine::Component {
public:
    virtual void SetHeart(int hearts) = 0;  // shows the first `hearts` icons (none outside 1..3)
    // What is left of the current heart, `health` of `maxHealth`; `hit` flashes it.
    virtual void ShowHealth(int health, int maxHealth, bool hit) = 0;
    virtual engine::Routine GameOver() = 0;  // the caller starts it on itself
    virtual void LevelClear() = 0;          // starts the level-clear sequence (the castle gate)
    // A game-over sequence runs or its dialog is open (from its start until a continue), and how
    // many have started in this scene: one game over at a time, whether the time or the hearts ran out.
    virtual bool gameOverStarted() const = 0;
    virtual int gameOversStarted() const = 0;
};

}  // namespace game
