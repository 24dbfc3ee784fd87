/*
 * Moves a box-shaped body among colliders by casting rays, one fixed step at a time. Step turns
 * speed, gravity and the carry of a moving platform into a displacement, gathers the nearby
 * colliders once, then settles the sideways part before the vertical part. Both parts trim the
 * displacement they are handed and clear speed_ where the body's own motion is blocked. Grounding,
 * the collider stood on and its platform persist between steps, since the next step needs them for
 * snapping and carry.
 */
#include "platform/motor/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/motor/MovingPlatform.h"
#include "platform/motor/SurfaceModifier.h"
#include "platform/physics/Physics2D.h"

namespace engine {

namespace {
constexpr float kGap = 0.005f;          // distance kept between the box and what it touches
constexpr float kSkin = 0.02f;          // rays start this far inside the box edges
constexpr float kStepHeight = 0.12f;    // ledges lower than this are walked over
constexpr float kStick = 0.05f;         // a grounded body follows the ground down this far per step
constexpr float kOneWayTolerance = 0.08f;  // feet this far below a one-way top still land on it
constexpr float kRaySpacing = 0.25f;
constexpr float kLeftBehind = 0.25f;    // seconds a body that leaves its platform passes through platforms

// Gives one ray per kRaySpacing plus the closing one: length 1 gives 5. At least 3 keeps both ends
// and the middle covered on small boxes; length 4 would give 17 and is cut to 16.
int RaysFor(float length) {
    int n = static_cast<int>(std::ceil(length / kRaySpacing)) + 1;
    return std::clamp(n, 3, 16);
}

// Angle between a surface normal and straight up, degrees.
float SlopeOf(Vector2 normal) { return std::acos(mathf::Clamp(normal.y, -1.0f, 1.0f)) * mathf::Rad2Deg; }
}  // namespace

CharacterMotor::CharacterMotor() {
    PlatformMask = LayerMask::GetMask({"Platforms", "OneWayPlatforms", "MovingOneWayPlatforms", "MovingPlatforms"});
    MovingPlatformMask = LayerMask::GetMask({"MovingPlatforms"});
    OneWayPlatformMask = LayerMask::GetMask({"OneWayPlatforms"});
    MovingOneWayPlatformMask = LayerMask::GetMask({"MovingOneWayPlatforms"});
    startPlatformMask_ = PlatformMask;
}

void CharacterMotor::Awake() {
    physics_ = &scene().engine().GetSystem<Physics2D>();
    SetRaysParameters();
}

void CharacterMotor::Start() {
    startDefaults_ = DefaultParameters;
    startDefaultsTaken_ = true;
    // After an early CollisionsOff the mask is already 0, and copying it here would leave
    // CollisionsOn nothing to restore.
    if (!collisionsOff_) startPlatformMask_ = PlatformMask;
    SetRaysParameters();
}

void CharacterMotor::OnEnable() {
    for (Collider2D* c : gameObject().GetComponents<Collider2D>()) c->SetMoving(true);
}

void CharacterMotor::ResetParameters() {
    override_.reset();
    if (startDefaultsTaken_) DefaultParameters = startDefaults_;
}

// Prefers the first solid box, then a trigger box, then a unit box. Size, offset and ray counts
// are cached, so call this again after changing the collider; a later scale change moves the box
// edges but not the ray counts.
void CharacterMotor::SetRaysParameters() {
    BoxCollider2D* chosen = nullptr;
    for (BoxCollider2D* b : gameObject().GetComponents<BoxCollider2D>())
        if (!b->isTrigger) {
            chosen = b;
            break;
        }
    if (!chosen) chosen = gameObject().GetComponent<BoxCollider2D>();
    box_ = chosen;
    if (chosen) {
        boxSize_ = {std::fabs(chosen->size().x), std::fabs(chosen->size().y)};
        boxOffset_ = chosen->offset();
    } else {
        boxSize_ = {1, 1};
        boxOffset_ = {};
    }
    Vector2 size = BoxSize();
    horizontalRays_ = RaysFor(size.y);
    verticalRays_ = RaysFor(size.x);
}

// The offset keeps the sign of the scale while the half sizes drop it, so a body flipped with
// scale -1 has its box mirrored but never of negative size. Rotation is not taken into account.
CharacterMotor::Box CharacterMotor::CurrentBox() const {
    const Transform& t = transform();
    Vector3 p = t.position();
    Vector3 s = t.lossyScale();
    return {p.x + boxOffset_.x * s.x, p.y + boxOffset_.y * s.y, std::fabs(boxSize_.x * s.x) * 0.5f,
            std::fabs(boxSize_.y * s.y) * 0.5f};
}

Vector2 CharacterMotor::BoxSize() const {
    Box b = CurrentBox();
    return {b.hw * 2, b.hh * 2};
}

Vector2 CharacterMotor::ColliderBottomPosition() const {
    Box b = CurrentBox();
    return {b.cx, b.cy - b.hh};
}

GameObject* CharacterMotor::StandingOn() const {
    Collider2D* c = standingOn_.get();
    return c ? &c->gameObject() : nullptr;
}

float CharacterMotor::Friction() const {
    GameObject* o = StandingOn();
    if (!o) return 0;
    auto* s = o->GetComponent<SurfaceModifier>();
    return s ? s->Friction : 0;
}

void CharacterMotor::CollisionsOff() {
    // A second call must not overwrite the saved mask with the 0 set by the first.
    if (!collisionsOff_ && PlatformMask.value != 0) startPlatformMask_ = PlatformMask;
    collisionsOff_ = true;
    PlatformMask = 0;
}

void CharacterMotor::CollisionsOn() {
    collisionsOff_ = false;
    PlatformMask = startPlatformMask_;
    oneWayOffTime_ = 0;
    movingOffTime_ = 0;
}

// The longer of the running and the requested time wins, so a short request cannot cut off a long
// one. Step counts down before it builds the mask, so a time no longer than one step has no
// effect.
void CharacterMotor::DisableOneWayPlatforms(float seconds) { oneWayOffTime_ = std::max(oneWayOffTime_, seconds); }

void CharacterMotor::DisableMovingPlatforms(float seconds) { movingOffTime_ = std::max(movingOffTime_, seconds); }

void CharacterMotor::DetachFromMovingPlatform() {
    platform_.reset();
    state_.OnMovingPlatform = false;
}

void CharacterMotor::LeaveMovingPlatform() {
    // Without this pause the next ground search could land the body on the same platform again.
    DisableMovingPlatforms(kLeftBehind);
    DetachFromMovingPlatform();
}

// Moving one-way platforms belong to both groups, so either timer alone removes them.
int CharacterMotor::EffectiveMask() const {
    int mask = PlatformMask;
    if (oneWayOffTime_ > 0) mask &= ~(OneWayPlatformMask.value | MovingOneWayPlatformMask.value);
    if (movingOffTime_ > 0) mask &= ~(MovingPlatformMask.value | MovingOneWayPlatformMask.value);
    return mask;
}

bool CharacterMotor::IsOneWay(const Collider2D& c) const {
    return LayerMask(OneWayPlatformMask.value | MovingOneWayPlatformMask.value).Contains(c.layer());
}

void CharacterMotor::FixedUpdate() { Step(scene().engine().time().deltaTime()); }

void CharacterMotor::Step(float dt) {
    // Written this way round so that a NaN step is refused too.
    if (!(dt > 0)) return;
    if (!physics_) physics_ = &scene().engine().GetSystem<Physics2D>();
    oneWayOffTime_ = std::max(0.0f, oneWayOffTime_ - dt);
    movingOffTime_ = std::max(0.0f, movingOffTime_ - dt);

    const MotorParameters& p = Parameters();
    bool wasGrounded = state_.IsGrounded;

    // Gravity also acts on a grounded body; with downward gravity the resulting small fall sends
    // MoveVertically into its ground search, which clears the speed again.
    speed_.y += p.Gravity * dt;
    // Applied every step, so it limits the speed instead of scaling it once: with gravity -30, a
    // step of 0.02 and factor 0.5, the fall settles at -0.6. Zero turns it off.
    if (fallSlowFactor_ != 0) speed_.y *= fallSlowFactor_;
    if (p.MaxVelocity.x > 0) speed_.x = mathf::Clamp(speed_.x, -p.MaxVelocity.x, p.MaxVelocity.x);
    if (p.MaxVelocity.y > 0) speed_.y = mathf::Clamp(speed_.y, -p.MaxVelocity.y, p.MaxVelocity.y);

    // The ground we stood on may have moved since the physics world last saw it.
    if (Collider2D* ground = standingOn_.get()) physics_->SyncCollider(*ground);

    // The carry is added to the displacement and never to speed_, so speed_ stays relative to the
    // platform.
    Vector2 carry{};
    if (wasGrounded)
        if (Component* c = platform_.get())
            if (c->isActiveAndEnabled())
                if (auto* mp = dynamic_cast<IMovingPlatform*>(c)) carry = mp->PlatformVelocity() * dt;

    Transform& t = transform();
    Vector3 start = t.position();
    Box box = CurrentBox();
    float feet0 = box.cy - box.hh;
    float dx = speed_.x * dt + carry.x;
    float dy = speed_.y * dt + carry.y;

    MotorState next;
    next.WasGroundedLastStep = wasGrounded;
    state_ = next;
    standingOn_.reset();

    // Walking down the steepest allowed slope drops the ground by dx * tan(angle): 0.1 at 45
    // degrees needs 0.1, more than kStick. An airborne body gets no snap, so it is not pulled down
    // early.
    float snap = wasGrounded ? std::max(kStick, std::fabs(dx) * std::tan(p.MaximumSlopeAngle * mathf::Deg2Rad)) : 0.0f;
    int mask = EffectiveMask();
    candidates_.clear();
    if (mask != 0) {
        // Every ray of this step tests only the gathered list, so the area must cover the whole
        // sweep plus the kGap + kSkin the rays reach beyond it.
        float margin = kGap + kSkin + 0.01f;
        Rect area;
        area.x = std::min(box.cx - box.hw, box.cx - box.hw + dx) - margin;
        area.width = std::max(box.cx + box.hw, box.cx + box.hw + dx) + margin - area.x;
        area.y = std::min(feet0, feet0 + dy) - snap - margin;
        area.height = std::max(box.cy + box.hh, box.cy + box.hh + dy) + margin - area.y;
        physics_->GatherColliders(area, mask, candidates_, &gameObject());
        candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                         [](const Collider2D* c) { return !c->solidForMotors; }),
                          candidates_.end());
    }

    if (!candidates_.empty()) {
        MoveHorizontally(box, dx, speed_.x);
        // The vertical rays must start from the settled x, or they would find ground and ceilings
        // at the old place.
        box.cx += dx;
        MoveVertically(box, dy, feet0 + carry.y, snap);
        if (carry.y > 0 && state_.IsCollidingAbove && state_.IsGrounded) {
            // Held under something while its platform lifts on.
            LeaveMovingPlatform();
            // Cleared before the flags below are worked out, so the body counts as airborne and
            // its platform is dropped.
            state_.IsGrounded = state_.IsCollidingBelow = false;
            standingOn_.reset();
        }
    }

    state_.IsFalling = !state_.IsGrounded && speed_.y < 0;
    state_.IsJumping = !state_.IsGrounded && speed_.y > 0;
    state_.JustGotGrounded = state_.IsGrounded && !wasGrounded;
    if (!state_.IsGrounded) {
        platform_.reset();
    } else if (GameObject* g = StandingOn()) {
        Component* carrier = nullptr;
        // The carrier is read at the start of the next step, so carrying begins one step after
        // landing.
        if (auto* mp = g->GetComponent<IMovingPlatform>()) carrier = dynamic_cast<Component*>(mp);
        platform_ = carrier;
        state_.OnMovingPlatform = carrier != nullptr;
    }

    t.SetPosition({start.x + dx, start.y + dy, start.z});
}

