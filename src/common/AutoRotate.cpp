#include "common/AutoRotate.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace game {

using engine::Vector3;

namespace {

// The unsqueezed value of one axis after another component set it to `now`: a mirror of what we
// wrote mirrors the base, any other new value is taken as the new base (seen through our squeeze).
float Rebase(float base, float written, float now, float squeeze) {
    if (now == written) return base;
    if (now == -written) return -base;
    return std::fabs(squeeze) > 1e-3f ? now / squeeze : now;
}

}  // namespace

void AutoRotate::Start() {
    baseScale_ = writtenScale_ = transform().localScale();
}

Vector3 AutoRotate::Squeeze() const {
    return {std::cos(angles_.y * engine::mathf::Deg2Rad), std::cos(angles_.x * engine::mathf::Deg2Rad), 1};
}

void AutoRotate::Update() {
    float dt = engine::Engine::Current().time().deltaTime();
    Vector3 now = transform().localScale(), squeeze = Squeeze();
    baseScale_ = {Rebase(baseScale_.x, writtenScale_.x, now.x, squeeze.x),
                  Rebase(baseScale_.y, writtenScale_.y, now.y, squeeze.y), now.z};
    Vector3 step = RotationSpeed * dt;
    angles_ += step;
    for (float* a : {&angles_.x, &angles_.y, &angles_.z}) *a = std::fmod(*a, 360.0f);
    squeeze = Squeeze();
    writtenScale_ = {baseScale_.x * squeeze.x, baseScale_.y * squeeze.y, baseScale_.z};
    transform().SetLocalScale(writtenScale_);
    // About z, both choices of axes give the same turn in a flat view; added to the turn it has.
    transform().SetLocalRotation(std::fmod(transform().localRotation() + step.z, 360.0f));
}

}  // namespace game
