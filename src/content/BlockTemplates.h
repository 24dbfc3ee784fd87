#pragma once
// The templates of blocks and collectibles: the one block template (breakable and bonus), the
// stand block, the level's coin, and what blocks release or leave behind (the popping coin, star,
// mushroom, flower, the break effects of the three block looks).
#include "platform/core/Template.h"

namespace game::content {

struct BlockTuning {
    static constexpr int NumberOfAllowedHits = 3;
    static constexpr float StandBlockTimeToBreak = 0.3f;  // per crumble step: gone 0.9 s after the touch
    static constexpr float MushroomSpeed = 2.5f;
};

engine::Template BlockTemplate(const char* name);
engine::Template StandBlockTemplate();
engine::Template CoinTemplate();

}  // namespace game::content
