/*
 * Keeps an object's own active flag and its components, and derives the effective state by walking
 * up the parents. Switching that state or attaching a component leads to lifecycle callbacks at
 * once, unless the scene, the object or an ancestor is still under construction.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

namespace engine {

namespace {
// Shared by all scenes and only counted up, so ids are not reused and 0 is never the first one
// given.
uint64_t nextObjectId = 1;
}

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene), transform_(*this), id_(nextObjectId++) {}

GameObject::~GameObject() = default;

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (!o->activeSelf_) return false;
    return true;
}

bool GameObject::UnderConstruction() const {
    if (scene_.building_) return true;
    for (const GameObject* o = this; o; o = o->parent())
        if (o->constructing_) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool wasActive = activeInHierarchy();
    if (!active) {
        // Runs before the flag is cleared, so the hierarchy still counts as active during the
        // disabling; enabling sets the flag first because activeInHierarchy() reads it.
        if (wasActive && !UnderConstruction()) scene_.DisableHierarchy(*this);
        activeSelf_ = false;
    } else {
        activeSelf_ = true;
        // Under an inactive parent only the flag changes.
        if (activeInHierarchy() && !UnderConstruction()) scene_.EnableHierarchy(*this);
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> c, bool takesSteps) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->takesSteps_ = takesSteps;
    components_.push_back(std::move(c));
    scene_.Register(raw);
    if (activeInHierarchy() && !UnderConstruction()) {
        raw->awoken_ = true;
        raw->Awake();
        // Checked again because Awake may have disabled or destroyed the component, enabled it
        // already or deactivated the object.
        if (raw->enabled_ && !raw->destroyed_ && !raw->enableCalled_ && activeInHierarchy()) raw->RunEnable();
    }
    return raw;
}

}  // namespace engine
