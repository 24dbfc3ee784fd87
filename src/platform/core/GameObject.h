#pragma once
// A scene object: name, tag, layer, active flag, a transform and a list of components.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Component;
class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    std::string templateName;  // the template this object was copied from ("" when none)
    // Whether the object sleeps while far from the view: its components get no updates, its
    // routines wait and its colliders leave the physics world until the view comes near again.
    // Copies of templates (what a level places) do, unless their template says otherwise;
    // objects made otherwise (the player, the camera, managers) never sleep.
    bool sleepsOutOfView = false;
    bool asleep() const { return asleep_; }  // this object or the root it belongs to is asleep

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }
    uint64_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool isDestroyed() const { return destroyed_; }  // removal requested, not yet done

    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parent() const;

private:
    friend class Scene;
    friend class Component;
    friend class Engine;
    Component* Attach(std::unique_ptr<Component> c, bool takesSteps);
    bool UnderConstruction() const;

    Scene& scene_;
    Transform transform_;
    uint64_t id_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool constructing_ = false;
    bool survivesLoad_ = false;
    bool asleep_ = false;
    int64_t sleeperStrip_ = 0;  // where the scene filed it while it sleeps as a root
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "platform/core/Component.h"

namespace engine {

// Whether a kind of component has a step of its own (FixedUpdate, Update or LateUpdate declared
// in it or in a class between it and Component): the step loops pass the others by.
template <class T> constexpr bool TakesSteps() {
    using None = void (Component::*)();
    return !std::is_same_v<decltype(&T::FixedUpdate), None> || !std::is_same_v<decltype(&T::Update), None> ||
           !std::is_same_v<decltype(&T::LateUpdate), None>;
}

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), TakesSteps<T>()));
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
        for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
