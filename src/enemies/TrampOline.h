#pragma once
// A bounce pad: a stomp (the shared stomp test) launches the player JumpPlatformBoost units high
// under its own gravity, fires "Bounce" and plays the strong-jump sound.
#include <cstdint>

#include "common/Layers.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/LayerMask.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

class TrampOline : public engine::Component {
public:
    engine::Ref<engine::BoxCollider2D> _boxCollider;
    int32_t NumberOfRays = 5;
    engine::LayerMask PlayerMask = engine::LayerMask::Bit(game::layers::Player);  // template data
    float JumpPlatformBoost = 40;

    void Start() override;
    void Update() override;
    virtual void CastRaysAbove();
};

}  // namespace game
