/*
 * Gives level objects their pictures, apart from the game logic. The Start methods pick sprites
 * and work out places from what is in the scene, so the tile layers and the loaded level must be
 * there before they run; the Update methods follow game state or time and change the look to
 * match. Cells count right and down from a layer's origin while world y points up, which is why
 * rows are subtracted.
 */
#include "content/LevelLooks.h"

#include <cmath>
#include <string>

#include "content/ContentArt.h"
#include "level/FallDown.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Tilemap.h"
#include "session/LevelManager.h"
#include "common/HiddenObject.h"
#include "common/GameManager.h"
#include "level/LevelLoad.h"

namespace game::content {

void MarkerLook::Start() {
    auto* marker = GetComponent<HiddenObject>();
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    auto sheet = Sheet("objects");
    if (!marker || !renderer || !sheet) return;
    const char* frame = marker->currentType == HiddenObject::TYPE::ENTER ? "pipe_enter_0" : "pipe_exit_0";
    // The marker stands one cell above the pipe, on its centre line. Its picture covers the pipe's
    // top row and the row below, rim on rim, so whoever stands on the pipe stands on the mouth; it
    // takes the colours of the pipe (the level's tileset).
    std::shared_ptr<engine::Texture> tileset;
    // Takes the first tileset of the first layer for which that image loads. If none does, the
    // null texture is passed on to InPipeColours.
    for (const auto& o : scene().objects()) {
        auto* layer = o->isDestroyed() ? nullptr : o->GetComponent<engine::TilemapLayer>();
        if (!layer || layer->tilesets.empty() || layer->tilesets.front().imagePath.empty()) continue;
        tileset = engine::Texture::Load(layer->tilesets.front().imagePath);
        if (tileset) break;
    }
    renderer->sprite = Placed(InPipeColours(sheet->Get(frame), tileset), {0, -3});
}

void WaterLook::Start() {
    LevelLoad* level = GameManager::_levelLoad.get();
    auto* water = GetComponent<engine::SpriteRenderer>();
    if (!level || !water) return;
    const engine::TilemapLayer* main = nullptr;
    for (const auto& o : scene().objects())
        if (auto* layer = o->isDestroyed() ? nullptr : o->GetComponent<engine::TilemapLayer>())
            if (layer->layerName == "main") main = layer;
    if (!main || main->cellSize <= 0) return;
    const float cs = main->cellSize;
    const engine::Vector3 origin = main->transform().position();
    // The marker stands on a whole cell: its top-left corner.
    const int col = static_cast<int>(std::floor((level->fallPosition.x - origin.x) / cs + 0.01f));
    // The 0.01 absorbs rounding: a quotient of 6.9999 still gives row 7, not 6.
    const int row = static_cast<int>(std::floor((origin.y - level->fallPosition.y) / cs + 0.01f));
    // Cells outside the map count as closed, which is what ends the walks below at the map's edge.
    auto open = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < main->width && r < main->height && main->GidAt(c, r) == 0;
    };
    if (!open(col, row)) return;
    // Walks from the marker along its own row and column until a tile stops it. The room is the
    // rectangle these two lines span, so corners and side niches are not looked at.
    int left = col, right = col, top = row, bottom = row;
    while (open(left - 1, row)) --left;
    while (open(right + 1, row)) ++right;
    while (open(col, top - 1)) --top;
    while (open(col, bottom + 1)) ++bottom;
    // The rect starts at its lower left corner. With origin (0, 0) and cells of 1, columns 2 to 5
    // and rows 3 to 6 give x = 2, y = -7, width 4, height 4.
    room_ = {origin.x + left * cs, origin.y - (bottom + 1) * cs, (right - left + 1) * cs, (bottom - top + 1) * cs};

