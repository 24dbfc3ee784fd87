#pragma once
// The end of a destroyed enemy: its behaviour switched off, its falling component started.
namespace engine {
class GameObject;
}

namespace game {

// Disables every behaviour of the object (the game's components and the motor), leaving what
// draws it, animates it, plays its sounds or collides, its FallDown and its switch-off below the level.
void DisableScripts(engine::GameObject& object);
// Starts the object's FallDown, if it has one; returns whether it did.
bool StartFall(engine::GameObject& object);

}  // namespace game
