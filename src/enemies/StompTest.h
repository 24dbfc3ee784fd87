#pragma once
// The stomp test of the shell, the beetle and the trampoline: NumberOfRays rays, evenly spread
// over the top edge of the box, cast 0.5 up against the player's layers; the first one that hits
// counts, and only a body whose feet are at or above that edge and that is moving down.
namespace engine {
class BoxCollider2D;
class CharacterMotor;
}  // namespace engine

namespace game {

// The motor of the stomping body, or null. numberOfRays is at least 2.
engine::CharacterMotor* StompTest(const engine::BoxCollider2D& box, int numberOfRays, int playerMask);

}  // namespace game
