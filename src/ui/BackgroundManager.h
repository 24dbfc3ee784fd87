#pragma once
// Chooses the two background pictures behind the tiles from the level's tileset image, once the
// map has been read; switches to the bonus area's pictures down a hidden passage and back to the
// level's on the way out and at every respawn.
//
//   layer 0 <- layer1List[style], layer 1 <- layer2List[style] (desert, rain forest, wild west);
//   a castle level shows layer1List[5] and keeps the scene's layer 1.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/Backdrop.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class BackgroundManager : public Backdrop {
public:
    enum class BACKGROUND_STYLE : int32_t { CASTLE = 0, CAVE = 1, UNDER = 2, DESERT1 = 3, RAIN_FOREST = 4, WILLWEST = 5,
                                          SEASIDE = 6 };

    // Entries of layer1List.
    static constexpr int kDesert = 0, kRainForest = 1, kWildWest = 2, kSeaBonus = 3, kBonus = 4, kCastle = 5,
                         kSeaside = 6;
    static constexpr int kSeasideNear = 3;  // layer2List: desert, rain forest, wild west, seaside

    BACKGROUND_STYLE currentStyle = BACKGROUND_STYLE::CASTLE;
    std::array<engine::Ref<engine::SpriteRenderer>, 2> layerBg;  // layer 0 behind layer 1
    std::vector<engine::Sprite> layer1List;                      // layer-0 pictures, entries above
    std::vector<engine::Sprite> layer2List;                      // layer-1 pictures: desert, rain forest, wild west
    bool isLoad = false;                                         // the style has been chosen

    void Start() override;
    void Update() override;  // chooses the style once the map has been read
    void ChangeBackground() override;
    void RevertBackground() override;
    // The level's style, or while the bonus area's pictures show, CAVE (its crystal cave) or UNDER
    // (under the sea).
    BACKGROUND_STYLE ShownStyle() const { return bonusShown_ ? *bonusShown_ : currentStyle; }
    static const char* StyleName(BACKGROUND_STYLE style);  // "CASTLE", "CAVE", ...

private:
    void Show(int layer, const std::vector<engine::Sprite>& list, int entry);
    engine::Sprite levelLayer1_;  // what layer 1 showed when the style was chosen
    std::optional<BACKGROUND_STYLE> bonusShown_;
};

}  // namespace game
