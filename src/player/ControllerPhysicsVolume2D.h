#pragma once
// A trigger zone (water, say) whose parameter record replaces the character's defaults while
// the character is inside it.
#include "platform/core/Component.h"
#include "platform/motor/CharacterMotor.h"
#include "player/CharacterBehaviorParameters.h"

namespace game {

class ControllerPhysicsVolume2D : public engine::Component {
public:
    CharacterBehaviorParameters BehaviorParameters;
    engine::MotorParameters ControllerParameters;  // kept with the zone; the motor keeps its own
};

}  // namespace game