// Rays leave the box's centre line at heights from just above a step up to the head; ledges below
// the lowest ray are left to FollowGround, which lifts the body onto them. With half width 0.5, a
// wall 0.6 from the centre leaves 0.095 after the gap, so a dx of 0.2 becomes 0.095.
void CharacterMotor::MoveHorizontally(const Box& box, float& dx, float velocityX) {
    const MotorParameters& p = Parameters();
    float lo = box.cy - box.hh + std::min(kStepHeight, box.hh * 0.5f);
    float hi = box.cy + box.hh - kSkin;
    if (hi < lo) hi = lo;
    int n = horizontalRays_;

    // Free room on one side before the box touches a wall; false when there is none in reach.
    auto room = [&](float side, float reach, float& allowed) {
        bool found = false;
        for (int i = 0; i < n; ++i) {
            float y = n > 1 ? lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1) : lo;
            RaycastHit2D hit = Physics2D::CastRayAgainst(candidates_, {box.cx, y}, {side, 0}, box.hw + reach);
            if (!hit || IsOneWay(*hit.collider)) continue;
            // Only upward-facing slopes are passed over; a slanted overhang still counts as a
            // wall.
            if (hit.normal.y > 0 && SlopeOf(hit.normal) <= p.MaximumSlopeAngle) continue;  // walkable slope
            float a = hit.distance - box.hw - kGap;
            if (!found || a < allowed) allowed = a;
            found = true;
        }
        return found;
    };

    float dir = dx > 1e-6f ? 1.0f : (dx < -1e-6f ? -1.0f : 0.0f);
    if (dir != 0) {
        float allowed = 0;
        // A wall up to kSkin beyond the move already counts as touched, and the body closes up to
        // it. A negative room means overlap and backs the body out.
        if (room(dir, std::fabs(dx) + kGap + kSkin, allowed) && allowed < std::fabs(dx) + kSkin) {
            dx = dir * allowed;
            if (dir > 0) state_.IsCollidingRight = true;
            else state_.IsCollidingLeft = true;
            // Speed pointing away from the wall is kept, as when a platform carries the body into
            // it.
            if (velocityX * dir > 0) speed_.x = 0;
        }
        return;
    }
    // Without sideways motion both sides are probed, so contact is still reported at rest. Room of
    // -0.03 on the right shifts dx by -0.03.
    for (float side : {-1.0f, 1.0f}) {
        float allowed = 0;
        if (!room(side, kGap + kSkin, allowed) || allowed >= kSkin) continue;
        if (side > 0) state_.IsCollidingRight = true;
        else state_.IsCollidingLeft = true;
        if (allowed < 0) dx += side * allowed;  // pushed out of a wall that moved into us
    }
}

