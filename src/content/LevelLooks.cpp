#include "content/LevelLooks.h"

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
    for (const auto& o : scene().objects()) {
        auto* layer = o->isDestroyed() ? nullptr : o->GetComponent<engine::TilemapLayer>();
        if (!layer || layer->tilesets.empty() || layer->tilesets.front().imagePath.empty()) continue;
        tileset = engine::Texture::Load(layer->tilesets.front().imagePath);
        if (tileset) break;
    }
    renderer->sprite = Placed(InPipeColours(sheet->Get(frame), tileset), {0, -3});
}

void LiquidLook::Start() {
    auto sheet = Sheet("objects");
    if (!sheet) return;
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
    int frame = static_cast<int>(scene().engine().time().time() * kFramesPerSecond);
    if (frame != frame_) Show(frame);
}

void LiquidLook::Show(int frame) {
    frame_ = frame;
    for (Cells* cells : {&surface_, &body_}) {
        if (cells->frames.empty()) continue;
        const engine::Sprite& look = cells->frames[static_cast<size_t>(frame) % cells->frames.size()];
        for (auto& r : cells->renderers)
            if (engine::SpriteRenderer* renderer = r.get()) renderer->sprite = look;
    }
}

void CheckPointLook::Update() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    LevelManager* manager = LevelManager::Instance.get();
    if (!renderer || !manager) return;
    renderer->sprite = manager->currentCheckPoint == transform().position() ? raised : low;
}

void FallingLook::Update() {
    auto* fall = GetComponent<FallDown>();
    auto* animator = GetComponent<engine::Animator>();
    if (fall && animator && fall->_isFalled && !animator->IsInState("shake")) animator->Play("shake");
}

}  // namespace game::content
