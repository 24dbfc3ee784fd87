#include "player/CharacterBehavior.h"

#include <algorithm>
#include <cmath>

#include "common/AudioManager.h"
#include "common/Backdrop.h"
#include "common/GameManager.h"
#include "common/Hud.h"
#include "common/LevelControl.h"
#include "common/MMAnimator.h"
#include "common/MMDebug.h"
#include "common/MMImage.h"
#include "level/LevelLoad.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "common/Layers.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "player/CameraController.h"
#include "player/ControllerPhysicsVolume2D.h"

namespace game {

using engine::Vector2;
using engine::Vector3;
namespace mathf = engine::mathf;

namespace {
constexpr float kDeadZone = 0.1f;          // horizontal input at or inside this counts as none
constexpr double kCrouchThreshold = -0.1;  // vertical input below this crouches
constexpr double kDiveThreshold = -0.8;    // vertical input below this turns a dash into a dive
constexpr double kJumpBufferSeconds = 0.1;
constexpr float kFloorProbe = 20;           // a wall with no ground this far below is a pit's side  // a jump pressed this long before a landing is taken on it

// The platforms that hold a body on every side: all but the one-way ledges, which let it up through.
int SolidMask(const engine::CharacterMotor& motor) {
    return motor.PlatformMask & ~(motor.OneWayPlatformMask | motor.MovingOneWayPlatformMask);
}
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
    // On the ground the push keeps its speed a moment; in the air he steers at once, so a push
    // never takes away the control that keeps him off a trap.
    if (GameClock() < _knockedBackUntil && motor.State().IsGrounded) return;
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
    if (((ms.IsCollidingRight && h > kDeadZone) || (ms.IsCollidingLeft && h < -kDeadZone)) &&
        ClimbableWall(h > 0 ? 1.0f : -1.0f)) {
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

bool CharacterBehavior::ClimbableWall(float side) const {
    const engine::CharacterMotor& motor = *_controller;
    Vector2 feet = motor.ColliderBottomPosition(), size = motor.BoxSize();
    int solid = SolidMask(motor);
    float reach = size.x / 2 + 0.1f, inset = std::min(0.05f, size.y / 4);
    for (float y : {feet.y + inset, feet.y + size.y - inset})
        if (!MMDebug::RayCast({feet.x, y}, {side, 0}, reach, solid)) return false;
    return static_cast<bool>(MMDebug::RayCast(feet, Vector2::Down(), kFloorProbe, solid));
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

namespace {
constexpr engine::Color Rgba(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
            static_cast<float>(a) / 255};
}
constexpr engine::Color kPowerChangeColor = Rgba(255, 255, 255, 50);
constexpr engine::Color kHurtColor = Rgba(255, 20, 20, 255);  // also the shield's
constexpr float kPowerChangeSeconds = 1;
constexpr float kShieldSeconds = 20;
constexpr float kHitProtectionSeconds = 0.5f;

void SetHitProtection(bool on) {
    engine::Physics2D::IgnoreLayerCollision(layers::Player, layers::Enemies, on);
    engine::Physics2D::IgnoreLayerCollision(layers::Player, layers::EnemyProjectiles, on);
}

// The level manager's death sequence (a heart, the camera, the respawn); without one the
// character simply dies.
void KillPlayer(CharacterBehavior& character) {
    if (LevelControl* manager = LevelControl::Instance()) manager->KillPlayer();
    else character.Kill();
}
}  // namespace

void CharacterBehavior::Flicker(engine::Color color, float period, float duration) {
    engine::SpriteRenderer* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    // A flicker ends on the colour it starts from. Started in the tinted half of one still running
    // (a star just after a hit, a second star), it would end on that tint and leave the character
    // tinted for good; each one starts from his own colour instead.
    if (!_normalColor) _normalColor = sprite->color;
    sprite->color = *_normalColor;
    StartCoroutine(MMImage::Flicker(*sprite, color, period, duration));
}

engine::Routine CharacterBehavior::ResetLayerCollision(float delay) {
    co_await engine::WaitForSeconds{delay};
    SetHitProtection(false);
}

void CharacterBehavior::TakeDamage(int damage, engine::GameObject* /*instigator*/) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterHurt();
    if (HurtEffect) scene().Instantiate(HurtEffect, transform().position(), transform().rotation());
    SetHitProtection(true);
    StartCoroutine(ResetLayerCollision(kHitProtectionSeconds));
    Flicker(kHurtColor, 0.05f, kHitProtectionSeconds);
    Health -= damage;
    if (Health <= 0) KillPlayer(*this);
    else if (Hud* hud = GameManager::_UIManager.get()) hud->ShowHealth(Health, BehaviorParameters().MaxHealth, true);
}

// 0.1 s at the push's 10 to 20 units a second, then his own steering slows it: thrown back one and
// a half to three cells.
constexpr double kKnockBackSeconds = 0.1;

void CharacterBehavior::KnockBack(engine::Vector2 force) {
    if (!_controller) return;
    _controller->SetForce(force);
    _knockedBackUntil = GameClock() + kKnockBackSeconds;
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
    if (_controller) {
        _controller->CollisionsOn();
        // A fresh start: not still falling at the speed of the death plunge, nor in its jump.
        _controller->SetForce({0, 0});
    }
    BehaviorState.Jumping = BehaviorState.DoubleJumping = false;
    _jumpButtonPressTime = 0;
    _jumpButtonPressed = _jumpButtonReleased = false;
    _bufferedJumpAt = -1;
    _knockedBackUntil = -1;
    transform().SetPosition(position);
    transform().SnapDrawnPose();  // no smear from where he died
    Health = BehaviorParameters().MaxHealth;
    if (Hud* hud = GameManager::_UIManager.get()) hud->ShowHealth(Health, Health, false);
    if (_animator) MMAnimator::UpdateAnimatorBool(*_animator, "Die", false);
    _inBonusArea = false;  // checkpoints are all in the level itself
    // Back big at a point under a low ceiling, he would stand in it until the power is taken away.
    if (!RoomToGrow()) SetBodyBig(false);
}

void CharacterBehavior::FinishLevel() {
    reachedGate_ = true;
    gameObject().SetActive(false);
}

void CharacterBehavior::ResetParameters() { SetOverrideBehaviorParameters(&DefaultBehaviorParameters, this); }

// --- Power-ups ---------------------------------------------------------------------------

void CharacterBehavior::GetMushRoom() { ChangePower(MUSHROOM, true, false); }
void CharacterBehavior::GetFlower() { ChangePower(FLOWER, false, true); }
void CharacterBehavior::RevertToNormal() { ChangePower(NORMAL, false, false); }

void CharacterBehavior::ChangePower(STATE state, bool mushroom, bool flower) {
    // The level counts at once (shooting, enemy contact); the look follows after the window.
    currentState = state;
    if (!GetComponent<engine::SpriteRenderer>()) return;
    Flicker(kPowerChangeColor, 0.1f, kPowerChangeSeconds);
    StartCoroutine(PowerChange(mushroom, flower));
    hidenState = true;
}

engine::Routine CharacterBehavior::PowerChange(bool mushroom, bool flower) {
    co_await engine::WaitForSeconds{kPowerChangeSeconds};
    hidenState = false;
    if (_animator) {
        MMAnimator::UpdateAnimatorBool(*_animator, "Flower", flower);
        MMAnimator::UpdateAnimatorBool(*_animator, "Mushroom", mushroom);
    }
    bool big = mushroom || flower;
    // Grown under a low ceiling the body would stand in it, and stick fast between its pieces:
    // it grows once there is room above (or not at all if the power is lost first).
    if (big) co_await engine::WaitUntil{[this] { return currentState == NORMAL || RoomToGrow(); }};
    if (big && currentState == NORMAL) co_return;
    SetBodyBig(big);
}

bool CharacterBehavior::RoomToGrow() const {
    const engine::CharacterMotor* motor = _controller.get();
    if (!motor) return true;
    // A dead body falls through everything: whether there is room is seen where he comes back.
    if (BehaviorState.IsDead) return false;
    Vector2 feet = motor->ColliderBottomPosition(), size = motor->BoxSize();
    float smallHeight = _smallBodySize.x > 0 ? _smallBodySize.y : size.y;
    float rise = BigBodySize.y - smallHeight;
    if (rise <= 0) return true;
    // Up from just inside the top of the small body, across its width, to just short of the big top.
    constexpr float kInset = 0.02f;
    float top = feet.y + smallHeight - kInset, half = size.x / 2 - kInset;
    for (float x : {feet.x - half, feet.x, feet.x + half})
        if (MMDebug::RayCast({x, top}, Vector2::Up(), rise, SolidMask(*motor))) return false;
    return true;
}

void CharacterBehavior::SetBodyBig(bool big) {
    auto* box = dynamic_cast<engine::BoxCollider2D*>(BodyCollider());
    if (!box || BigBodySize.x <= 0 || BigBodySize.y <= 0) return;
    if (_smallBodySize.x <= 0) {  // first change: remember the box as built
        _smallBodySize = box->size();
        _bodyBottom = box->offset().y - _smallBodySize.y / 2;
        if (HeadCollider) _smallHeadOffset = HeadCollider->transform().localPosition().xy();
    }
    Vector2 size = big ? BigBodySize : _smallBodySize;
    if (box->size() == size) return;
    // Grows upwards from the feet, so the character neither sinks into the ground nor hops.
    box->SetSize(size);
    box->SetOffset({box->offset().x, _bodyBottom + size.y / 2});
    if (engine::BoxCollider2D* head = HeadCollider.get()) {
        float rise = size.y - _smallBodySize.y;
        head->transform().SetLocalPosition({_smallHeadOffset.x, _smallHeadOffset.y + rise, 0});
    }
    RecalculateRays();
}

void CharacterBehavior::GetShield() {
    hasShield = true;
    Flicker(kHurtColor, 0.125f, kShieldSeconds);
    StartCoroutine(ShieldTimer());
}

engine::Routine CharacterBehavior::ShieldTimer() {
    // Every star runs its own timer; the first one still running ends the shield.
    double ends = GameClock() + kShieldSeconds;
    _shieldEnds.push_back(ends);
    co_await engine::WaitForSeconds{kShieldSeconds};
    hasShield = false;
    auto mine = std::find(_shieldEnds.begin(), _shieldEnds.end(), ends);
    if (mine != _shieldEnds.end()) _shieldEnds.erase(mine);
}

float CharacterBehavior::shieldSecondsLeft() const {
    if (!hasShield || _shieldEnds.empty()) return 0;
    double first = *std::min_element(_shieldEnds.begin(), _shieldEnds.end());
    return static_cast<float>(std::max(0.0, first - GameClock()));
}

// --- Hidden passages ---------------------------------------------------------------------

void CharacterBehavior::GoEnter() {
    if (!canGoThrough) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCharacterGoDown();
    Vector3 p = transform().position();
    StartCoroutine(GoThroughIE({posXGoThrough, p.y, p.z}, {posXGoThrough, p.y - 10, p.z}, 2));
}

engine::Routine CharacterBehavior::GoThroughIE(Vector3 startPos, Vector3 endPos, float time) {
    goThrough = true;
    engine::SpriteRenderer* sprite = GetComponent<engine::SpriteRenderer>();
    if (sprite) {
        if (sprite->sortingOrder >= 0) _sortingOrderOutside = sprite->sortingOrder;
        sprite->sortingOrder = -1;  // behind the pipe
    }
    float i = 0;
    float rate = 1 / time;
    while (i < 1) {
        i += FrameDeltaTime() * rate;
        transform().SetPosition(startPos + (endPos - startPos) * mathf::Clamp01(i));
        co_await engine::NextFrame{};
    }
    goThrough = false;
    // The motor's gravity ran on while the trip placed the body: arrive at rest, not at full fall speed.
    if (_controller) _controller->SetForce({0, 0});
    Fall();
}

void CharacterBehavior::Fall() {
    CameraController* camera = GameManager::_camera.get();
    if (camera) camera->FollowsPlayer = false;
    // Back in front of the level's objects, where the character is drawn everywhere else.
    if (engine::SpriteRenderer* sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = _sortingOrderOutside;
    LevelLoad* level = GameManager::_levelLoad.get();
    Vector3 fall = level ? level->fallPosition : Vector3{0, 0, 0};
    Vector3 spawn = level ? level->spawnPosition : Vector3{0, 0, 0};
    AudioManager* audio = AudioManager::Instance();
    Backdrop* background = GameManager::_background.get();
    // Both ends put the view's left edge 3.8 units left of the arrival point, but never so that
    // it shows past the map's ends: a view wider than a room at the right end takes in more of
    // the room's left wall instead, one at the left end starts at the map's first cell (as a
    // respawn there does, and that edge wins on a map narrower than the view).
    auto jumpCamera = [camera, level](float x) {
        if (!camera) return;
        Vector3 at = camera->transform().position();
        float half = camera->ViewWidth() * 0.5f;
        float centre = x + half - 3.8f;
        if (level && level->MapWidth() > 0) centre = std::min(centre, level->MapWidth() - half);
        camera->JumpCamera({std::max(centre, half), at.y, at.z});
    };
    if (_hiddenType == HiddenObject::TYPE::ENTER) {
        if (audio) audio->PlayBonusMusic();
        if (background) background->ChangeBackground();
        jumpCamera(fall.x);
        transform().SetPosition(PlayerPointInCell(fall));
        // A bonus area narrower than the view is shown whole; a wider one scrolls.
        if (camera) camera->FollowsPlayer = std::fabs(spawn.x - fall.x) >= camera->ViewWidth();
        _inBonusArea = true;
    } else {
        if (audio) audio->PlayMainMusic();
        if (background) background->RevertBackground();
        jumpCamera(spawn.x);
        transform().SetPosition(PlayerPointInCell({spawn.x, spawn.y + 5, spawn.z}));
        if (camera) camera->FollowsPlayer = true;
        if (_inBonusArea) ++bonusTrips_;
        _inBonusArea = false;
    }
}

// --- Trigger handling --------------------------------------------------------------------

void CharacterBehavior::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    engine::Transform* parent = o.transform().parent();
    // Two trap pieces met in one step must not cost two hearts.
    if (parent && parent->gameObject().name == "trap" && !BehaviorState.IsDead) KillPlayer(*this);
    if (HiddenObject* zone = o.GetComponent<HiddenObject>()) {
        posXGoThrough = o.transform().position().x;
        canGoThrough = true;
        _hiddenType = zone->currentType;
    }
    if (ControllerPhysicsVolume2D* volume = o.GetComponent<ControllerPhysicsVolume2D>()) {
        SetOverrideBehaviorParameters(&volume->BehaviorParameters, &o);
        BehaviorState.Diving = true;
    }
}

void CharacterBehavior::OnTriggerExit2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag("EnemyObstacle")) o.layer = engine::LayerMask::NameToLayer("Platforms");
    if (o.GetComponent<HiddenObject>()) canGoThrough = false;
    if (o.GetComponent<ControllerPhysicsVolume2D>()) {
        SetOverrideBehaviorParameters(nullptr, nullptr);
        BehaviorState.Diving = false;
    }
}

}  // namespace game
