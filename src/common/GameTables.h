#pragma once
// The game's tables the engine works with: the physics layer names and numbers, the input names,
// their default key and controller bindings and the touch layout.
namespace game {

// Gives them to the engine. Call at start-up, before the first engine is created; calling it
// again changes nothing.
void InstallGameTables();

}  // namespace game
