#pragma once
// Which of the three moving-platform templates an object comes from. Nothing depends on it.
#include <cstdint>

#include "platform/core/Component.h"

namespace game {

class MovingPlatform : public engine::Component {
public:
    enum class Type : int32_t { Vertical = 0, horizontal = 1, zigzag = 2 };
    Type currentType = Type::Vertical;
};

}  // namespace game
