/*
 * Ties the names "Home" and "Game" to the functions that build those scenes, then registers the
 * reports of the game, HUD and home content.
 */
#include "content/Scenes.h"

#include "content/GameScene.h"
#include "content/HomeScene.h"
#include "content/HudLayout.h"
#include "platform/core/Engine.h"

namespace game {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene("Home", [](engine::Scene& scene) { content::BuildHomeScene(scene); });
    engine.RegisterScene("Game", [](engine::Scene& scene) { content::BuildGameScene(scene); });
    content::RegisterGameReport();
    content::RegisterHudReport();
    content::RegisterHomeReport();
}

}  // namespace game
