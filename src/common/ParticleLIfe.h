#pragma once
// Removes its object a fixed time of game time after it starts (one-shot effects). An effect
// switched off before then is still removed on time once it is back on (at once when its time has
// passed meanwhile): the removal does not die with the deactivation that stops the waiting.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class ParticleLIfe : public engine::Component {
public:
    float timeLife = 3;

    void Start() override;
    void OnEnable() override;

private:
    engine::Routine RemoveAt(double clock);
    void ScheduleRemoval();

    bool started_ = false;
    double removeAt_ = 0;  // game clock of the removal
    engine::RoutineId waiting_ = 0;
};

}  // namespace game
