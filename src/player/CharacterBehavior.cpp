#include "player/CharacterBehavior.h"

#include <algorithm>
#include <cmath>

#include "common/MMAnimator.h"
#include "common/MMDebug.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "common/GameManager.h"
#include "common/AudioManager.h"

namespace game {

using engine::Vector2;
using engine::Vector3;
namespace mathf = engine::mathf;

namespace {
constexpr float kDeadZone = 0.1f;          // horizontal input at or inside this counts as none
constexpr double kCrouchThreshold = -0.1;  // vertical input below this crouches
constexpr double kDiveThreshold = -0.8;    // vertical input below this turns a dash into a dive
constexpr double kJumpBufferSeconds = 0.1;  // a jump pressed this long before a landing is taken on it
}  // namespace

// --- Parameters --------------------------------------------------------------------------

CharacterBehaviorParameters& CharacterBehavior::BehaviorParameters() {
    if (_overrideBehaviorParameters && _overrideOwner) return *_overrideBehaviorParameters;
    return DefaultBehaviorParameters;
}

const CharacterBehaviorParameters& CharacterBehavior::BehaviorParameters() const {
    if (_overrideBehaviorParameters && _overrideOwner) return *_overrideBehaviorParameters;
    return DefaultBehaviorParameters;
}

void CharacterBehavior::SetOverrideBehaviorParameters(CharacterBehaviorParameters* record,
                                                      const engine::Object* owner) {
    _overrideBehaviorParameters = record;
    _overrideOwner = record ? const_cast<engine::Object*>(owner ? owner : this) : nullptr;
}

bool CharacterBehavior::HasOverrideBehaviorParameters() const {
    return _overrideBehaviorParameters && _overrideOwner;
}

bool CharacterBehavior::JumpAuthorized() const {
    switch (BehaviorParameters().JumpRestrictions) {
        case CharacterBehaviorParameters::CanJumpAnywhere:
        case CharacterBehaviorParameters::CanJumpAnywhereAnyNumberOfTimes:
            return true;
        case CharacterBehaviorParameters::CanJumpOnGround:
            return _controller && _controller->State().IsGrounded;
        case CharacterBehaviorParameters::CantJump:
            return false;
    }
    return false;
}

// --- Lifecycle ---------------------------------------------------------------------------

void CharacterBehavior::Awake() {
    BehaviorState = CharacterBehaviorState{};
    _controller = GetComponent<engine::CharacterMotor>();
    Health = BehaviorParameters().MaxHealth;
    goThrough = false;
    canGoThrough = false;
    OneWayPlatformsJumpCollisionOffDuration = 0.3f;
    MovingPlatformsJumpCollisionOffDuration = 0.05f;
}

void CharacterBehavior::OnEnable() {
    if (_initialized) return;
    _initialized = true;
    _animator = GetComponent<engine::Animator>();
    _isFacingRight = transform().localScale().x > 0;
    if (_controller) _originalGravity = _controller->Parameters().Gravity;
    BehaviorState.Initialize();
    BehaviorState.NumberOfJumpsLeft = BehaviorParameters().NumberOfJumps;
    BehaviorState.CanJump = true;
}

void CharacterBehavior::Update() {
    // The landing the physics steps saw since the last frame; it counts in this frame only.
    _justLanded = _landedSinceLastFrame;
    _landedSinceLastFrame = false;
    if (goThrough) return;  // a passage moves the character itself
    if (!_controller) return;
    EveryFrame();
}

void CharacterBehavior::FixedUpdate() {
    if (_controller && _controller->State().JustGotGrounded) {
        BehaviorState.NumberOfJumpsLeft = BehaviorParameters().NumberOfJumps;
        // Frames and physics steps do not pair up: a frame may follow no step (the motor's flag
        // would be seen twice) or several (a landing in the first would be missed).
        _landedSinceLastFrame = true;
    }
}

float CharacterBehavior::FrameDeltaTime() const { return scene().engine().time().deltaTime(); }
double CharacterBehavior::GameClock() const { return scene().engine().time().time(); }

// --- Frame loop --------------------------------------------------------------------------

void CharacterBehavior::EveryFrame() {
    engine::CharacterMotor& motor = *_controller;
    // The animation sees the state the previous frame left.
    if (BehaviorParameters().UseDefaultAnimator) UpdateAnimator();
    if (BehaviorState.IsDead) {
        motor.SetHorizontalForce(0);
        return;
    }
    GravityActive(true);
    HorizontalMovement();
    VerticalMovement();
    BehaviorState.UpdateReset();
    if (_justLanded) {
        BehaviorState.Jumping = false;
        BehaviorState.DoubleJumping = false;
        TakeBufferedJump();
    }
    WallClinging();
    Dangling();
    if (BehaviorState.Dashing) {
        GravityActive(false);
        motor.SetVerticalForce(0);
    }

    // Jump cut: a release after the minimum air time stops the rise, if still rising fast.
    const CharacterBehaviorParameters& p = BehaviorParameters();
    float gravity = motor.Parameters().Gravity;
    if (Permissions.JumpEnabled && _jumpButtonPressTime != 0 &&
        GameClock() - _jumpButtonPressTime >= p.JumpMinimumAirTime &&
        motor.Speed().y > std::sqrt(std::fabs(gravity)) && _jumpButtonReleased && !_jumpButtonPressed) {
        _jumpButtonReleased = false;
        if (p.JumpIsProportionalToThePressTime) {
            _jumpButtonPressTime = 0;
            motor.SetVerticalForce(0);
        }
    }
    if (_jumpButtonReleased && motor.Speed().y <= 0) _jumpButtonReleased = false;
}

void CharacterBehavior::SetHorizontalMove(float value) { _horizontalMove = value; }
void CharacterBehavior::SetVerticalMove(float value) { _verticalMove = value; }

void CharacterBehavior::HorizontalMovement() {
    if (!BehaviorState.CanMoveFreely) return;
    engine::CharacterMotor& motor = *_controller;
    float h = _horizontalMove;
    if (h > kDeadZone) {
        _normalizedHorizontalSpeed = h;
        if (!_isFacingRight) Flip();
    } else if (h < -kDeadZone) {
        _normalizedHorizontalSpeed = h;
        if (_isFacingRight) Flip();
    } else {
        _normalizedHorizontalSpeed = 0;
    }

    const engine::MotorParameters& mp = motor.Parameters();
    float acceleration = motor.State().IsGrounded ? mp.SpeedAccelerationOnGround : mp.SpeedAccelerationInAir;
    const CharacterBehaviorParameters& p = BehaviorParameters();
    float target = _normalizedHorizontalSpeed * p.MovementSpeed;
    float dt = FrameDeltaTime();
    float current = motor.Speed().x;
    float f = p.SmoothMovement ? mathf::Lerp(current, target, acceleration * dt) : target;

    // Slippery or sticky ground.
    float friction = motor.Friction();
    if (friction > 1)
        f /= friction;
    else if (friction > 0 && friction < 1)
        f = mathf::Lerp(current, f, dt * friction * 10);
    motor.SetHorizontalForce(f);
}

void CharacterBehavior::VerticalMovement() {
    engine::CharacterMotor& motor = *_controller;
    const bool grounded = motor.State().IsGrounded;
    BehaviorState.LookingUp = _verticalMove > 0 && grounded;
    if (_justLanded && TouchTheGroundEffect) {
        Vector2 feet = motor.ColliderBottomPosition();
        scene().Instantiate(TouchTheGroundEffect, Vector3(feet.x, feet.y, 0), transform().rotation());
    }
    if (!BehaviorState.CanMoveFreely) return;

    CharacterBehaviorParameters& p = BehaviorParameters();
    if (static_cast<double>(_verticalMove) < kCrouchThreshold && grounded && Permissions.CrouchEnabled) {
        BehaviorState.Crouching = true;
        p.MovementSpeed = p.CrouchSpeed;
        BehaviorState.Running = false;
    } else if (BehaviorState.Crouching) {
        engine::BoxCollider2D* head = HeadCollider.get();
        if (!head) {
            BehaviorState.Crouching = false;
            return;
        }
        Vector3 at = head->transform().position();
        float radius = head->Bounds().width * 0.5f;
        if (engine::Physics2D::OverlapCircle(at.xy(), radius, motor.PlatformMask)) {
            BehaviorState.CanJump = false;  // no head room: stay down
        } else {
            if (!BehaviorState.Running) p.MovementSpeed = p.WalkSpeed;
            BehaviorState.Crouching = false;
            BehaviorState.CanJump = true;
        }
    }
    // The crouch animation changes the collider; let the motor re-measure it a little later.
    if (BehaviorState.CrouchingPreviously != BehaviorState.Crouching)
        StartCoroutine(RecalculateRaysAfter(FrameDeltaTime() * 10));
    BehaviorState.CrouchingPreviously = BehaviorState.Crouching;
}

engine::Routine CharacterBehavior::RecalculateRaysAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    RecalculateRays();
}

