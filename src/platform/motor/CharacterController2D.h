#pragma once
// A second character-controller component type with the motor's behaviour. Code that looks
// for a CharacterMotor finds this too; code that looks for a CharacterController2D finds only
// this one.
#include "platform/motor/CharacterMotor.h"

namespace engine {

class CharacterController2D : public CharacterMotor {};

}  // namespace engine