// The outer rays sit kSkin inside the edges so that a wall flush with the side is not taken for
// floor or ceiling. A box too narrow for that uses its centre.
float CharacterMotor::VerticalRayX(const Box& box, int i) const {
    int n = verticalRays_;
    float left = box.cx - box.hw + kSkin, right = box.cx + box.hw - kSkin;
    if (right < left) return box.cx;
    return n > 1 ? left + (right - left) * static_cast<float>(i) / static_cast<float>(n - 1) : box.cx;
}

// One-way platforms are skipped so a body can rise through them. The room may be negative on
// overlap, and is only written when the result is true.
bool CharacterMotor::RoomAbove(const Box& box, float up, float& allowed) const {
    bool found = false;
    for (int i = 0; i < verticalRays_; ++i) {
        RaycastHit2D hit =
            Physics2D::CastRayAgainst(candidates_, {VerticalRayX(box, i), box.cy}, {0, 1}, box.hh + up + kGap + kSkin);
        if (!hit || IsOneWay(*hit.collider)) continue;
        float a = hit.distance - box.hh - kGap;
        if (!found || a < allowed) allowed = a;
        found = true;
    }
    return found;
}

void CharacterMotor::MoveVertically(const Box& box, float& dy, float feetRef, float snap) {
    // The body's own speed decides, not dy: a jump skips the ground search and leaves the ground
    // at once, even on a sinking platform.
    if (speed_.y > 0) {
        float up = std::max(dy, 0.0f);
        float allowed = 0;
        if (RoomAbove(box, up, allowed) && allowed < up + kSkin) {
            dy = std::min(dy, allowed);
            state_.IsCollidingAbove = true;
            speed_.y = 0;
        }
        return;
    }
    FollowGround(box, dy, feetRef, snap);
    // Not rising by its own speed, the body still goes up when the platform it stands on carries
    // it up (or it steps onto higher ground): what is overhead stops it there as it stops a jump.
    // A platform rising on leaves its rider behind.
    float allowed = 0;
    if (dy > 0 && RoomAbove(box, dy, allowed) && allowed < dy) {
        dy = std::max(allowed, 0.0f);
        state_.IsCollidingAbove = true;
    }
}

