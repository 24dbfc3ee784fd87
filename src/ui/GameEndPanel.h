#pragma once
// The closing screen after the last level: every shipped level with the stars of its last clear
// (empty stars for one never cleared), shown over the play scene by the HUD's Next after the
// level with no map beyond it; its one way out is home.
//   panel->levels = {{label, image}, ...};  // one entry per shipped level, level 1 first
//   panelObject->SetActive(true);            // fills the stars from the store
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace engine {
class Engine;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class GameEndPanel : public engine::Component {
public:
    std::vector<engine::Ref<engine::UIImage>> levels;  // the star picture of level i + 1
    std::array<engine::Sprite, 4> starBg;              // 0 (never cleared), 1, 2 and 3 stars
    engine::Ref<engine::UIText> totalText;             // "STARS 23/30"

    void OnEnable() override;

    // The shipped levels: Level1, Level2, ... up to the first number without a map.
    static int ShippedLevels(engine::Engine& engine);
};

}  // namespace game
