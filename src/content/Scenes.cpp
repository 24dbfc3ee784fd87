// STAND-IN, to be replaced by the real scenes: a "Home" scene with one idle object, so that the
// application's main loop has something to run.
#include "content/Scenes.h"

#include "platform/core/Engine.h"

namespace game {

namespace {
class StandInHome : public engine::Component {};
}  // namespace

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene("Home", [](engine::Scene& scene) { scene.CreateObject("Home")->AddComponent<StandInHome>(); });
}

}  // namespace game
