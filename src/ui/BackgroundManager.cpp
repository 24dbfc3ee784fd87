#include "ui/BackgroundManager.h"

#include <iterator>
#include <string>

#include "common/GameManager.h"
#include "level/LevelLoad.h"
#include "platform/render/SpriteRenderer.h"

namespace game {

namespace {

using STYLE = BackgroundManager::BACKGROUND_STYLE;

// The level pictures of a style: entries of layer1List and layer2List (-1: leave the layer).
struct StylePictures {
    STYLE style;
    int layer0, layer1;
};

constexpr StylePictures kStyles[] = {
    {STYLE::DESERT1, BackgroundManager::kDesert, BackgroundManager::kDesert},
    {STYLE::RAIN_FOREST, BackgroundManager::kRainForest, BackgroundManager::kRainForest},
    {STYLE::WILLWEST, BackgroundManager::kWildWest, BackgroundManager::kWildWest},
    {STYLE::CASTLE, BackgroundManager::kCastle, -1},
    {STYLE::SEASIDE, BackgroundManager::kSeaside, BackgroundManager::kSeasideNear},
};

const StylePictures* PicturesOf(STYLE style) {
    for (const StylePictures& p : kStyles)
        if (p.style == style) return &p;
    return nullptr;  // CAVE and UNDER have no pictures of their own
}

// The style a tileset image stands for; false for any other image.
bool StyleOfTileset(const std::string& image, STYLE& style) {
    if (image == "Tileset_1.png") style = STYLE::DESERT1;
    else if (image == "Tileset_2.png") style = STYLE::RAIN_FOREST;
    else if (image == "Tileset_3.png") style = STYLE::WILLWEST;
    else if (image == "Tileset_4.png") style = STYLE::SEASIDE;  // the sea and its cliffs
    else if (image == "Tileset_5.png") style = STYLE::CASTLE;
    else return false;
    return true;
}

}  // namespace

const char* BackgroundManager::StyleName(BACKGROUND_STYLE style) {
    static const char* const kNames[] = {"CASTLE", "CAVE", "UNDER", "DESERT1", "RAIN_FOREST", "WILLWEST", "SEASIDE"};
    auto i = static_cast<size_t>(style);
    return i < std::size(kNames) ? kNames[i] : "";
}

void BackgroundManager::Start() {
    GameManager::_background = this;
    isLoad = false;
}

void BackgroundManager::Update() {
    if (isLoad) return;
    LevelLoad* level = GameManager::_levelLoad.get();
    if (!level || level->mapName.empty()) return;
    isLoad = true;
    if (engine::SpriteRenderer* r = layerBg[1].get()) levelLayer1_ = r->sprite;
    if (StyleOfTileset(level->mapName, currentStyle)) RevertBackground();
}

void BackgroundManager::ChangeBackground() {
    bool sea = GameManager::_levelLoad && GameManager::_levelLoad->isSea;
    Show(0, layer1List, sea ? kSeaBonus : kBonus);
    if (!sea) Show(1, layer1List, kBonus);
    bonusShown_ = sea ? STYLE::UNDER : STYLE::CAVE;
}

void BackgroundManager::RevertBackground() {
    const StylePictures* p = PicturesOf(currentStyle);
    if (!p) return;
    bonusShown_.reset();
    Show(0, layer1List, p->layer0);
    if (p->layer1 >= 0) {
        Show(1, layer2List, p->layer1);
    } else if (isLoad) {
        // A castle level has no layer-1 picture of its own: take back what the bonus area put there.
        if (engine::SpriteRenderer* r = layerBg[1].get()) r->sprite = levelLayer1_;
    }
}

void BackgroundManager::Show(int layer, const std::vector<engine::Sprite>& list, int entry) {
    engine::SpriteRenderer* r = layerBg[static_cast<size_t>(layer)].get();
    if (r && entry >= 0 && entry < static_cast<int>(list.size())) r->sprite = list[static_cast<size_t>(entry)];
}

}  // namespace game
