#pragma once
// The intro overlay of the play scene: "LEVEL n READY!!!" between two curtains that slide away
// after two seconds, while the level already runs behind them. The player's input is held back
// until the curtains start to open, so nothing happens to the character unseen. The curtains cover
// the world's picture (on an upright phone the top of the screen, the band below it is the touch
// buttons') and open from its middle; the lower one slides down behind the picture's lower edge.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class RectTransform;
class UIText;
}  // namespace engine

namespace game {

class OpenGame : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _top;     // upper curtain
    engine::Ref<engine::RectTransform> _bottom;  // lower curtain
    engine::Ref<engine::UIText> levelText;
    float _time = 0.5f;  // seconds each curtain takes to slide away (template value)
    engine::Ref<engine::Component> heldInput;  // switched off while the curtains are closed

    void Start() override;
    void Update() override { Cover(); }
    void OnDisable() override { ReleaseInput(); }

private:
    engine::Routine Open();
    void ReleaseInput();
    void Cover();  // the curtains and the line over the picture of this screen
    float slid_ = 0;  // canvas units each curtain has moved
};

}  // namespace game
