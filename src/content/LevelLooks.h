#pragma once
// Looks of level objects whose appearance depends on fields the level loader sets after the
// copy is made (the passage marker's type): chosen when they start.
#include "platform/core/Component.h"

namespace game::content {

// On a HiddenObject: the entrance (arrow down) or the exit (arrow up) of a hidden passage, in the
// colours of the level's pipes.
class MarkerLook : public engine::Component {
public:
    void Start() override;
};

}  // namespace game::content
