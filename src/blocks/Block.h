#pragma once
// A block that reacts to hits from below. The level loader sets its kind, look and item from the map.
#include "common/BlockKind.h"

namespace game {

class Block : public BlockKind {};

}  // namespace game
