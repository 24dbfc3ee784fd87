/*
 * Creates one image per touch zone on waking, then copies the touch state into each image's
 * visibility and opacity every frame. Images and zones are paired by index, so images_ must stay
 * in the order of the zones.
 */
#include "ui/TouchButtons.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/SpriteSheet.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"

namespace game {

void TouchButtons::Awake() {
    auto& touch = scene().engine().GetSystem<engine::VirtualInput>().touch();
    auto sheet = engine::SpriteSheet::Load(scene().engine().resources().Path("ui/ui"));
    for (const engine::TouchZone& zone : touch.zones()) {
        engine::GameObject* button = scene().CreateObject("touch_" + zone.id, &gameObject());
        auto* rect = button->AddComponent<engine::RectTransform>();
        // Zones are normalised with the origin at the top-left; the canvas has it at the bottom-left.
        rect->Anchor({zone.rect.x, 1 - zone.rect.y - zone.rect.height},
                     {zone.rect.x + zone.rect.width, 1 - zone.rect.y});
        // No size beyond the anchors, so the button covers exactly its zone: y 0.7 with height 0.2
        // spans 0.1 to 0.3 from the bottom.
        rect->sizeDelta = {0, 0};
        auto* image = button->AddComponent<engine::UIImage>();
        image->raycastTarget = false;  // fingers reach the zones through the input module
        image->preserveAspect = true;
        // Without a matching picture the image is still added to images_, which keeps the indexes
        // in line.
        if (sheet && sheet->Has("touch_" + zone.id)) image->sprite = sheet->Get("touch_" + zone.id);
        images_.emplace_back(image);
    }
}

void TouchButtons::Update() {
    auto& touch = scene().engine().GetSystem<engine::VirtualInput>().touch();
    const auto& zones = touch.zones();
    for (size_t i = 0; i < images_.size() && i < zones.size(); ++i)
        if (engine::UIImage* image = images_[i].get()) {
            image->SetEnabled(touch.enabled() && touch.shown());
            image->color = zones[i].pressed ? engine::Color{1, 1, 1, 0.9f} : engine::Color{1, 1, 1, 0.55f};
        }
}

}  // namespace game
