/*
 * Moves an object through offsets from its starting place. Start fixes the origin and the first
 * goal; FixedUpdate moves toward the goal and, on arrival, takes the pause and asks the enumerator
 * for the next point. The enumerator reads and writes its owner's _direction and _currentIndex, so
 * the order of these steps matters.
 */
#include "level/PathMovement.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/motor/CharacterController2D.h"
#include "platform/physics/Collider2D.h"

namespace game {

bool PathEnumerator::MoveNext() {
    if (!owner_ || owner_->Path.empty()) return false;
    const auto count = static_cast<int32_t>(owner_->Path.size());
    if (!started_) {
        started_ = true;
        index_ = 0;
    } else if (count > 1) {
        int32_t& direction = owner_->_direction;
        // Three points looped run 0, 1, 2, 0, or 0, 2, 1, 0 when descending; back and forth they
        // run 0, 1, 2, 1, 0.
        if (owner_->LoopPath) {
            index_ += direction;
            if (index_ < 0) index_ = count - 1;
            else if (index_ > count - 1) index_ = 0;
        } else {
            if (index_ <= 0) direction = 1;
            else if (index_ >= count - 1) direction = -1;
            index_ += direction;
        }
    }
    if (index_ > count - 1) index_ = count - 1;  // the path was shortened since the last point
    owner_->_currentIndex = index_;
    current_ = owner_->Path[static_cast<size_t>(index_)];
    return true;
}

PathEnumerator PathMovement::GetPathEnumerator() { return PathEnumerator(*this); }

void PathMovement::Start() {
    _active = true;
    // Path has to be filled by now: with an empty one, neither the origin nor the enumerator is
    // set.
    if (Path.empty()) return;
    _direction = InitialMovementDirection == MovementDirection::Ascending ? 1 : -1;
    _currentPoint = GetPathEnumerator();
    _currentPoint.MoveNext();
    // Taken before the shift: an object at y 2 whose first point is y 1 moves to 3, while the
    // origin stays 2.
    _OriginalTransformPosition = transform().position();
    transform().SetPosition(_OriginalTransformPosition + _currentPoint.Current());
}

void PathMovement::FixedUpdate() {
    if (Path.empty()) return;
    // Resting also holds the pause timer, which is counted down only below.
    resting_ = OnlyMovesWhenPlayerIsColliding && !_collidingWithPlayer;
    if (resting_) return;
    float dt = scene().engine().time().deltaTime();
    _waiting -= dt;
    if (_waiting > 0) {
        CurrentSpeed = {0, 0, 0};
        return;
    }
    _initialPosition = transform().position();
    MoveAlongThePath();
    engine::Vector3 goal = _OriginalTransformPosition + _currentPoint.Current();
    engine::Vector3 toGoal = transform().position() - goal;
    float d2 = toGoal.x * toGoal.x + toGoal.y * toGoal.y + toGoal.z * toGoal.z;
    // The test is strict, so MinDistanceToGoal must be above zero or no point is ever reached.
    if (d2 < MinDistanceToGoal * MinDistanceToGoal) {
        // Read before MoveNext, which sets _currentIndex to the next point.
        if (_currentIndex < static_cast<int32_t>(Delays.size())) _waiting = Delays[static_cast<size_t>(_currentIndex)];
        _currentPoint.MoveNext();
    }
    _finalPosition = transform().position();
    CurrentSpeed = dt > 0 ? (_finalPosition - _initialPosition) / dt : engine::Vector3{0, 0, 0};
    if (_flip) transform().SetLocalScale(CurrentSpeed.x >= 0 ? engine::Vector3{-1, 1, 1} : engine::Vector3{1, 1, 1});
}

void PathMovement::MoveAlongThePath() {
    float step = scene().engine().time().deltaTime() * Speed;
    engine::Vector3 target = _OriginalTransformPosition + _currentPoint.Current();
    engine::Vector3 at = transform().position();
    switch (MovementType) {
    case PossibleMovementType::ConstantSpeed:
        transform().SetPosition(engine::mathf::MoveTowards(at, target, step));
        break;
    case PossibleMovementType::EaseOut:
        // Speed 2 with a 0.02 s step covers 0.04 of the remaining way, so the object slows near
        // the goal.
        transform().SetPosition(at + (target - at) * engine::mathf::Clamp01(step));
        break;
    }
}

void PathMovement::ChangeDirection() {
    _direction = -_direction;
    _currentPoint.MoveNext();
}

void PathMovement::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().GetComponent<engine::CharacterController2D>()) _collidingWithPlayer = true;
}

void PathMovement::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.gameObject().GetComponent<engine::CharacterController2D>()) _collidingWithPlayer = false;
}

}  // namespace game
