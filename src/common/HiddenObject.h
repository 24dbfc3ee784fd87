#pragma once
// One end of a hidden passage; the player's trigger handling reads its type and x position.
#include <cstdint>

#include "platform/core/Component.h"

namespace game {

class HiddenObject : public engine::Component {
public:
    enum class TYPE : int32_t { ENTER = 0, EXIT = 1 };
    TYPE currentType = TYPE::ENTER;
};

}  // namespace game
