#pragma once
// A ray-cast kinematic 2D character controller. Each fixed step it adds gravity to its velocity
// (then multiplies the vertical velocity by the fall-slowing factor, when one is set), moves
// its object by the velocity while stopping at its platform layers, and records the contacts
// in its MotorState. A grounded motor standing on an object with an IMovingPlatform component
// is carried by that platform.
//
// The motor's shape is the first non-trigger BoxCollider2D of its object (else the first
// BoxCollider2D, else a 1 x 1 box around the position), measured by SetRaysParameters() at
// start; call it again after changing the box. The box follows the object's scale (mirroring
// included) but not its rotation.
//
// Platforms: a collider on a layer of PlatformMask is solid. Layers that are also in
// OneWayPlatformMask or MovingOneWayPlatformMask block only a body coming down onto them from
// above. Trigger colliders count too (the map's colliders are triggers), unless they are marked
// not solid for motors (hazards).
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/LayerMask.h"

namespace engine {

class Collider2D;
class BoxCollider2D;
class Physics2D;

struct MotorParameters {
    float Gravity = -30;                    // units per second squared, negative
    float SpeedAccelerationOnGround = 20;   // read by the character's horizontal smoothing
    float SpeedAccelerationInAir = 5;
    Vector2 MaxVelocity{100, 100};          // each velocity component is clamped to this
    float MaximumSlopeAngle = 50;           // degrees; steeper surfaces are walls
};

struct MotorState {
    bool IsCollidingLeft = false;
    bool IsCollidingRight = false;
    bool IsCollidingAbove = false;
    bool IsCollidingBelow = false;
    bool IsGrounded = false;
    bool JustGotGrounded = false;  // landed in the last step
    bool WasGroundedLastStep = false;
    bool IsFalling = false;        // in the air, moving down
    bool IsJumping = false;        // in the air, moving up
    bool OnMovingPlatform = false;
    float SlopeAngle = 0;          // of the ground, degrees
    bool HasCollisions() const {
        return IsCollidingLeft || IsCollidingRight || IsCollidingAbove || IsCollidingBelow;
    }
};

class CharacterMotor : public Component {
public:
    CharacterMotor();

    // Tuning record used while no override is set; restored by ResetParameters().
    MotorParameters DefaultParameters;

    // Platform layers. PlatformMask is every layer the motor collides with (set it to 0 and the
    // body falls through everything); the other masks say which of those are one-way or moving.
    LayerMask PlatformMask;
    LayerMask MovingPlatformMask;
    LayerMask OneWayPlatformMask;
    LayerMask MovingOneWayPlatformMask;

    // --- Velocity (units per second) ----------------------------------------------------
    Vector2 Speed() const { return speed_; }
    Vector2 Velocity() const { return speed_; }
    void SetForce(Vector2 force) { speed_ = force; }
    void SetHorizontalForce(float x) { speed_.x = x; }
    void SetVerticalForce(float y) { speed_.y = y; }
    void AddForce(Vector2 force) { speed_ += force; }
    void AddHorizontalForce(float x) { speed_.x += x; }
    void AddVerticalForce(float y) { speed_.y += y; }
    // The vertical velocity is multiplied by this each step after gravity; 0 switches it off.
    void SetFallSlowFactor(float factor) { fallSlowFactor_ = factor; }
    float FallSlowFactor() const { return fallSlowFactor_; }

    // --- Parameters ---------------------------------------------------------------------
    // The override record if one is set, else DefaultParameters. Writable (gravity switching).
    MotorParameters& Parameters() { return override_ ? *override_ : DefaultParameters; }
    const MotorParameters& Parameters() const { return override_ ? *override_ : DefaultParameters; }
    void OverrideParameters(const MotorParameters& parameters) { override_ = parameters; }
    // Drops the override and puts DefaultParameters back to what they were at start.
    void ResetParameters();
    bool HasOverrideParameters() const { return override_.has_value(); }

    // --- State of the last step ---------------------------------------------------------
    const MotorState& State() const { return state_; }
    // Friction of the ground's SurfaceModifier, 0 when there is none or no ground.
    float Friction() const;
    // Bottom centre of the motor's box.
    Vector2 ColliderBottomPosition() const;
    // The object of the ground collider, null in the air.
    GameObject* StandingOn() const;
    Collider2D* StandingOnCollider() const { return standingOn_.get(); }

    // --- Collisions ---------------------------------------------------------------------
    // Ignore every platform (PlatformMask becomes empty) / restore the masks of start and end
    // every timed pass-through.
    void CollisionsOff();
    void CollisionsOn();
    // Pass through one-way platforms (moving ones included) for the given seconds of game time.
    void DisableOneWayPlatforms(float seconds);
    // Pass through moving platforms (moving one-way ones included) for the given seconds.
    void DisableMovingPlatforms(float seconds);
    bool OneWayPlatformsDisabled() const { return oneWayOffTime_ > 0; }
    bool MovingPlatformsDisabled() const { return movingOffTime_ > 0; }
    // Stop being carried by the platform stood on (until the motor lands on one again).
    void DetachFromMovingPlatform();
    // Lets the platform stood on go on without the body: no longer carried, it passes through
    // moving platforms for a moment, so one lifting it rises on through it and it drops. A body
    // held under something solid by the platform lifting it does this by itself.
    void LeaveMovingPlatform();

    // Re-measures the box from the collider's current size and offset.
    void SetRaysParameters();
    Vector2 BoxSize() const;  // world units, as used now
    BoxCollider2D* BoxCollider() const { return box_.get(); }

    // Rays per side (computed by SetRaysParameters; at least 3).
    int NumberOfHorizontalRays() const { return horizontalRays_; }
    int NumberOfVerticalRays() const { return verticalRays_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

    // One step of the given length (FixedUpdate calls it with the fixed step).
    void Step(float dt);

private:
    struct Box {
        float cx, cy, hw, hh;  // centre and half sizes
    };
    Box CurrentBox() const;
    int EffectiveMask() const;
    bool IsOneWay(const Collider2D& c) const;
    void MoveHorizontally(const Box& box, float& dx, float velocityX);
    // Up by the body's own speed (stopped by what is overhead), else down onto the ground or with
    // it, and up no further than what is overhead lets it.
    void MoveVertically(const Box& box, float& dy, float feetRef, float snap);
    void FollowGround(const Box& box, float& dy, float feetRef, float snap);
    // Free room over the box within `up`; false when nothing solid is in reach.
    bool RoomAbove(const Box& box, float up, float& allowed) const;
    float VerticalRayX(const Box& box, int i) const;  // x of the i-th up or down ray

    Vector2 speed_{};
    float fallSlowFactor_ = 0;
    std::optional<MotorParameters> override_;
    MotorParameters startDefaults_;
    bool startDefaultsTaken_ = false;
    MotorState state_;
    Ref<Collider2D> standingOn_;
    Ref<Component> platform_;  // the IMovingPlatform component carrying us

    LayerMask startPlatformMask_;
    bool collisionsOff_ = false;
    float oneWayOffTime_ = 0;
    float movingOffTime_ = 0;

    Ref<BoxCollider2D> box_;
    Vector2 boxSize_{1, 1};
    Vector2 boxOffset_{};
    int horizontalRays_ = 3;
    int verticalRays_ = 3;

    Physics2D* physics_ = nullptr;
    std::vector<Collider2D*> candidates_;
};

}  // namespace engine
