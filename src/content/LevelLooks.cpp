#include "content/LevelLooks.h"

#include <string>

#include "content/ContentArt.h"
#include "level/FallDown.h"
#include "platform/core/GameObject.h"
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
