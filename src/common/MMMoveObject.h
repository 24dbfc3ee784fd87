#pragma once
// Straight-line moves of an object over a given time, as routines that the caller starts on one
// of its components (StartCoroutine). Each step runs once per frame and advances by the frame's
// game time, so a paused game freezes the move. The first step runs when the routine starts.
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace engine {
class Transform;
}

namespace game {

class MMMoveObject {
public:
    // startPos to endPos in `time` seconds (rounded up to whole frames); the object arrives exactly
    // at endPos. One frame later the object's first 2D collider, if it has one, is enabled.
    static engine::Routine MoveObject(engine::Transform& thisTransform, engine::Vector3 startPos,
                                      engine::Vector3 endPos, float time);
    // startPos to endPos in `time`, then back to startPos in `time`. Colliders are not touched.
    static engine::Routine BounceObject(engine::Transform& thisTransform, engine::Vector3 startPos,
                                        engine::Vector3 endPos, float time);
};

}  // namespace game