// Looks for the highest surface under the box and sets the feet kGap above it, whether that lifts
// or lowers the body. With feet at 1.0, dy -0.012 and snap 0.05, ground at 0.96 puts the feet at
// 0.965, so dy becomes -0.035.
void CharacterMotor::FollowGround(const Box& box, float& dy, float feetRef, float snap) {
    float feet0 = box.cy - box.hh;
    float target = feet0 + dy;
    float reach = box.hh + std::max(0.0f, feet0 - target) + snap + kGap + kSkin;
    bool found = false;
    float surface = 0;
    RaycastHit2D ground;
    for (int i = 0; i < verticalRays_; ++i) {
        RaycastHit2D hit = Physics2D::CastRayAgainst(candidates_, {VerticalRayX(box, i), box.cy}, {0, -1}, reach);
        if (!hit) continue;
        // A one-way top well above the feet is still being passed through. feetRef includes the
        // platform's lift, so a rising platform is not lost by its own rider.
        if (IsOneWay(*hit.collider) && hit.point.y > feetRef + kOneWayTolerance) continue;
        float y = hit.point.y;
        if (!found || y > surface + 1e-5f) {
            surface = y, ground = hit, found = true;
        }
    }
    if (!found) return;
    float feet = surface + kGap;
    // The rays reach a little further than the snap allows; ground below that limit leaves dy
    // alone and the body airborne.
    if (feet < target - snap - kSkin) return;
    dy = feet - feet0;
    state_.IsGrounded = true;
    state_.IsCollidingBelow = true;
    state_.SlopeAngle = SlopeOf(ground.normal);
    standingOn_ = ground.collider;
    if (speed_.y < 0) speed_.y = 0;
}

}  // namespace engine
