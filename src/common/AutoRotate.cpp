#include "common/AutoRotate.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace game {

using engine::Vector3;

void AutoRotate::Start() {
    baseScale_ = transform().localScale();
    baseRotation_ = transform().localRotation();
}

void AutoRotate::Update() {
    float dt = engine::Engine::Current().time().deltaTime();
    angles_ += RotationSpeed * dt;
    for (float* a : {&angles_.x, &angles_.y, &angles_.z}) *a = std::fmod(*a, 360.0f);
    float sx = std::cos(angles_.y * engine::mathf::Deg2Rad);
    float sy = std::cos(angles_.x * engine::mathf::Deg2Rad);
    transform().SetLocalScale({baseScale_.x * sx, baseScale_.y * sy, baseScale_.z});
    // About z, both choices of axes give the same turn in a flat view.
    transform().SetLocalRotation(baseRotation_ + angles_.z);
}

}  // namespace game
