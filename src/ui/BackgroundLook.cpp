/*
 * Picks a theme once at start from the map name, then loads, shows and scales one picture per
 * layer. An empty picture name switches a layer's renderer off. Scaling is uniform and covers the
 * whole view, so a picture of another shape runs past the view on one axis.
 */
#include "ui/BackgroundLook.h"

#include <algorithm>

#include "common/GameManager.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

namespace game {

void BackgroundLook::Start() {
    std::string theme = "desert";
    if (LevelLoad* level = GameManager::_levelLoad.get()) {
        if (level->mapName.find("Tileset_2") != std::string::npos) theme = "forest";
        else if (level->mapName.find("Tileset_3") != std::string::npos) theme = "west";
        else if (level->mapName.find("Tileset_5") != std::string::npos) theme = "castle";
    }
    Show(farLayer.get(), theme == "castle" ? "bg_castle" : "bg_" + theme + "_far");
    Show(nearLayer.get(), theme == "castle" ? "" : "bg_" + theme + "_near");
}

void BackgroundLook::Show(engine::SpriteRenderer* r, const std::string& picture) {
    if (!r) return;
    r->SetEnabled(!picture.empty());
    if (picture.empty()) return;
    auto texture = engine::Texture::Load(scene().engine().resources().Path("backgrounds/" + picture + ".png"));
    // The renderer is already enabled here, so a failed load keeps it showing its earlier sprite
    // at its earlier scale.
    if (!texture) return;
    r->sprite = engine::Sprite::FromTexture(texture);
    engine::Vector2 size = r->sprite.size();
    auto* camera = GetComponentInParentCamera();
    float viewH = camera ? camera->viewHeight() : viewHeightWithoutCamera;
    float viewW = camera ? camera->viewWidth() : viewH * engine::Screen::aspect();
    // The larger ratio covers both axes: a 32 by 18 view and a 16 by 12 picture give max(2, 1.5) =
    // 2, so the picture spans 32 by 24.
    float s = std::max(viewW / size.x, viewH / size.y);
    r->transform().SetLocalScale({s, s, 1});
}

engine::Camera* BackgroundLook::GetComponentInParentCamera() const {
    return gameObject().GetComponentInParent<engine::Camera>();
}

}  // namespace game
