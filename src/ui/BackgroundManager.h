#pragma once
// Chooses the level's background pictures. Only its registration and the change and revert calls are here so far.
#include "platform/core/Component.h"
#include "session/GameManager.h"

namespace game {

class BackgroundManager : public engine::Component {
public:
    void OnEnable() override { GameManager::_background = this; }
    void ChangeBackground() {}  // the bonus area's look
    void RevertBackground() {}
};

}  // namespace game
