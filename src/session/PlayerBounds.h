#pragma once
// Keeps the player inside the camera's box: per side nothing, hold him at the edge, or kill him.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "common/Bounds.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

class CharacterBehavior;

class PlayerBounds : public engine::Component {
public:
    enum class BoundsBehavior : int32_t { Nothing = 0, Constrain = 1, Kill = 2 };

    BoundsBehavior Above = BoundsBehavior::Nothing;
    BoundsBehavior Below = BoundsBehavior::Nothing;
    BoundsBehavior Left = BoundsBehavior::Nothing;
    BoundsBehavior Right = BoundsBehavior::Nothing;
    Bounds _bounds;
    engine::Ref<CharacterBehavior> _player;
    engine::Ref<engine::BoxCollider2D> _boxCollider;

    void Start() override;   // first enable: the camera box as it is now
    void Update() override;
    virtual void ApplyBoundsBehavior(BoundsBehavior behavior, engine::Vector2 constrainedPosition);
};

}  // namespace game
