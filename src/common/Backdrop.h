#pragma once
// What the game below the backgrounds asks of them: back to the level's own background (after a
// bonus area). The play scene's BackgroundManager (ui/) implements it and registers itself as
// GameManager::_background.
#include "platform/core/Component.h"

namespace game {

class Backdrop : public engine::Component {
public:
    virtual void RevertBackground() = 0;
};

}  // namespace game
