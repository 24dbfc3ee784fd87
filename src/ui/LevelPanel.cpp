/*
 * Paints one page of level buttons and starts the level that is pressed. LoadLevelInfo redraws all
 * slots of the page at panelIndex, so it runs at the start and after each page turn. Unlocked
 * decides both how a button looks and whether LoadLevel accepts it, from the saved progress and a
 * cached map lookup.
 */
#include "ui/LevelPanel.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UIGraphic.h"
#include "ui/SavedProgress.h"

namespace game {

namespace {

engine::SettingsStore& Store() { return engine::SettingsStore::Instance(); }

// Looks at direct children only; the first one with the name decides, and the result is null if it
// has no T.
template <class T> T* Child(engine::GameObject& item, const char* name) {
    for (engine::Transform* child : item.transform().children())
        if (child->gameObject().name == name) return child->gameObject().GetComponent<T>();
    return nullptr;
}

}  // namespace

void LevelPanel::Start() {
    if (Store().GetInt("Level") < 1) Store().SetInt("Level", 1);  // never stored, or tampered with
    LoadLevelInfo();
}

void LevelPanel::Update() {
    if (engine::UIText* text = pageText.get())
        text->text = std::to_string(panelIndex + 1) + "/" + std::to_string(maxPanelIndex + 1);
}

void LevelPanel::LoadLevelInfo() {
    for (size_t slot = 0; slot < _itemList.size(); ++slot) {
        engine::GameObject* item = _itemList[slot].get();
        if (!item) continue;
        // The slot is 0-based here: slot 0 of page 1 gives 0 + 1 + 20 = level 21.
        int n = static_cast<int>(slot) + 1 + kPageStride * panelIndex;
        item->name = "Level" + std::to_string(n);  // what input scripts press it by
        auto* background = item->GetComponent<engine::UIImage>();
        auto* text = Child<engine::UIText>(*item, "Text");
        auto* star = Child<engine::UIImage>(*item, "Star");
        bool open = Unlocked(n);
        if (background) background->sprite = open ? openBg : lockBg;
        if (text) {
            text->SetEnabled(open);
            text->text = std::to_string(n);
        }
        if (!star) continue;
        // A locked level counts as zero stars whatever is stored, which hides its star picture.
        int stars = open ? Store().GetInt("Star" + std::to_string(n)) : 0;
        star->SetEnabled(stars >= 1);
        // There is no picture for zero stars, so 1 star is entry 0; the cap keeps a stored 7 at
        // entry 2.
        if (stars >= 1) star->sprite = starBg[static_cast<size_t>(std::min(stars, 3) - 1)];
    }
}

void LevelPanel::NextPanel() {
    if (panelIndex >= maxPanelIndex) return;
    panelIndex += 1;
    LoadLevelInfo();
}

void LevelPanel::PrePanel() {
    if (panelIndex <= 0) return;
    panelIndex -= 1;
    LoadLevelInfo();
}

void LevelPanel::LoadLevel(int _index) {
    int n = _index + kPageStride * panelIndex;
    if (!Unlocked(n)) return;
    // Written before the scene is loaded, because the intro overlay reads "CurrentLevel" for its
    // line when it starts.
    Store().SetInt("CurrentLevel", n);
    if (engine::GameObject* shown = loading.get()) shown->SetActive(true);
    scene().engine().LoadScene("Game");
}

bool LevelPanel::Unlocked(int n) { return n >= 1 && SavedProgress::UnlockedLevel(Store()) >= n && HasMap(n); }

bool LevelPanel::MapExists(engine::Engine& engine, int n) {
    return engine.resources().LoadText("Level" + std::to_string(n)).has_value();
}

bool LevelPanel::HasMap(int n) {
    auto it = maps_.find(n);
    // The text is loaded once per level and panel; a missing map is remembered too, so page turns
    // do not look it up again.
    if (it == maps_.end()) it = maps_.emplace(n, MapExists(scene().engine(), n)).first;
    return it->second;
}

}  // namespace game
