#pragma once
// A block that reacts to hits from below. The level loader sets its kind, look and item from the map.
#include <cstdint>

#include "platform/core/Component.h"

namespace game {

enum class BLOCK_TYPE : int32_t { DESTROYABLE_BLOCK = 0, BONUS_BLOCK = 1 };
enum class BLOCK_SPRITE_TYPE : int32_t { TYPE_0 = 0, TYPE_1 = 1, TYPE_2 = 2 };
enum class ITEM_GENERATE_TYPE : int32_t { NONE = 0, COIN = 1, STAR = 2, MUSHROOM = 3, FLOWER = 4 };

class Block : public engine::Component {
public:
    BLOCK_TYPE currentBlockType = BLOCK_TYPE::DESTROYABLE_BLOCK;
    BLOCK_SPRITE_TYPE currentBlockSpriteType = BLOCK_SPRITE_TYPE::TYPE_0;
    ITEM_GENERATE_TYPE currentItemGenerateType = ITEM_GENERATE_TYPE::NONE;
};

}  // namespace game
