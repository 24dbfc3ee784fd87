#pragma once
// What the game below the screens asks of the play scene's HUD: the heart icons, the game-over
// sequence and the level clear. The HUD derives from it and registers itself as
// GameManager::_UIManager when it is created.
//
//   if (GameHud* hud = GameManager::_UIManager.get()) hud->SetHeart(GameManager::_heart);
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class GameHud : public engine::Component {
public:
    // Shows icons 0 .. hearts-1 for 1 to 3 hearts, none for any other count.
    virtual void SetHeart(int hearts) = 0;
    // The game-over sequence, a routine the caller starts on itself.
    virtual engine::Routine GameOver() = 0;
    // Starts the level-clear sequence.
    virtual void LevelClear() = 0;
};

}  // namespace game