void CharacterBehavior::RecalculateRays() {
    if (_controller) _controller->SetRaysParameters();
}

void CharacterBehavior::RunStart() {
    if (!_controller) return;
    if (Permissions.RunEnabled && BehaviorState.CanMoveFreely && _controller->State().IsGrounded &&
        !BehaviorState.Crouching) {
        CharacterBehaviorParameters& p = BehaviorParameters();
        p.MovementSpeed = p.RunSpeed;
        BehaviorState.Running = true;
    }
}

void CharacterBehavior::RunStop() {
    CharacterBehaviorParameters& p = BehaviorParameters();
    p.MovementSpeed = p.WalkSpeed;
    BehaviorState.Running = false;
}

void CharacterBehavior::TakeBufferedJump() {
    if (_bufferedJumpAt < 0) return;
    bool fresh = GameClock() - _bufferedJumpAt <= kJumpBufferSeconds;
    bool released = _bufferedJumpReleased;
    _bufferedJumpAt = -1;
    if (!fresh) return;
    JumpStart();
    if (released) JumpStop();  // a tap before the landing still gives the short jump
}

void CharacterBehavior::JumpStart() {
    if (!_controller) return;
    engine::CharacterMotor& motor = *_controller;
    const engine::MotorState& ms = motor.State();
    // A press in the air that gives no jump now is kept for a landing that comes soon.
    _bufferedJumpAt = ms.IsGrounded ? -1 : GameClock();
    _bufferedJumpReleased = false;
    if (!Permissions.JumpEnabled || !JumpAuthorized() || BehaviorState.IsDead || ms.IsCollidingAbove) return;

    CharacterBehaviorParameters& p = BehaviorParameters();
    BehaviorState.CanJump = ms.IsGrounded || BehaviorState.WallClinging || BehaviorState.NumberOfJumpsLeft >= 1;
    if (!BehaviorState.CanJump && p.JumpRestrictions != CharacterBehaviorParameters::CanJumpAnywhereAnyNumberOfTimes)
        return;

    int groundLayer = -1;
    if (ms.IsGrounded)
        if (engine::GameObject* ground = motor.StandingOn()) groundLayer = ground->layer;
    auto onLayer = [groundLayer](const char* name) {
        return groundLayer >= 0 && groundLayer == engine::LayerMask::NameToLayer(name);
    };

    // Down + jump on a one-way platform drops through it.
    if (_verticalMove < 0 && ms.IsGrounded && (onLayer("OneWayPlatforms") || onLayer("MovingOneWayPlatforms"))) {
        Vector3 at = transform().position();
        transform().SetPosition({at.x, at.y - 0.1f, 0});
        motor.DisableOneWayPlatforms(OneWayPlatformsJumpCollisionOffDuration);
        motor.DetachFromMovingPlatform();
        return;
    }
    // Jumping off a moving platform: let go of it for a moment so it does not catch us again.
    if (_verticalMove >= 0 && ms.IsGrounded && (onLayer("MovingPlatforms") || onLayer("MovingOneWayPlatforms"))) {
        motor.DisableMovingPlatforms(MovingPlatformsJumpCollisionOffDuration);
        motor.DetachFromMovingPlatform();
    }

    _bufferedJumpAt = -1;
    BehaviorState.Jumping = true;
    if (BehaviorState.NumberOfJumpsLeft != p.NumberOfJumps) BehaviorState.DoubleJumping = true;
    BehaviorState.JustStartedJumping = true;
    BehaviorState.NumberOfJumpsLeft -= 1;
    BehaviorState.CanMoveFreely = true;
    GravityActive(true);
    _jumpButtonPressTime = static_cast<float>(GameClock());
    _jumpButtonPressed = true;
    _jumpButtonReleased = false;
    PlayJumpSound();

    float g = std::fabs(motor.Parameters().Gravity);
    if (BehaviorState.WallClinging) {
        // Wall jump: away from the wall and up.
        float d = ms.IsCollidingRight ? -1.0f : 1.0f;
        motor.SetFallSlowFactor(0);
        float height = std::max(0.0f, p.WallJumpForce.y);  // a negative height has no launch speed
        motor.AddForce({d * p.WallJumpForce.x, std::sqrt(2 * height * g)});
        BehaviorState.WallClinging = false;
    } else {
        motor.SetVerticalForce(std::sqrt(2 * p.JumpHeight * g));
    }
}

