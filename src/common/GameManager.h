#pragma once
// Session state of one attempt at a level, shared class-wide. The GameManager object of the play
// scene only resets it when it first becomes active; a new engine starts it from scratch (the
// names are references into one engine-local record, GameManager.cpp).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class LevelLoad;
class CameraController;
class Backdrop;
class Hud;

class GameManager : public engine::Component {
public:
    static engine::Ref<LevelLoad>& _levelLoad;
    static engine::Ref<CameraController>& _camera;
    static engine::Ref<Backdrop>& _background;
    static engine::Ref<Hud>& _UIManager;
    static bool& isGameOver;
    static int32_t& _gotCoin;
    static int32_t& _heart;
    // Coins collected in this attempt (the count above the stored total it started from).
    static int32_t CoinsThisAttempt() { return _gotCoin - coinsAtStart; }
    // Pays coins out of the purse (a continue): what this attempt collected stays as it was.
    static void SpendCoins(int32_t coins) {
        _gotCoin -= coins;
        coinsAtStart -= coins;
    }

    void Start() override;  // first enable: not game over, coins from the store, 3 hearts

private:
    static int32_t& coinsAtStart;
};

}  // namespace game
