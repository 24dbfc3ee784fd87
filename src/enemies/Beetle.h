#pragma once
// The stomp receiver of an enemy with Health: each stomp bounces the player up and hands
// DamagePerStomp to the Health; a boss also pushes the stomper sideways, away from the way it faces.
#include <cstdint>

#include "common/Layers.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

class Health;

class Beetle : public engine::Component {
public:
    int32_t NumberOfRays = 5;
    float KnockbackForce = 15;  // the stomping player's upward speed after the bounce
    engine::LayerMask PlayerMask = engine::LayerMask::Bit(game::layers::Player);  // template data
    int32_t DamagePerStomp = 1;  // template data
    engine::Ref<engine::BoxCollider2D> _boxCollider;
    engine::Ref<Health> _health;

    void Start() override;
    void Update() override;
    virtual void CastRaysAbove();
};

}  // namespace game