void CharacterBehavior::JumpStop() {
    if (_bufferedJumpAt >= 0) _bufferedJumpReleased = true;
    _jumpButtonPressed = false;
    _jumpButtonReleased = true;
}

void CharacterBehavior::PlayJumpSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterJump();
}

void CharacterBehavior::GravityActive(bool state) {
    if (!_controller) return;
    engine::MotorParameters& mp = _controller->Parameters();
    if (state) {
        if (mp.Gravity == 0) mp.Gravity = _originalGravity;
    } else {
        if (mp.Gravity != 0) _originalGravity = mp.Gravity;
        mp.Gravity = 0;
    }
}

void CharacterBehavior::Flip() {
    Vector3 s = transform().localScale();
    s.x = -s.x;
    transform().SetLocalScale(s);
    _isFacingRight = s.x > 0;
}

void CharacterBehavior::UpdateAnimator() {
    engine::Animator* a = _animator.get();
    if (!a || !_controller) return;
    const engine::MotorState& ms = _controller->State();
    const CharacterBehaviorState& s = BehaviorState;
    MMAnimator::UpdateAnimatorBool(*a, "Grounded", ms.IsGrounded);
    MMAnimator::UpdateAnimatorFloat(*a, "Speed", std::fabs(_normalizedHorizontalSpeed));
    MMAnimator::UpdateAnimatorFloat(*a, "vSpeed", _controller->Speed().y);
    MMAnimator::UpdateAnimatorBool(*a, "Running", s.Running);
    MMAnimator::UpdateAnimatorBool(*a, "Dashing", s.Dashing);
    MMAnimator::UpdateAnimatorBool(*a, "Crouching", s.Crouching);
    MMAnimator::UpdateAnimatorBool(*a, "LookingUp", s.LookingUp);
    MMAnimator::UpdateAnimatorBool(*a, "WallClinging", s.WallClinging);
    MMAnimator::UpdateAnimatorBool(*a, "Jetpacking", s.Jetpacking);
    MMAnimator::UpdateAnimatorBool(*a, "Diving", s.Diving);
    MMAnimator::UpdateAnimatorBool(*a, "LadderClimbing", s.LadderClimbing);
    MMAnimator::UpdateAnimatorFloat(*a, "LadderClimbingSpeed", s.LadderClimbingSpeed);
    MMAnimator::UpdateAnimatorBool(*a, "FiringStop", s.FiringStop);
    MMAnimator::UpdateAnimatorBool(*a, "Firing", s.Firing);
    MMAnimator::UpdateAnimatorInteger(*a, "FiringDirection", s.FiringDirection);
    MMAnimator::UpdateAnimatorBool(*a, "MeleeAttacking", s.MeleeAttacking);
    MMAnimator::UpdateAnimatorBool(*a, "Jumping", s.Jumping);
    MMAnimator::UpdateAnimatorBool(*a, "DoubleJumping", s.DoubleJumping);
    MMAnimator::UpdateAnimatorBool(*a, "JustStartedJumping", s.JustStartedJumping);
    MMAnimator::UpdateAnimatorBool(*a, "CollidingLeft", ms.IsCollidingLeft);
    MMAnimator::UpdateAnimatorBool(*a, "CollidingRight", ms.IsCollidingRight);
    MMAnimator::UpdateAnimatorBool(*a, "Dangling", s.Dangling);
}

