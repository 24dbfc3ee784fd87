/*
 * Owns the objects of a scene and carries them through waking, sleep and removal. Objects and
 * components are appended to lists kept in creation order, which the binary searches, merges and
 * single-pass removals depend on. Activation calls Awake on a whole batch before the batch's first
 * OnEnable. UpdateSleep compares root objects with the awake area and moves them between the awake
 * lists and an index of sleepers by x position. Destroy only marks and queues; RemovePending makes
 * the last callbacks, takes the pointers out of the lists and frees the memory.
 */
#include "platform/core/Scene.h"

#include <cmath>

#include <algorithm>
#include <iterator>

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
    awakeObjects_.push_back(o);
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
    // The pose is set after the build and before Activate, so Awake and OnEnable already see the
    // final position and rotation.
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    if (!building_ && o->activeInHierarchy()) Activate(*o);
    return o;
}

// serial_ rises with each call, so appending keeps components_ and awake_ sorted by it.
void Scene::Register(Component* c) {
    c->serial_ = nextSerial_++;
    components_.push_back(c);
    if (c->takesSteps_ && !c->owner_->asleep_) awake_.push_back(c);
    // Destroy returns early for an object already marked, so the owner is queued here for
    // RemovePending to finalize the late component.
    if (c->owner_->destroyed_) doomed_.push_back(c->owner_);  // added to an object on its way out
}

// True when the object lies wholly beyond one side of the area grown by margin. With xMax 10 and
// margin 256 the limit is 266: an object 1 wide at x 300 has its near edge at 299.5 and is far.
bool Scene::FarFromAwakeArea(const GameObject& o, float margin) const {
    // The object's scale stands for its size: a stretched one (water) reaches far.
    Vector3 p = o.transform().position(), s = o.transform().localScale();
    float halfW = std::fabs(s.x) / 2, halfH = std::fabs(s.y) / 2;
    return p.x + halfW < awakeArea_.xMin() - margin || p.x - halfW > awakeArea_.xMax() + margin ||
           p.y + halfH < awakeArea_.yMin() - margin || p.y - halfH > awakeArea_.yMax() + margin;
}

std::vector<GameObject*> Scene::UpdateSleep() {
    std::vector<GameObject*> changed;
    if (!hasAwakeArea_) return changed;
    // A little further out to fall asleep than to wake, so that an object on the edge does not
    // flip every frame. Only the awake are looked at for falling asleep, and only the sleepers
    // filed near the area for waking.
    for (GameObject* o : awakeObjects_)
        if (Sleepable(*o) && FarFromAwakeArea(*o, kAwakeMargin + 4)) changed.push_back(o);
    auto wake = [&](const std::vector<GameObject*>& sleepers) {
        for (GameObject* o : sleepers)
            if (Sleepable(*o) && !FarFromAwakeArea(*o, kAwakeMargin)) changed.push_back(o);
    };
    // A narrow sleeper near the area stands within a strip of its ends.
    double first = std::floor((awakeArea_.xMin() - kAwakeMargin - kStrip) / kStrip);
    // For a view from x 0 to 20, first is floor(-288 / 32) = -9 and last is floor(308 / 32) = 9.
    // The extra kStrip on each side covers a sleeper whose centre is outside the margin but whose
    // half width, up to 32, reaches in.
    double last = std::floor((awakeArea_.xMax() + kAwakeMargin + kStrip) / kStrip);
    // These bounds also fail for infinite or NaN values, which keeps the casts to int64_t below in
    // range.
    bool few = std::fabs(first) < 1e15 && std::fabs(last) < 1e15 &&
               last - first < static_cast<double>(sleepers_.size());
    if (few) {
        auto wide = sleepers_.find(kWideStrip);
        if (wide != sleepers_.end()) wake(wide->second);
        for (auto strip = static_cast<int64_t>(first); strip <= static_cast<int64_t>(last); ++strip) {
            auto it = sleepers_.find(strip);
            if (it != sleepers_.end()) wake(it->second);
        }
    } else {  // more strips than sleepers (or an area beyond numbers): look at every sleeper
        for (auto& [strip, sleepers] : sleepers_) wake(sleepers);
    }
    // Neither awakeObjects_ nor the hash map guarantees creation order. ChangeSleep edits both, so
    // it runs only after the loops over them have ended.
    std::sort(changed.begin(), changed.end(), [](GameObject* a, GameObject* b) { return a->id() < b->id(); });
    ChangeSleep(changed);
    return changed;
}

