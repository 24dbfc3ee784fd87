/*
 * Turns changes of the enabled flag into lifecycle callbacks and hands routine calls to the
 * engine's scheduler. Flags for what has already run keep Awake from running twice here and let
 * OnDisable follow only an OnEnable.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const std::string& Component::name() const { return owner_->name; }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // While the object is inactive or still being built, only the flag changes and no callback
    // runs.
    if (!owner_->activeInHierarchy() || owner_->UnderConstruction()) return;
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may have changed the flag itself: if it disabled the component, OnEnable must not
        // run, and if it then enabled it again, OnEnable has already run.
        if (enabled_ && !enableCalled_) RunEnable();
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::RunEnable() {
    // Set before the call, so that a component disabling itself inside OnEnable still gets its
    // OnDisable.
    enableCalled_ = true;
    OnEnable();
    if (!started_) scene().pendingStart_.push_back(this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    // an inactive object runs no routines
    if (!owner_->activeInHierarchy() || destroyed_) return 0;
    return scene().engine().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    for (RoutineEntry* e : routines_)
        if (e->id == id) {
            scene().engine().routines().Stop(e);
            return;
        }
}

void Component::StopAllCoroutines() { scene().engine().routines().StopAll(*this); }

}  // namespace engine
