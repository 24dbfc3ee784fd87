#include "content/Scenes.h"

#include "content/GameScene.h"
#include "content/HudLayout.h"
#include "platform/core/Engine.h"

namespace game {

void RegisterGameScenes(engine::Engine& engine) {
    // Until the home scene exists the application opens "Game" on the level in "CurrentLevel".
    engine.RegisterScene("Game", [](engine::Scene& scene) { content::BuildGameScene(scene); });
    content::RegisterGameReport();
    content::RegisterHudReport();
}

}  // namespace game
