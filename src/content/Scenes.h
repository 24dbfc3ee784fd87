#pragma once
// The game's scenes ("Home" and "Game"), registered with the engine by the application at start-up.
namespace engine {
class Engine;
}

namespace game {

// Registers every scene of the game. The application opens "Home" afterwards.
void RegisterGameScenes(engine::Engine& engine);

}  // namespace game
