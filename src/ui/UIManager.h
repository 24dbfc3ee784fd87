#pragma once
// The in-game HUD. Only the hearts and the game-over sequence's start are here so far.
#include <array>

#include "common/GameManager.h"
#include "common/Hud.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace game {

class UIManager : public Hud {
public:
    std::array<engine::Ref<engine::GameObject>, 3> heart;  // heart icons, entry 0 first
    int coinToRetrieve = 0;

    void Awake() override { GameManager::_UIManager = this; }

    void SetHeart(int h) override {
        for (int i = 0; i < 3; ++i)
            if (engine::GameObject* icon = heart[i].get()) icon->SetActive(h >= 1 && h <= 3 && i < h);
    }

    engine::Routine GameOver() override {
        co_await engine::WaitForSeconds{1};
        if (GameManager::_gotCoin < coinToRetrieve) ShowGameOver();
        else ShowRetrieve();
    }
    void ShowRetrieve() { scene().engine().time().SetTimeScale(0); }
    void ShowGameOver() { scene().engine().time().SetTimeScale(0); }
};

}  // namespace game
