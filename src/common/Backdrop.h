#pragma once
// What the game below the backgrounds asks of them: the bonus area's background (down a hidden
// passage) and back to the level's own (after a bonus area or a death). The play scene's BackgroundManager (ui/) implements it and registers itself as
// GameManager::_background.
#include "platform/core/Component.h"

namespace game {

class Backdrop : public engine::Component {
public:
    virtual void ChangeBackground() = 0;
    virtual void RevertBackground() = 0;
};

}  // namespace game