// Flips each root to the opposite of its present state and takes its hierarchy along. Only the
// roots are filed in the sleeper index.
void Scene::ChangeSleep(const std::vector<GameObject*>& roots) {
    std::vector<Component*> woken;
    bool fellAsleep = false;
    std::vector<GameObject*> hierarchy;
    for (GameObject* root : roots) {
        bool asleep = !root->asleep_;
        hierarchy.clear();
        CollectHierarchy(*root, hierarchy);
        for (GameObject* g : hierarchy) {
            if (g->asleep_ == asleep) continue;  // came under the root while it slept
            g->asleep_ = asleep;
            g->transform().SnapDrawnPose();  // it did not move while asleep
            if (asleep) continue;
            awakeObjects_.push_back(g);
            for (auto& c : g->components_)
                if (c->takesSteps_) woken.push_back(c.get());
        }
        fellAsleep |= asleep;
        if (asleep) File(*root);
        else Unfile(*root);
    }
    if (fellAsleep) {
        awake_.erase(std::remove_if(awake_.begin(), awake_.end(), [](Component* c) { return c->owner_->asleep_; }),
                     awake_.end());
        awakeObjects_.erase(
            std::remove_if(awakeObjects_.begin(), awakeObjects_.end(), [](GameObject* o) { return o->asleep_; }),
            awakeObjects_.end());
    }
    if (!woken.empty()) {  // back in creation order among the awake
        auto bySerial = [](Component* a, Component* b) { return a->serial_ < b->serial_; };
        std::sort(woken.begin(), woken.end(), bySerial);
        std::vector<Component*> merged;
        merged.reserve(awake_.size() + woken.size());
        // Both inputs are sorted by serial_: awake 2, 7 and woken 3, 5 become 2, 3, 5, 7.
        std::merge(awake_.begin(), awake_.end(), woken.begin(), woken.end(), std::back_inserter(merged), bySerial);
        awake_.swap(merged);
    }
}

// A root has no parent, so its local position is its world position. x 70 goes to strip floor(70 /
// 32) = 2 and x -5 to strip -1. Anything wider than 64, or with x NaN or at least 1e9 from zero,
// goes to kWideStrip, which UpdateSleep looks at whatever the view.
void Scene::File(GameObject& root) {
    Vector3 p = root.transform().localPosition_;
    float halfW = std::fabs(root.transform().localScale_.x) / 2;
    bool narrow = halfW <= kStrip && std::fabs(p.x) < 1e9f;
    root.sleeperStrip_ = narrow ? static_cast<int64_t>(std::floor(p.x / kStrip)) : kWideStrip;
    sleepers_[root.sleeperStrip_].push_back(&root);
    root.transform().filed_ = true;
}

// Uses the strip remembered by File, since the object may have moved. Emptied strips are dropped
// because UpdateSleep weighs the number of strips held against the number it would visit.
void Scene::Unfile(GameObject& root) {
    if (!root.transform().filed_) return;
    root.transform().filed_ = false;
    auto it = sleepers_.find(root.sleeperStrip_);
    if (it == sleepers_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &root), list.end());
    if (list.empty()) sleepers_.erase(it);
}

// The old entry must go first, as File overwrites sleeperStrip_.
void Scene::Refile(GameObject& o) {
    Unfile(o);
    if (o.asleep_ && !o.parent() && !o.destroyed_) File(o);
}

// Depth first, each parent before its children; Activate and the enable and disable passes make
// their callbacks in this order.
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
            // Indexed, with the size read each time, because an Awake that adds a component to
            // this object can make the vector grow.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->awoken_ || c->destroyed_) continue;
                // Set before the call, so that a nested activation started from Awake does not
                // wake the component twice.
                c->awoken_ = true;
                woken.emplace_back(c);
                c->Awake();
            }
        }
    }
    EnableEach(woken);
}

// A component with enabled_ off may have had its Awake but gets no OnEnable here.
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
                // Cleared first, so that a nested disable does not call OnDisable again.
                // EnableEach skips components that still have it set, so clearing it also makes a
                // later enable possible.
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
}

// Activate skips inactive objects, so a component on one may get its first Awake here. The enable
// calls wait until the whole hierarchy has been gone through.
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

// Marks the whole hierarchy but frees nothing. A child destroyed earlier is queued again, and
// SortByCreation drops the duplicate.
void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    std::vector<GameObject*> hierarchy;
    CollectHierarchy(*object, hierarchy);
    for (GameObject* o : hierarchy) {
        o->destroyed_ = true;
        doomed_.push_back(o);
    }
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    doomed_.push_back(component->owner_);
}

// Unload looks up the parent chain for this flag, so the object's children survive with it.
void Scene::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent()) object->transform().SetParent(nullptr);  // only whole objects survive
    object->survivesLoad_ = true;
}

// Scans in creation order, so the oldest match wins.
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

