#pragma once
// What the map says about a block: its kind, look and item. The level loader sets these fields;
// the block's behaviour (blocks/Block) builds on them.
#include <cstdint>

#include "platform/core/Component.h"

namespace game {

enum class BLOCK_TYPE : int32_t { DESTROYABLE_BLOCK = 0, BONUS_BLOCK = 1 };
enum class BLOCK_SPRITE_TYPE : int32_t { TYPE_0 = 0, TYPE_1 = 1, TYPE_2 = 2 };
enum class ITEM_GENERATE_TYPE : int32_t { NONE = 0, COIN = 1, STAR = 2, MUSHROOM = 3, FLOWER = 4 };

class BlockKind : public engine::Component {
public:
    BLOCK_TYPE currentBlockType = BLOCK_TYPE::DESTROYABLE_BLOCK;
    BLOCK_SPRITE_TYPE currentBlockSpriteType = BLOCK_SPRITE_TYPE::TYPE_0;
    ITEM_GENERATE_TYPE currentItemGenerateType = ITEM_GENERATE_TYPE::NONE;
};

}  // namespace game
