#include "platform/core/Scene.h"

#include <cmath>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {

Scene::~Scene() {
    // Free children before parents so no transform points at a freed parent.
    while (!objects_.empty()) objects_.pop_back();
}

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject* o = objects_.back().get();
    if (parent) o->transform().SetParent(&parent->transform(), false);
    return o;
}

GameObject* Scene::Instantiate(const Template& t, Vector3 position, float rotation, GameObject* parent) {
    if (!t) return nullptr;
    GameObject* o = CreateObject(t.name, parent);
    o->templateName = t.name;
    o->sleepsOutOfView = true;  // the template may say otherwise
    o->constructing_ = true;
    t.build(*o);
    o->constructing_ = false;
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    if (!building_ && o->activeInHierarchy()) Activate(*o);
    return o;
}

std::vector<GameObject*> Scene::UpdateSleep() {
    std::vector<GameObject*> changed;
    if (!hasAwakeArea_) return changed;
    // A little further out to fall asleep than to wake, so that an object on the edge does not
    // flip every frame. The object's scale stands for its size: a stretched one (water) reaches far.
    for (auto& owned : objects_) {
        GameObject* o = owned.get();
        if (!o->sleepsOutOfView || o->parent() || o->destroyed_) continue;
        Vector3 p = o->transform().position(), s = o->transform().localScale();
        float margin = kAwakeMargin + (o->asleep_ ? 0.0f : 4.0f);
        float halfW = std::fabs(s.x) / 2, halfH = std::fabs(s.y) / 2;
        bool far = p.x + halfW < awakeArea_.xMin() - margin || p.x - halfW > awakeArea_.xMax() + margin ||
                   p.y + halfH < awakeArea_.yMin() - margin || p.y - halfH > awakeArea_.yMax() + margin;
        if (far == o->asleep_) continue;
        std::vector<GameObject*> hierarchy;
        CollectHierarchy(*o, hierarchy);
        for (GameObject* g : hierarchy) g->asleep_ = far;
        changed.push_back(o);
    }
    return changed;
}

void Scene::CollectHierarchy(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectHierarchy(c->gameObject(), out);
}

void Scene::Activate(GameObject& root) { Activate(std::vector<Ref<GameObject>>{Ref<GameObject>(&root)}); }

void Scene::Activate(const std::vector<Ref<GameObject>>& roots) {
    std::vector<Ref<Component>> woken;
    for (const Ref<GameObject>& ref : roots) {
        GameObject* root = ref.get();
        if (!root || root->destroyed_) continue;  // removed by an earlier creation step
        std::vector<GameObject*> hierarchy;
        CollectHierarchy(*root, hierarchy);
        for (GameObject* o : hierarchy) {
            if (!o->activeInHierarchy()) continue;
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->awoken_ || c->destroyed_) continue;
                c->awoken_ = true;
                woken.emplace_back(c);
                c->Awake();
            }
        }
    }
    EnableEach(woken);
}

void Scene::EnableEach(const std::vector<Ref<Component>>& list) {
    // An earlier OnEnable may have removed, disabled or deactivated a later one.
    for (auto& ref : list) {
        Component* c = ref.get();
        if (!c || c->destroyed_ || !c->enabled_ || c->enableCalled_ || !c->owner_->activeInHierarchy()) continue;
        c->RunEnable();
    }
}

void Scene::DisableHierarchy(GameObject& root) {
    std::vector<GameObject*> hierarchy;
    CollectHierarchy(root, hierarchy);
    for (GameObject* o : hierarchy) {
        if (o != &root && !o->activeSelf_) continue;  // already inactive below
        for (auto& c : o->components_) {
            engine_.routines().StopAll(*c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

void Scene::EnableHierarchy(GameObject& root) {
    std::vector<GameObject*> hierarchy;
    CollectHierarchy(root, hierarchy);
    std::vector<Ref<Component>> toEnable;
    for (GameObject* o : hierarchy) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            toEnable.emplace_back(c.get());
        }
    }
    EnableEach(toEnable);
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    std::vector<GameObject*> hierarchy;
    CollectHierarchy(*object, hierarchy);
    for (GameObject* o : hierarchy) o->destroyed_ = true;
    pendingRemoval_ = true;
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    pendingRemoval_ = true;
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent()) object->transform().SetParent(nullptr);  // only whole objects survive
    object->survivesLoad_ = true;
}

GameObject* Scene::Find(const std::string& objectName) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name == objectName && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

void Scene::RemovePending() {
    RoutineScheduler& routines = engine_.routines();
    if (!pendingRemoval_) {  // most frames remove nothing: no pass over every object
        routines.Collect();
        return;
    }
    // Callbacks below may ask for more removals; those are handled in the same pass.
    while (pendingRemoval_) {
        pendingRemoval_ = false;
        std::vector<Component*> dying;
        for (auto& o : objects_)
            for (auto& c : o->components_)
                if ((o->destroyed_ || c->destroyed_) && !c->finalized_) dying.push_back(c.get());
        for (Component* c : dying) {
            c->destroyed_ = true;
            c->finalized_ = true;
            routines.StopAll(*c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
        for (Component* c : dying)
            if (c->awoken_) c->OnDestroy();
    }
    routines.Collect();

    for (Component*& c : components_)
        if (c && c->finalized_) c = nullptr;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->finalized_; }),
                        pendingStart_.end());
    for (auto& o : objects_) {
        auto& list = o->components_;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::unique_ptr<Component>& c) { return c->finalized_; }),
                   list.end());
    }
    for (auto& o : objects_) {
        if (!o->destroyed_) continue;
        Transform& t = o->transform();
        if (t.parent_ && !t.parent_->gameObject().destroyed_) t.SetParent(nullptr, false);
        for (Transform* c : t.children_) c->parent_ = nullptr;
        t.children_.clear();
        t.parent_ = nullptr;
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; }),
                   objects_.end());
}

void Scene::Unload() {
    for (auto& o : objects_) {
        bool survives = false;
        for (GameObject* p = o.get(); p; p = p->parent())
            if (p->survivesLoad_) survives = true;
        if (!survives) Destroy(o.get());
    }
    RemovePending();
}

}  // namespace engine