// --- Special moves -----------------------------------------------------------------------

void CharacterBehavior::Dash() {
    if (!Permissions.DashEnabled || BehaviorState.IsDead || !BehaviorState.CanMoveFreely || !_controller) return;
    double v = _verticalMove;
    if (v > kDiveThreshold && BehaviorState.CanDash) {
        BehaviorState.Dashing = true;
        float d = _isFacingRight ? 1.0f : -1.0f;
        BehaviorState.CanDash = false;
        const CharacterBehaviorParameters& p = BehaviorParameters();
        StartCoroutine(Boost(p.DashDuration, d * p.DashForce, 0, "dash"));
    }
    if (v < kDiveThreshold) {
        _controller->CollisionsOn();
        StartCoroutine(Dive());
    }
}

engine::Routine CharacterBehavior::Boost(float boostDuration, float boostForceX, float boostForceY, std::string name) {
    float t = 0;
    while (boostDuration > t) {
        if (engine::CharacterMotor* motor = _controller.get()) {
            if (boostForceX != 0) motor->AddForce({boostForceX, 0});
            if (boostForceY != 0) motor->AddForce({0, boostForceY});
        }
        t += FrameDeltaTime();
        co_await engine::NextFrame{};
    }
    if (name == "dash") {
        BehaviorState.Dashing = false;
        GravityActive(true);
        co_await engine::WaitForSeconds{BehaviorParameters().DashCooldown};
        BehaviorState.CanDash = true;
    }
}

