/*
 * Lays the curtains and the level line over the picture, waits, then slides the curtains apart and
 * switches the overlay off. Open advances slid_ and the anchored positions, while Cover, also run
 * on each update, fits the anchors to the current screen. Input is given back by ReleaseInput,
 * either as the slide begins or when the overlay is disabled earlier.
 */
#include "ui/OpenGame.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIGraphic.h"

namespace game {

namespace {
constexpr float kSlide = 500;  // canvas units each curtain travels
}

void OpenGame::Start() {
    if (engine::UIText* text = levelText.get())
        text->text = "LEVEL " + std::to_string(engine::SettingsStore::Instance().GetInt("CurrentLevel")) + " READY!!!";
    if (engine::Component* input = heldInput.get()) input->SetEnabled(false);
    Cover();
    StartCoroutine(Open());
}

void OpenGame::Cover() {
    // The picture's share of the screen's height, from the top; the curtains meet in its middle.
    float p = static_cast<float>(engine::Screen::pictureHeight()) / static_cast<float>(engine::Screen::height());
    // Anchors count from the bottom of the screen: a picture over the top 0.6 of it gives middle
    // 0.7 and bottomEdge 0.4.
    float middle = 1 - p / 2, bottomEdge = 1 - p;
    if (engine::RectTransform* top = _top.get()) top->Anchor({0, middle}, {1, 1});
    if (engine::RectTransform* bottom = _bottom.get()) {
        // Pinned by its upper edge, it gives up below what it slid: its lower edge stays the picture's.
        bottom->Anchor({0, bottomEdge}, {1, middle}).Pivot({0.5f, 1});
        bottom->sizeDelta.y = -slid_;
        // Once the slide has used up its whole height, the lower curtain is switched off.
        bottom->gameObject().SetActive(bottom->CanvasRect().height > 0);
    }
    if (engine::UIText* text = levelText.get())
        if (auto* rect = text->gameObject().GetComponent<engine::RectTransform>()) rect->Anchor({0.5f, middle});
}

void OpenGame::ReleaseInput() {
    if (engine::Component* input = heldInput.get()) input->SetEnabled(true);
    // Dropping the reference makes a later call do nothing, so the OnDisable at the end cannot
    // switch the input on a second time.
    heldInput.reset();
}

engine::Routine OpenGame::Open() {
    co_await engine::WaitForSeconds{2};
    ReleaseInput();
    // The starting positions are kept so that each frame sets start plus slid_ and no error adds
    // up.
    engine::Vector2 topFrom = _top ? _top->anchoredPosition : engine::Vector2{};
    engine::Vector2 bottomFrom = _bottom ? _bottom->anchoredPosition : engine::Vector2{};
    for (float t = 0; t < 1;) {
        // With _time 0.5 a frame of 0.1 s adds 0.2, which is 100 units. The cap ends the slide at
        // exactly kSlide, and a _time of zero or less finishes in one step without dividing.
        t = _time > 0 ? std::min(1.0f, t + scene().engine().time().deltaTime() / _time) : 1.0f;
        slid_ = kSlide * t;
        if (engine::RectTransform* top = _top.get()) top->anchoredPosition = {topFrom.x, topFrom.y + slid_};
        if (engine::RectTransform* bottom = _bottom.get())
            bottom->anchoredPosition = {bottomFrom.x, bottomFrom.y - slid_};
        Cover();
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{0.5f};
    gameObject().SetActive(false);
}

}  // namespace game
