#pragma once
// Position, rotation (degrees about the view axis) and scale relative to a parent object.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    // Local values, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        if (filed_) Refile();
    }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        if (filed_) Refile();
    }

    // World values.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    float rotation() const;
    void SetRotation(float degrees);
    Vector3 lossyScale() const;
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    // The pose to draw between two fixed steps: a local position that the last fixed step left
    // unchanged since is blended from where that step started to where it ended, by `alpha`
    // (0..1, the time since that step over the step length), through the parents' drawn poses.
    // Anything moved outside the fixed steps (or not at all) is drawn where it is.
    Vector3 DrawnPosition(float alpha) const;
    // A teleport: draw the object where it is now, with no blend from its old place. Moves made
    // outside the fixed steps need none; a teleport inside one (a trigger, a FixedUpdate) does.
    void SnapDrawnPose() { stepStart_ = stepEnd_ = localPosition_; }
    // Local positions at the start and the end of the last fixed step.
    Vector3 stepStartPosition() const { return stepStart_; }
    Vector3 stepEndPosition() const { return stepEnd_; }

    Vector3 TransformPoint(Vector3 local) const;         // local -> world
    Vector3 InverseTransformPoint(Vector3 world) const;  // world -> local

    Transform* parent() const { return parent_; }
    // Keeps the world position when keepWorld is true, as an editor drag would.
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }
    Transform* Find(const std::string& childName) const;  // direct children only

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;  // records the fixed-step poses
    Vector3 DrawnLocalPosition(float alpha) const;
    // A sleeping root is filed in the scene by where it stands (to be found when the view comes
    // near); moving it, or giving a sleeping object a new parent, files it again.
    void Refile();
    bool filed_ = false;
    Vector3 DrawnPoint(Vector3 local, float alpha) const;
    GameObject& owner_;
    Vector3 localPosition_{};
    Vector3 stepStart_{}, stepEnd_{};
    float localRotation_ = 0;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
