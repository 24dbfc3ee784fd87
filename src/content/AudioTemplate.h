#pragma once
// The audio manager object: the manager, its four sources as children and every clip.
// The music source loops the level music and starts with the scene.
#include "platform/core/Template.h"

namespace game::content {

engine::Template AudioManagerTemplate();

}  // namespace game::content
