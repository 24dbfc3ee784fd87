#pragma once
// A block that crumbles in three steps after a touch and then vanishes for the rest of the level.
// The crumble starts for the player character standing on it (its CharacterBehavior) and for
// anything moved by the character controller type CharacterController2D; other movers (enemies,
// items) walk over it without breaking it.
//
// The object carries the sprite renderer and a trigger on the block's top through which touches
// arrive; its solid box is a child on the "Platforms" layer.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"

namespace engine {
class Collider2D;
}

namespace game {

class StandBlock : public engine::Component {
public:
    std::array<engine::Sprite, 3> frame;  // the normal look, then the two crumble steps
    float _timeToBreak = 0;               // seconds between crumble steps

    // Every touch that counts starts another crumble; the first to finish switches the block off.
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    engine::Routine Break();
};

}  // namespace game
