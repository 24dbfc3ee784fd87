#pragma once
// Lays out and shows the touch zones of the input module; a pressed zone is drawn brighter. Goes
// on a full-screen canvas of any scene that takes touch input.
//
// On a landscape screen the buttons sit in the map's bottom rows, under the ground the character
// and the enemies walk on, so no thumb covers the action; on a tall screen (a phone upright) they
// move into the band below the world's picture, at thumb size. The player may choose larger buttons
// and, for left-handed play, the layout mirrored (jump and run on the left); both are kept in the
// user's config ([touch] large, left_handed). The layout follows the screen and the choice.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class TouchControls;
class UIImage;
}  // namespace engine

namespace game {

// How the player wants the buttons.
struct TouchChoice {
    bool large = false;       // wider sideways (the rows under the ground bound their height), taller upright
    bool leftHanded = false;  // mirrored: jump, run and fire on the left, walking on the right
    bool operator==(const TouchChoice&) const = default;
};

class TouchButtons : public engine::Component {
public:
    // The map's height in rows, and the first row (from the top) below the main ground's walking
    // row: the buttons of a landscape screen stay at or below it.
    static constexpr float kMapRows = 18;
    static constexpr float kGroundRow = 14;

    // Places the zones "left", "right", "down", "fire", "run" and "jump" for a screen of w x h
    // pixels (rectangles in fractions of the screen from its top-left corner); others stay put.
    static void LayOut(engine::TouchControls& touch, int w, int h, TouchChoice choice = Chosen());
    // The player's choice as the config holds it.
    static TouchChoice Chosen();

    void Awake() override;
    void Update() override;

private:
    void Place();
    std::vector<engine::Ref<engine::UIImage>> images_;
    int laidOutW_ = 0, laidOutH_ = 0;
    TouchChoice laidOutChoice_;
};

}  // namespace game
