/*
 * Builds the objects of the game's screens in code. A canvas is made first as a root object, and
 * the other builders hang their objects under the parent they are given. Those placed at a point
 * go through one helper for their rectangle and then get a graphic, whose picture is looked up by
 * frame name in the "ui" sheet. Masks and dialogs come back inactive, so the caller has to
 * activate them to show them.
 */
#include "content/UiKit.h"

#include "content/ContentArt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"

namespace game::content {

namespace {
// The two text colours swap roles: ink is the fill on wood, but the outline over the level, where
// light is the fill.
const engine::Color kInk{0.27f, 0.16f, 0.1f, 1};
const engine::Color kLight{1, 0.97f, 0.88f, 1};

// Position is an offset from the anchor, and the anchor is a fraction of the parent: {0.5, 1} is
// the middle of its top edge.
engine::RectTransform* Place(engine::GameObject* o, engine::Vector2 position, engine::Vector2 size,
                             engine::Vector2 anchor) {
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->Anchor(anchor).Position(position).Size(size);
    return rect;
}
}  // namespace

// Get is reached only when the sheet exists and has the frame, so a wrong name gives an empty
// sprite.
engine::Sprite UiFrame(const std::string& frame) {
    auto sheet = Sheet("ui");
    return sheet && sheet->Has(frame) ? sheet->Get(frame) : engine::Sprite{};
}

engine::GameObject* ScreenCanvas(engine::Scene& scene, const std::string& name, int order) {
    engine::GameObject* o = scene.CreateObject(name);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortingOrder = order;
    canvas->turnInPortrait = true;
    o->AddComponent<engine::RectTransform>()->Stretch();
    return o;
}

engine::GameObject* Mask(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = parent->scene().CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->Stretch();
    o->AddComponent<engine::UIPanel>()->color = {0.05f, 0.03f, 0.1f, 0.6f};
    o->SetActive(false);
    return o;
}

engine::GameObject* Dialog(engine::GameObject* parent, const std::string& name, const std::string& title,
                           engine::Vector2 size) {
    engine::GameObject* o = parent->scene().CreateObject(name, parent);
    Place(o, {0, 0}, size, {0.5f, 0.5f});
    auto* panel = o->AddComponent<engine::UIPanel>();
    panel->sprite = UiFrame("panel");
    panel->Border(16);
    // The title hangs from the panel's top edge and follows its width: the default 600 leaves 560
    // for the text.
    Label(o, "Title", title, 52, {0, -56}, {size.x - 40, 64}, {0.5f, 1});
    o->SetActive(false);
    return o;
}

engine::UIText* Label(engine::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                      engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchor, bool onWood) {
    engine::GameObject* o = parent->scene().CreateObject(name, parent);
    Place(o, position, size, anchor);
    auto* label = o->AddComponent<engine::UIText>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = onWood ? kInk : kLight;
    return label;
}

// Replaces the colour Label picked, so it works whatever onWood was, and returns the same label so
// that it can wrap the Label call.
engine::UIText* OverTheLevel(engine::UIText* label) {
    label->color = kLight;
    label->outline = kInk;
    return label;
}

engine::UIImage* Picture(engine::GameObject* parent, const std::string& name, const std::string& frame,
                         engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchor) {
    engine::GameObject* o = parent->scene().CreateObject(name, parent);
    Place(o, position, size, anchor);
    auto* image = o->AddComponent<engine::UIImage>();
    image->sprite = UiFrame(frame);
    image->preserveAspect = true;
    // A picture laid over a button must not take the press meant for the button.
    image->raycastTarget = false;
    return image;
}

engine::UIButton& Button(engine::GameObject* parent, const std::string& name, const std::string& frame,
                         engine::Vector2 position, std::function<void()> onClick, engine::Vector2 size,
                         engine::Vector2 anchor) {
    engine::GameObject* o = parent->scene().CreateObject(name, parent);
    Place(o, position, size, anchor);
    auto* image = o->AddComponent<engine::UIImage>();
    image->sprite = UiFrame(frame);
    image->preserveAspect = true;
    auto* button = o->AddComponent<engine::UIButton>();
    // The callback is kept for as long as the button is, so what it captures must still be valid
    // at any later press.
    button->onClick = std::move(onClick);
    return *button;
}

}  // namespace game::content
