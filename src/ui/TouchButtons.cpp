#include "ui/TouchButtons.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteSheet.h"
#include "platform/settings/Config.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"

namespace game {

namespace {

struct PixelBox {
    float x, y, w, h;
};

// How much wider (and, upright, taller) large buttons are.
constexpr float kLarge = 1.3f;

// Sizes in pixels of the two kinds of button, the margin to the screen's edges and the gap between
// buttons. Landscape: in map rows (3.5 rows is 12 mm on a 6-inch 20:9 phone held sideways, the
// small ones 2.8 rows, 9.7 mm). Upright: in screen widths (a fifth of the width, 12.5 mm there).
struct Sizes {
    float big, small, margin, gap;
};

}  // namespace

TouchChoice TouchButtons::Chosen() {
    const engine::Config& config = engine::Config::Instance();
    return {config.GetBool("touch", "large"), config.GetBool("touch", "left_handed")};
}

void TouchButtons::LayOut(engine::TouchControls& touch, int w, int h, TouchChoice choice) {
    if (w <= 0 || h <= 0) return;
    float W = static_cast<float>(w), H = static_cast<float>(h);
    float pictureH = static_cast<float>(engine::Screen::PictureHeight(w, h));
    float row = pictureH / kMapRows;
    Sizes upright{0.2f * W, 0.16f * W, 0.03f * W, 0.03f * W};
    // Large upright: taller where the band holds them, and as much wider as the two thumbs' groups
    // allow (each keeps to its half with a gap between).
    float tall = choice.large ? kLarge : 1;
    auto bandHolds = [&](float k) {
        return H - pictureH >= 2 * upright.margin + k * (upright.big + upright.small) + upright.gap;
    };
    if (!bandHolds(tall)) tall = 1;
    // Two rows of buttons in the band under the picture, when the band holds them.
    bool band = bandHolds(1);
    PixelBox left, right, down, fire, run, jump;
    if (band) {
        const Sizes& s = upright;
        float wide = choice.large ? std::min(kLarge, (W / 2 - s.margin - 1.5f * s.gap) / (2 * s.big)) : 1;
        float bigW = wide * s.big, smallW = wide * s.small, bigH = tall * s.big, smallH = tall * s.small;
        float lower = H - s.margin - bigH, upper = lower - s.gap - smallH;
        left = {s.margin, lower, bigW, bigH};
        right = {s.margin + bigW + s.gap, lower, bigW, bigH};
        jump = {W - s.margin - bigW, lower, bigW, bigH};
        run = {W - s.margin - 2 * bigW - s.gap, lower, bigW, bigH};
        // Each small button above the gap between its two big ones, in reach of the same thumb.
        down = {s.margin + bigW + s.gap / 2 - smallW / 2, upper, smallW, smallH};
        fire = {W - s.margin - bigW - s.gap / 2 - smallW / 2, upper, smallW, smallH};
    } else {
        Sizes s{3.5f * row, 2.8f * row, 0.5f * row, 0.35f * row};
        // Large: wider only, as far as each thumb's group of three keeps to its half.
        float wide = choice.large ? std::min(kLarge, (W / 2 - s.margin - 2.5f * s.gap) / (2 * s.big + s.small)) : 1;
        wide = std::max(wide, 1.0f);
        float bigW = wide * s.big, smallW = wide * s.small;
        float bottom = pictureH - 0.25f * row;  // all sit on one line near the picture's bottom
        float bigTop = bottom - s.big, smallTop = bottom - s.small;
        left = {s.margin, bigTop, bigW, s.big};
        right = {s.margin + bigW + s.gap, bigTop, bigW, s.big};
        down = {s.margin + 2 * bigW + 2 * s.gap, smallTop, smallW, s.small};
        jump = {W - s.margin - bigW, bigTop, bigW, s.big};
        run = {W - s.margin - 2 * bigW - s.gap, bigTop, bigW, s.big};
        fire = {W - s.margin - 2 * bigW - 2 * s.gap - smallW, smallTop, smallW, s.small};
    }
    auto place = [&](const char* id, PixelBox b) {
        float x = choice.leftHanded ? W - b.x - b.w : b.x;
        touch.SetZoneRect(id, {x / W, b.y / H, b.w / W, b.h / H});
    };
    place("left", left);
    place("right", right);
    place("down", down);
    place("fire", fire);
    place("run", run);
    place("jump", jump);
}

void TouchButtons::Awake() {
    auto& touch = scene().engine().GetSystem<engine::VirtualInput>().touch();
    auto sheet = engine::SpriteSheet::Load(scene().engine().resources().Path("ui/ui"));
    for (const engine::TouchZone& zone : touch.zones()) {
        engine::GameObject* button = scene().CreateObject("touch_" + zone.id, &gameObject());
        button->AddComponent<engine::RectTransform>();
        auto* image = button->AddComponent<engine::UIImage>();
        image->raycastTarget = false;  // fingers reach the zones through the input module
        image->preserveAspect = true;
        if (sheet && sheet->Has("touch_" + zone.id)) image->sprite = sheet->Get("touch_" + zone.id);
        images_.emplace_back(image);
    }
    Place();
}

void TouchButtons::Place() {
    auto& touch = scene().engine().GetSystem<engine::VirtualInput>().touch();
    laidOutW_ = engine::Screen::width();
    laidOutH_ = engine::Screen::height();
    laidOutChoice_ = Chosen();
    LayOut(touch, laidOutW_, laidOutH_, laidOutChoice_);
    const auto& zones = touch.zones();
    for (size_t i = 0; i < images_.size() && i < zones.size(); ++i) {
        engine::UIImage* image = images_[i].get();
        auto* rect = image ? image->gameObject().GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        // Zones are normalised with the origin at the top-left; the canvas has it at the bottom-left.
        const engine::Rect& r = zones[i].rect;
        rect->Anchor({r.x, 1 - r.y - r.height}, {r.x + r.width, 1 - r.y});
        rect->sizeDelta = {0, 0};
    }
}

void TouchButtons::Update() {
    if (engine::Screen::width() != laidOutW_ || engine::Screen::height() != laidOutH_ || Chosen() != laidOutChoice_)
        Place();
    auto& touch = scene().engine().GetSystem<engine::VirtualInput>().touch();
    const auto& zones = touch.zones();
    for (size_t i = 0; i < images_.size() && i < zones.size(); ++i)
        if (engine::UIImage* image = images_[i].get()) {
            image->SetEnabled(touch.enabled() && touch.shown());
            image->color = zones[i].pressed ? engine::Color{1, 1, 1, 0.9f} : engine::Color{1, 1, 1, 0.55f};
        }
}

}  // namespace game
