#pragma once
// The level-selection pages: 20 level buttons a page, locked beyond the highest level reached
// (and where the game has no map for the level), each showing the stars of its last clear.
// The button in slot i (1-based) of page p (0-based) stands for level i + 20 p.
#include <array>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace engine {
class Engine;
class UIText;
}  // namespace engine

namespace game {

class LevelPanel : public engine::Component {
public:
    static constexpr int kPageStride = 20;

    int panelIndex = 0;  // the page shown, 0-based
    // The level buttons of one page in slot order; each has an image, a child "Text" with a label
    // and a child "Star" with an image.
    std::vector<engine::Ref<engine::GameObject>> _itemList;
    engine::Sprite lockBg, openBg;
    std::array<engine::Sprite, 3> starBg;  // 1, 2 and 3 stars
    engine::Ref<engine::GameObject> loading;
    int maxPanelIndex = 0;  // the last page
    engine::Ref<engine::UIText> pageText;

    void Start() override;  // when the panel is first shown
    void Update() override;

    void LoadLevelInfo();
    // Buttons.
    void NextPanel();
    void PrePanel();
    void LoadLevel(int _index);  // _index: the button's 1-based slot

    // Whether level n can be played: reached, and there is a map for it.
    bool Unlocked(int n);
    // Whether the game has a map "Level" + n.
    static bool MapExists(engine::Engine& engine, int n);

private:
    bool HasMap(int n);
    std::map<int, bool> maps_;
};

}  // namespace game
