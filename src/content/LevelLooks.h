#pragma once
// Looks of level objects whose appearance depends on fields the level loader sets after the
// copy is made (the passage marker's type): chosen when they start.
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace game::content {

// On a HiddenObject: the entrance (arrow down) or the exit (arrow up) of a hidden passage, in the
// colours of the level's pipes.
class MarkerLook : public engine::Component {
public:
    void Start() override;
};

// On a CheckPoint: the flag raised while the next respawn is at this checkpoint, low otherwise.
class CheckPointLook : public engine::Component {
public:
    engine::Sprite low, raised;
    void Update() override;
};

// On a falling platform: shakes while it drops.
class FallingLook : public engine::Component {
public:
    void Update() override;
};

}  // namespace game::content
