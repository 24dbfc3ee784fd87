/*
 * Fills the star picture of each entry in levels from the stored values "Star1", "Star2" and so on
 * whenever the panel is enabled, and sums them into the total line.
 */
#include "ui/GameEndPanel.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIGraphic.h"
#include "ui/LevelPanel.h"

namespace game {

int GameEndPanel::ShippedLevels(engine::Engine& engine) {
    // n counts the maps found so far and n + 1 is the next one tried: with Level1 to Level3 it
    // returns 3, without Level1 it returns 0.
    int n = 0;
    while (LevelPanel::MapExists(engine, n + 1)) ++n;
    return n;
}

void GameEndPanel::OnEnable() {
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    int total = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        int stars = store.GetInt("Star" + std::to_string(i + 1));
        // A stored value outside 0..3 is not ours: shown as never cleared, counted as nothing.
        if (stars < 0 || stars > 3) stars = 0;
        total += stars;
        if (engine::UIImage* image = levels[i].get()) image->sprite = starBg[static_cast<size_t>(stars)];
    }
    if (engine::UIText* text = totalText.get())
        text->text = "STARS " + std::to_string(total) + "/" + std::to_string(3 * levels.size());
}

}  // namespace game
