#include "common/MMMoveObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"

namespace game {

namespace {

using engine::Vector3;

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

float FrameTime() { return engine::Engine::Current().time().deltaTime(); }

// One leg of a move: from `from` to `to`, a step per frame, ending exactly at `to`. Ends early
// when the moved object goes away on the way.
engine::Routine Leg(engine::Ref<engine::GameObject> object, Vector3 from, Vector3 to, float time) {
    float i = 0;
    const float rate = time > 0 ? 1 / time : 0;
    while (i < 1) {
        // A time of 0 (or less) reaches the end point on the first step, paused or not.
        i = time > 0 ? i + FrameTime() * rate : 1.0f;
        engine::GameObject* o = object.get();
        if (!o) co_return;
        o->transform().SetPosition(Lerp(from, to, std::min(i, 1.0f)));
        co_await engine::NextFrame{};
    }
}

}  // namespace

engine::Routine MMMoveObject::MoveObject(engine::Transform& thisTransform, Vector3 startPos, Vector3 endPos,
                                         float time) {
    engine::Ref<engine::GameObject> object(&thisTransform.gameObject());
    co_await Leg(object, startPos, endPos, time);
    if (engine::GameObject* o = object.get())
        if (auto* collider = o->GetComponent<engine::Collider2D>()) collider->SetEnabled(true);
}

engine::Routine MMMoveObject::BounceObject(engine::Transform& thisTransform, Vector3 startPos, Vector3 endPos,
                                           float time) {
    engine::Ref<engine::GameObject> object(&thisTransform.gameObject());
    co_await Leg(object, startPos, endPos, time);
    if (!object) co_return;
    co_await Leg(object, endPos, startPos, time);
}

}  // namespace game
