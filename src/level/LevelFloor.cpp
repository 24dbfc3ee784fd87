/*
 * Turns the loaded map's size into a cut-off height and, on each fixed step, switches off an
 * object that is below it.
 */
#include "level/LevelFloor.h"

#include "level/LevelLoad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace game {

void LevelFloor::Read(const engine::Scene& scene) {
    y_ = kWithoutMap;
    LevelLoad* level = scene.FindComponent<LevelLoad>();
    if (!level || !level->TiledMap) return;
    const engine::TmxMapData& map = level->TiledMap->data;
    if (map.height <= 0) return;
    float rows = static_cast<float>(map.height) * static_cast<float>(map.tileHeight) / engine::TmxMap::kPixelsPerUnit;
    // Rows run down from the loader's position: at y 0 with rows 15, the floor is 0 - 15 - 7 =
    // -22.
    y_ = level->transform().position().y - rows - kMargin;
}

void SwitchOffBelowLevel::FixedUpdate() {
    if (floor_.Below(transform().position().y)) gameObject().SetActive(false);
}

}  // namespace game