engine::Routine CharacterBehavior::Dive() {
    BehaviorState.Diving = true;
    while (_controller && !_controller->State().IsGrounded) {
        _controller->SetVerticalForce(-2 * std::fabs(_controller->Parameters().Gravity));
        co_await engine::NextFrame{};
    }
    BehaviorState.Diving = false;
}

void CharacterBehavior::WallClinging() {
    if (!Permissions.WallClingingEnabled) return;
    engine::CharacterMotor& motor = *_controller;
    const engine::MotorState& ms = motor.State();
    if (!ms.IsCollidingLeft && !ms.IsCollidingRight) BehaviorState.WallClinging = false;
    if (!BehaviorState.CanMoveFreely) return;
    if (ms.IsGrounded) {
        BehaviorState.WallClinging = false;
        motor.SetFallSlowFactor(0);
        return;
    }
    float h = _horizontalMove;
    if ((ms.IsCollidingRight && h > kDeadZone) || (ms.IsCollidingLeft && h < -kDeadZone)) {
        // Pushing into the wall: cling once falling; while still rising nothing changes.
        if (motor.Speed().y < 0) {
            BehaviorState.WallClinging = true;
            motor.SetFallSlowFactor(BehaviorParameters().WallClingingSlowFactor);
        }
    } else {
        BehaviorState.WallClinging = false;
        motor.SetFallSlowFactor(0);
    }
}

void CharacterBehavior::Dangling() {
    engine::CharacterMotor& motor = *_controller;
    if (!Permissions.DanglingEnabled || !motor.State().IsGrounded) {
        BehaviorState.Dangling = false;
        return;
    }
    const CharacterBehaviorParameters& p = BehaviorParameters();
    Vector3 offset = p.DanglingRaycastOrigin;
    if (!_isFacingRight) offset = {offset.x * _leftOne.x, offset.y * _leftOne.y, offset.z * _leftOne.z};
    Vector3 origin = transform().position() + offset;
    int mask = motor.PlatformMask | motor.OneWayPlatformMask | motor.MovingOneWayPlatformMask;
    engine::RaycastHit2D hit = MMDebug::RayCast(origin.xy(), Vector2::Down(), p.DanglingRaycastLength, mask,
                                                engine::Color{0, 0, 1, 1}, true);
    BehaviorState.Dangling = !hit;
}

// --- Damage, death and respawn -----------------------------------------------------------
// Simple versions for the level manager's death sequence; the power-up, flicker, sound and
// enemy-wall parts come with the power-up and damage work.

