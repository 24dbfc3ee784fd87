#pragma once
// Removes its object a fixed time of game time after it starts (one-shot effects).
#include "platform/core/Component.h"

namespace game {

class ParticleLIfe : public engine::Component {
public:
    float timeLife = 3;

    void Start() override;

private:
    engine::Routine RemoveLater();
};

}  // namespace game
