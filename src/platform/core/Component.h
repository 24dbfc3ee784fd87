#pragma once
// Behaviour attached to a scene object. Override the lifecycle moments you need.
//
// Order: Awake (creation) -> OnEnable (each time it becomes active and enabled) -> Start (once,
// before its first frame or fixed step) -> FixedUpdate (every fixed step) / Update and LateUpdate
// (every frame) -> OnDisable -> OnDestroy (removal). Trigger notifications arrive between fixed steps.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider2D;
struct RoutineEntry;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    // Starts a routine; it runs at once up to its first wait. Any number may run at once.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    int runningRoutines() const { return static_cast<int>(routines_.size()); }

    // Lifecycle moments.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

protected:
    // Takes this component's fixed step before those of all others: what carries other objects
    // (a moving platform) moves first, so that its riders move with it in the same step.
    void RunFixedStepFirst() { fixedStepFirst_ = true; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class RoutineScheduler;
    // Runs OnEnable and queues Start if it has not run yet.
    void RunEnable();
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool fixedStepFirst_ = false;
    bool destroyed_ = false;     // marked for removal at the end of the frame
    bool finalized_ = false;     // its removal callbacks have run
    uint64_t serial_ = 0;        // order of registration in the scene: the order of its callbacks
    bool takesSteps_ = true;     // has a FixedUpdate, Update or LateUpdate of its own
    std::vector<RoutineEntry*> routines_;
};

}  // namespace engine

#include "platform/core/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
}  // namespace engine
