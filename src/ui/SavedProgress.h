#pragma once
// What the saved keys mean to the level pages and to a level clear, in one place.
//
//   int top = game::SavedProgress::UnlockedLevel(store);   // "Level", at least 1
//   game::SavedProgress::StoreClear(store, 3, stars, GameManager::_gotCoin);
#include <cstdint>

namespace engine {
class SettingsStore;
}

namespace game {

struct SavedProgress {
    // The highest unlocked level: "Level", where anything below 1 (never stored, or tampered with)
    // counts as 1, since level 1 is open from the first launch on.
    static int32_t UnlockedLevel(const engine::SettingsStore& store);
    // A clear of level n: its best stars ever, the next level unlocked when n is the highest
    // unlocked, and the coin total, all in one transaction. False if it could not be saved yet.
    static bool StoreClear(engine::SettingsStore& store, int32_t n, int stars, int32_t coins);
};

}  // namespace game
