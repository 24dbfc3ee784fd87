/*
 * Computes world poses by walking the parent chain, converts them back to local values, and blends
 * the positions drawn between fixed steps. Only local values are stored, so moving a parent moves
 * its children with no update pass. Changes of place call Refile while the object is filed, so
 * that the scene can find it at its new position.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// Scale comes first, then rotation, then offset, and the result passes up to the root. With scale
// 2, rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vector3 inParent = Rotate(scaled, localRotation_) + localPosition_;
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::DrawnLocalPosition(float alpha) const {
    // A position that differs from the step's end was changed after that step, so blending would
    // draw it at a stale place.
    if (!(localPosition_ == stepEnd_)) return localPosition_;
    return stepStart_ + (stepEnd_ - stepStart_) * alpha;
}

Vector3 Transform::DrawnPoint(Vector3 local, float alpha) const {
    Vector3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vector3 inParent = Rotate(scaled, localRotation_) + DrawnLocalPosition(alpha);
    return parent_ ? parent_->DrawnPoint(inParent, alpha) : inParent;
}

Vector3 Transform::DrawnPosition(float alpha) const {
    Vector3 local = DrawnLocalPosition(alpha);
    return parent_ ? parent_->DrawnPoint(local, alpha) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse order: the outermost parent first, then this object's
    // offset, rotation and scale.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 v = Rotate(inParent - localPosition_, -localRotation_);
    // A zero scale flattens that axis and cannot be inverted, so the coordinate becomes 0 instead
    // of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    if (filed_) Refile();
}

void Transform::Refile() { owner_.scene().Refile(owner_); }

float Transform::rotation() const { return localRotation_ + (parent_ ? parent_->rotation() : 0.0f); }

void Transform::SetRotation(float degrees) { localRotation_ = degrees - (parent_ ? parent_->rotation() : 0.0f); }

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    if (parent_) {
        Vector3 p = parent_->lossyScale();
        s = {s.x * p.x, s.y * p.y, s.z * p.z};
    }
    return s;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose must be read before the links change, because position() and rotation() go
    // through parent_.
    Vector3 worldPos = position();
    float worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    if (owner_.asleep()) Refile();
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

}  // namespace engine
