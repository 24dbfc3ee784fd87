#include "ui/OpenGame.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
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
    StartCoroutine(Open());
}

void OpenGame::ReleaseInput() {
    if (engine::Component* input = heldInput.get()) input->SetEnabled(true);
    heldInput.reset();
}

engine::Routine OpenGame::Open() {
    co_await engine::WaitForSeconds{2};
    ReleaseInput();
    engine::Vector2 topFrom = _top ? _top->anchoredPosition : engine::Vector2{};
    engine::Vector2 bottomFrom = _bottom ? _bottom->anchoredPosition : engine::Vector2{};
    for (float t = 0; t < 1;) {
        t = _time > 0 ? std::min(1.0f, t + scene().engine().time().deltaTime() / _time) : 1.0f;
        if (engine::RectTransform* top = _top.get()) top->anchoredPosition = {topFrom.x, topFrom.y + kSlide * t};
        if (engine::RectTransform* bottom = _bottom.get())
            bottom->anchoredPosition = {bottomFrom.x, bottomFrom.y - kSlide * t};
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{0.5f};
    gameObject().SetActive(false);
}

}  // namespace game