    // The look moves to a child over the room: the body's own scale is undone for it.
    engine::GameObject* look = scene().CreateObject("WaterLook", &gameObject());
    const engine::Vector3 at = transform().position(), scale = transform().localScale();
    if (scale.x == 0 || scale.y == 0) return;
    const engine::Vector2 centre = room_.center();
    look->transform().SetLocalPosition({(centre.x - at.x) / scale.x, (centre.y - at.y) / scale.y, 0});
    const engine::Vector2 size = water->sprite.size();
    if (size.x <= 0 || size.y <= 0) return;
    // The body's scale is divided out: a room 12 wide, a sprite 4 wide and a body scale of 2 give
    // 1.5, and 4 * 1.5 * 2 is 12 again.
    look->transform().SetLocalScale({room_.width / size.x / scale.x, room_.height / size.y / scale.y, 1});
    auto* drawn = look->AddComponent<engine::SpriteRenderer>();
    drawn->sprite = water->sprite;
    drawn->sprite.pivot = {0.5f, 0.5f};
    drawn->color = water->color;
    drawn->sortingOrder = kObjectOrder - 1;  // over the room's tiles, under everything that lives in it
    // Hides the body's own picture without disabling its renderer. It must come after the colour
    // was copied, or the child would be invisible too.
    water->color.a = 0;
}

void LiquidLook::Start() {
    auto sheet = Sheet("objects");
    if (!sheet) return;
    // Collected first because CreateObject below adds to the scene's objects, which must not
    // happen while looping over them.
    std::vector<engine::TilemapLayer*> layers;
    for (const auto& o : scene().objects())
        if (auto* layer = o->isDestroyed() ? nullptr : o->GetComponent<engine::TilemapLayer>()) layers.push_back(layer);
    for (engine::TilemapLayer* layer : layers) {
        if (layer->gids.size() < static_cast<size_t>(layer->width) * layer->height) continue;
        const float cs = layer->cellSize > 0 ? layer->cellSize : 1;
        const engine::Vector3 origin = layer->transform().position();
        for (int row = 0; row < layer->height; ++row)
            for (int col = 0; col < layer->width; ++col) {
                uint32_t raw = layer->GidAt(col, row);
                const engine::TilesetInfo* set = layer->TilesetFor(raw);
                if (!set || (raw & ~engine::TilemapLayer::kGidMask)) continue;  // flipped: not a pool
                int index = static_cast<int>(raw & engine::TilemapLayer::kGidMask) - set->firstGid;
                if (index != kSurfaceTile && index != kBodyTile) continue;
                bool rainForest = set->imagePath.size() >= 13 &&
                                  set->imagePath.compare(set->imagePath.size() - 13, 13, "Tileset_2.png") == 0;
                Cells& cells = index == kSurfaceTile ? surface_ : body_;
                // Frames are fetched at the first tile of a kind and shared, so that tile's
                // tileset decides between acid and lava for the whole group.
                if (cells.frames.empty())
                    cells.frames = CentredFrames(sheet.get(), std::string("liquid_") + (rainForest ? "acid" : "lava") +
                                                                  (index == kSurfaceTile ? "_top" : "_body"),
                                                 {0, 0});
                if (cells.frames.empty()) continue;
                engine::GameObject* o = scene().CreateObject("Liquid", &gameObject());
                o->transform().SetPosition({origin.x + (col + 0.5f) * cs, origin.y - (row + 0.5f) * cs, 0});
                // Right over its own tile, before anything else of the level.
                cells.renderers.push_back(Look(*o, cells.frames.front(), layer->sortingOrder));
            }
    }
    Show(0);
}

void LiquidLook::Update() {
    // The frame follows the scene's clock, and sprites are touched only when the number changes.
    int frame = static_cast<int>(scene().engine().time().time() * kFramesPerSecond);
    if (frame != frame_) Show(frame);
}

void LiquidLook::Show(int frame) {
    frame_ = frame;
    for (Cells* cells : {&surface_, &body_}) {
        if (cells->frames.empty()) continue;
        // The count keeps growing and wraps here: with 4 frames, 10 shows frame 2.
        const engine::Sprite& look = cells->frames[static_cast<size_t>(frame) % cells->frames.size()];
        for (auto& r : cells->renderers)
            if (engine::SpriteRenderer* renderer = r.get()) renderer->sprite = look;
    }
}

void CheckPointLook::Update() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    LevelManager* manager = LevelManager::Instance.get();
    if (!renderer || !manager) return;
    // Compares positions exactly, so the manager has to hold the very position of this object.
    // When it moves on to another checkpoint, this one lowers without a call.
    renderer->sprite = manager->currentCheckPoint == transform().position() ? raised : low;
}

void FallingLook::Update() {
    auto* fall = GetComponent<FallDown>();
    auto* animator = GetComponent<engine::Animator>();
    // Without the state test Play would be called again on each update during the shake.
    if (fall && animator && fall->_isFalled && !animator->IsInState("shake")) animator->Play("shake");
}

}  // namespace game::content
