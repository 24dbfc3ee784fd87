#pragma once
// Chooses the level's background pictures. Only its registration and the change and revert calls are here so far.
#include "common/Backdrop.h"
#include "common/GameManager.h"

namespace game {

class BackgroundManager : public Backdrop {
public:
    void OnEnable() override { GameManager::_background = this; }
    void ChangeBackground() override {}
    void RevertBackground() override {}
};

}  // namespace game
