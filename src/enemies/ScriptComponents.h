#pragma once
// The end of a destroyed enemy: its behaviour switched off, its falling component started.
namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

// Disables every behaviour of the object (the game's components and the motor), leaving what
// draws it, animates it, plays its sounds or collides, its FallDown and its switch-off below the level.
void DisableScripts(engine::GameObject& object);
// The enemy's animator where it can show the enemy fallen (a "Die" bool); null for the flyers.
engine::Animator* FallenLook(const engine::GameObject& object);
// Starts the object's FallDown, if it has one; returns whether it did.
bool StartFall(engine::GameObject& object);

}  // namespace game
