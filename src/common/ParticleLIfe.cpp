#include "common/ParticleLIfe.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace game {

void ParticleLIfe::Start() {
    started_ = true;
    removeAt_ = scene().engine().time().time() + timeLife;
    ScheduleRemoval();
}

// A deactivation stopped the wait; a mere disable did not, so the old wait goes first.
void ParticleLIfe::OnEnable() {
    if (started_) ScheduleRemoval();
}

void ParticleLIfe::ScheduleRemoval() {
    StopCoroutine(waiting_);
    waiting_ = StartCoroutine(RemoveAt(removeAt_));
}

engine::Routine ParticleLIfe::RemoveAt(double clock) {
    double left = clock - scene().engine().time().time();
    if (left > 0) co_await engine::WaitForSeconds{static_cast<float>(left)};
    scene().Destroy(&gameObject());
}

}  // namespace game
