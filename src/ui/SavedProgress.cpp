#include "ui/SavedProgress.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings/SettingsStore.h"

namespace game {

int32_t SavedProgress::UnlockedLevel(const engine::SettingsStore& store) { return std::max(store.GetInt("Level"), 1); }

bool SavedProgress::StoreClear(engine::SettingsStore& store, int32_t n, int stars, int32_t coins) {
    const std::string starKey = "Star" + std::to_string(n);
    // A slower replay takes no stars away (and a count above 3 from outside is put right).
    std::vector<std::pair<std::string, int32_t>> values{{starKey, std::max(std::min(store.GetInt(starKey), 3), stars)}};
    if (UnlockedLevel(store) == n && n < std::numeric_limits<int32_t>::max()) {
        values.emplace_back("Level", n + 1);
        values.emplace_back("CurrentLevel", n + 1);
    }
    values.emplace_back("Coin", coins);
    return store.SetInts(values);
}

}  // namespace game
