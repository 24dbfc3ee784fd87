#pragma once
// The objects of the running scene. Removal is deferred to the end of the frame, so iterating
// over objects or components is always safe.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    ~Scene();

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }

    // A new empty object; components added to it wake at once (unless a scene or template is
    // being built, in which case they wake together when the build ends).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of a template at a world position and rotation. Returns null for an empty template.
    GameObject* Instantiate(const Template& t, Vector3 position, float rotation = 0, GameObject* parent = nullptr);

    void Destroy(GameObject* object);    // at the end of the frame, with its children
    void Destroy(Component* component);  // at the end of the frame
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(const std::string& objectName) const;  // active objects only
    GameObject* FindWithTag(const std::string& tag) const;  // active objects only
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    template <class T> T* FindComponent() const;  // first active one
    template <class T> std::vector<T*> FindComponents() const;

    int objectCount() const { return static_cast<int>(objects_.size()); }

    // Where the game is being played (the main camera's view): objects that sleep out of view
    // sleep beyond kAwakeMargin of it, some eight views away. That is wider than any level
    // shipped so far (250 cells at most), so those play as they were made, every enemy on its
    // way from the start; in a longer level what lies beyond that band costs next to nothing.
    // Until an area is set nothing sleeps.
    static constexpr float kAwakeMargin = 256;
    void SetAwakeArea(const Rect& view) { awakeArea_ = view; hasAwakeArea_ = true; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void Register(Component* c);
    // Wakes every component of the objects and their children that has not woken yet, in
    // order: all creation steps first, then all first-enable steps.
    void Activate(GameObject& root);
    void Activate(const std::vector<Ref<GameObject>>& roots);
    void EnableEach(const std::vector<Ref<Component>>& list);  // those still due an OnEnable
    void CollectHierarchy(GameObject& root, std::vector<GameObject*>& out);
    void DisableHierarchy(GameObject& root);
    void EnableHierarchy(GameObject& root);
    void RemovePending();  // end of frame
    void RemoveNow(GameObject* object);
    void Unload();         // everything except the survivors
    // Puts roots to sleep or wakes them by the awake area; returns those that changed, in the
    // order they were made.
    std::vector<GameObject*> UpdateSleep();
    bool Sleepable(const GameObject& o) const { return o.sleepsOutOfView && !o.parent() && !o.destroyed_; }
    bool FarFromAwakeArea(const GameObject& o, float margin) const;
    void ChangeSleep(const std::vector<GameObject*>& roots);
    // The index of sleeping roots by where they stand: strips of kStrip along x, and a short list
    // of those too wide for a strip (water) or placed beyond any.
    static constexpr float kStrip = 32;
    static constexpr int64_t kWideStrip = INT64_MIN;
    void File(GameObject& root);
    void Unfile(GameObject& root);
    void Refile(GameObject& o);  // it moved or changed parents while asleep

    Engine& engine_;
    std::string name_;
    bool building_ = false;
    std::vector<GameObject*> doomed_;  // removed, or with parts removed, since the last removal pass
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // What the step loops visit: the components of the objects not asleep that take steps, in
    // creation order; and those objects (the ones made during a fixed step last).
    std::vector<Component*> awake_;
    std::vector<GameObject*> awakeObjects_;
    uint64_t nextSerial_ = 1;
    std::unordered_map<int64_t, std::vector<GameObject*>> sleepers_;
    std::vector<Component*> pendingStart_;
    Rect awakeArea_;
    bool hasAwakeArea_ = false;
};

template <class T> T* Scene::FindComponent() const {
    for (Component* c : components_)
        if (c && !c->destroyed_ && c->isActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T> std::vector<T*> Scene::FindComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c && !c->destroyed_ && c->isActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

}  // namespace engine