namespace {

template <class T> T* Raw(T* p) { return p; }
template <class T> T* Raw(const std::unique_ptr<T>& p) { return p.get(); }

// Takes out of `list` the entries of `gone`, both in creation order, in one pass from `from` (the
// place of the first one gone) that looks at nothing but the pointers.
template <class T, class G> void RemoveInOrder(std::vector<T>& list, const std::vector<G*>& gone, size_t from) {
    // The entries of gone must be free of duplicates and in list order, or next gets stuck and
    // later ones stay. From A B C D E with B and D gone and from 1, C moves to slot 1, E to slot 2
    // and the size becomes 3. With unique_ptr, overwriting a slot or shrinking the list is what
    // frees an object.
    size_t keep = from, next = 0;
    for (size_t i = from; i < list.size(); ++i) {
        if (next < gone.size() && Raw(list[i]) == gone[next]) {
            ++next;
            continue;
        }
        if (keep != i) list[keep] = std::move(list[i]);
        ++keep;
    }
    list.resize(keep);
}

// An object can be queued for itself and again for each removed component; unique only drops
// neighbours, so sorting comes first.
void SortByCreation(std::vector<GameObject*>& objects) {
    std::sort(objects.begin(), objects.end(), [](GameObject* a, GameObject* b) { return a->id() < b->id(); });
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
}

}  // namespace

void Scene::RemovePending() {
    RoutineScheduler& routines = engine_.routines();
    if (doomed_.empty()) {  // most frames remove nothing
        routines.Collect();
        return;
    }
    // Callbacks below may ask for more removals; those are handled in the same pass. Only the
    // objects removed, or with parts removed, are looked at, in the order they were made.
    std::vector<GameObject*> touched;
    while (!doomed_.empty()) {
        std::vector<GameObject*> round;
        round.swap(doomed_);
        SortByCreation(round);
        // Collected before this round's callbacks run, so that components they add do not disturb
        // the loops. finalized_ keeps a component from being handled again in a later round.
        std::vector<Component*> dying;
        for (GameObject* o : round)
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
        // All OnDisable calls of the round come before its first OnDestroy. A component that never
        // had Awake gets no OnDestroy.
        for (Component* c : dying)
            if (c->awoken_) c->OnDestroy();
        touched.insert(touched.end(), round.begin(), round.end());
    }
    routines.Collect();
    SortByCreation(touched);

    std::vector<Component*> goneParts;
    std::vector<GameObject*> goneObjects;
    for (GameObject* o : touched) {
        for (auto& c : o->components_)
            if (c->finalized_) goneParts.push_back(c.get());
        if (o->destroyed_) goneObjects.push_back(o);
    }
    auto bySerial = [](Component* a, Component* b) { return a->serial_ < b->serial_; };
    std::sort(goneParts.begin(), goneParts.end(), bySerial);
    if (!goneParts.empty()) {
        auto first = std::lower_bound(components_.begin(), components_.end(), goneParts.front(), bySerial);
        RemoveInOrder(components_, goneParts, static_cast<size_t>(first - components_.begin()));
    }
    // These lists hold plain pointers and are filtered by a flag inside the component, so this
    // must come before the components are freed just below.
    awake_.erase(std::remove_if(awake_.begin(), awake_.end(), [](Component* c) { return c->finalized_; }),
                 awake_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->finalized_; }),
                        pendingStart_.end());
    for (GameObject* o : touched) {
        auto& list = o->components_;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::unique_ptr<Component>& c) { return c->finalized_; }),
                   list.end());
    }
    for (GameObject* o : goneObjects) {
        // A sleeping root must leave the index before it is freed, or UpdateSleep would follow a
        // dangling pointer.
        Unfile(*o);
        Transform& t = o->transform();
        // A surviving parent must drop this child from its list; when the parent goes too,
        // clearing the links is enough.
        if (t.parent_ && !t.parent_->gameObject().destroyed_) t.SetParent(nullptr, false);
        // A child attached after Destroy marked the hierarchy may outlive this object; it becomes
        // a root instead of keeping a pointer to freed memory.
        for (Transform* c : t.children_) c->parent_ = nullptr;
        t.children_.clear();
        t.parent_ = nullptr;
    }
    awakeObjects_.erase(
        std::remove_if(awakeObjects_.begin(), awakeObjects_.end(), [](GameObject* o) { return o->destroyed_; }),
        awakeObjects_.end());
    if (!goneObjects.empty()) {
        auto first = std::lower_bound(objects_.begin(), objects_.end(), goneObjects.front()->id(),
                                      [](const std::unique_ptr<GameObject>& o, uint64_t id) { return o->id() < id; });
        // The objects are freed last, once the awake lists, the sleeper index and the transforms
        // have let go of them.
        RemoveInOrder(objects_, goneObjects, static_cast<size_t>(first - objects_.begin()));
    }
}

// Destroy only marks, so objects_ does not change during the loop, and calling it for a child
// already marked with its parent does nothing. RemovePending then runs the callbacks and frees
// everything marked.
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
