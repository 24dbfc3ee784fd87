#pragma once
// A water volume: a splash where the player goes in and where he comes out; on the way out he
// gets back the jumps he had on entering, one more, and a push up out of the water.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace game {

class Water : public engine::Component {
public:
    float WaterExitForce = 8;          // upward speed on leaving; its sign is ignored
    engine::Template WaterEntryEffect; // the splash
    int32_t _numberOfJumpsSaved = 0;   // from the last entry

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D&) override {}
    void OnTriggerExit2D(engine::Collider2D& other) override;
    virtual void Splash(engine::Vector3 splashPosition);
};

}  // namespace game