engine::Routine CharacterBehavior::ResetLayerCollision(float delay) {
    co_await engine::WaitForSeconds{delay};
    engine::Physics2D::IgnoreLayerCollision(engine::layers::Player, engine::layers::Enemies, false);
    engine::Physics2D::IgnoreLayerCollision(engine::layers::Player, engine::layers::EnemyProjectiles, false);
}

void CharacterBehavior::TakeDamage(int damage, engine::GameObject* /*instigator*/) {
    if (HurtEffect) scene().Instantiate(HurtEffect, transform().position(), transform().rotation());
    engine::Physics2D::IgnoreLayerCollision(engine::layers::Player, engine::layers::Enemies, true);
    engine::Physics2D::IgnoreLayerCollision(engine::layers::Player, engine::layers::EnemyProjectiles, true);
    StartCoroutine(ResetLayerCollision(0.5f));
    // TODO(power-ups and damage): hit flicker of the sprite.
    Health -= damage;
    // TODO(power-ups and damage): hand the death to LevelManager::KillPlayer(), which calls Kill()
    // and runs the respawn.
    if (Health <= 0) Kill();
}

void CharacterBehavior::GiveHealth(int health, engine::GameObject* /*instigator*/) {
    Health = std::min(Health + health, BehaviorParameters().MaxHealth);
}

engine::Collider2D* CharacterBehavior::BodyCollider() const {
    if (_controller)
        if (engine::BoxCollider2D* box = _controller->BoxCollider()) return box;
    return GetComponent<engine::Collider2D>();
}

void CharacterBehavior::Kill() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOutOfTime();
    if (_controller) _controller->CollisionsOff();  // the body drops through the level
    if (engine::Collider2D* collider = BodyCollider()) collider->SetEnabled(false);
    BehaviorState.IsDead = true;
    Health = 0;
    if (_controller) _controller->ResetParameters();
    ResetParameters();
    if (_controller) {
        // A death while clinging would otherwise keep the wall's fall-slowing on the dead body,
        // which then floats down instead of hopping and falling (the dead frame loop never ends
        // the cling).
        _controller->SetFallSlowFactor(0);
        BehaviorState.WallClinging = false;
        _controller->SetForce({0, 20});  // the death hop
    }
    BehaviorState.Diving = false;
    if (_animator) MMAnimator::UpdateAnimatorBool(*_animator, "Die", true);
    // The walls that held the camera back at the first enemies stop holding anything.
    LevelLoad* level = GameManager::_levelLoad.get();
    if (level && level->firstEnemyObstacle.x > 0) {
        int defaultLayer = engine::LayerMask::NameToLayer("Default");
        for (engine::GameObject* wall : scene().FindAllWithTag("EnemyObstacle")) wall->layer = defaultLayer;
    }
}

void CharacterBehavior::Disable() {
    SetEnabled(false);
    if (_controller) _controller->SetEnabled(false);
    if (engine::Collider2D* collider = BodyCollider()) collider->SetEnabled(false);
}

void CharacterBehavior::RespawnAt(Vector3 position) {
    if (!_isFacingRight) Flip();
    BehaviorState.IsDead = false;
    if (engine::Collider2D* collider = BodyCollider()) collider->SetEnabled(true);
    if (_controller) _controller->CollisionsOn();
    transform().SetPosition(position);
    Health = BehaviorParameters().MaxHealth;
    if (_animator) MMAnimator::UpdateAnimatorBool(*_animator, "Die", false);
}

void CharacterBehavior::ResetParameters() { SetOverrideBehaviorParameters(&DefaultBehaviorParameters, this); }

void CharacterBehavior::RevertToNormal() {
    // TODO(power-ups and damage): the power-change flicker; GetMushRoom / GetFlower alike.
    currentState = NORMAL;
    if (GetComponent<engine::SpriteRenderer>()) {
        StartCoroutine(PowerChange(false, false));
        hidenState = true;
    }
}

engine::Routine CharacterBehavior::PowerChange(bool mushroom, bool flower) {
    co_await engine::WaitForSeconds{1};
    hidenState = false;
    if (_animator) {
        MMAnimator::UpdateAnimatorBool(*_animator, "Flower", flower);
        MMAnimator::UpdateAnimatorBool(*_animator, "Mushroom", mushroom);
    }
}

}  // namespace game
