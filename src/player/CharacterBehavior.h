#pragma once
// The player character: turns the input handed over every frame into velocities for its
// CharacterMotor (walking, running, crouching, jumping, drop-through, wall clinging, dash,
// dive), tests the ledge ahead of its feet and feeds its animation state machine.
//
// The object carries a CharacterMotor (added before this component), the motor's
// BoxCollider2D and optionally an Animator and a SpriteRenderer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/CanTakeDamage.h"
#include "common/HiddenObject.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Template.h"
#include "player/CharacterBehaviorParameters.h"
#include "player/CharacterBehaviorPermissions.h"
#include "player/CharacterBehaviorState.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
class CharacterMotor;
}  // namespace engine

namespace game {

class ControllerPhysicsVolume2D;

class CharacterBehavior : public engine::Component, public CanTakeDamage {
public:
    // Power-up level.
    enum STATE : int32_t { NORMAL = 0, MUSHROOM = 1, FLOWER = 2 };

    // --- Template data and live state ---------------------------------------------------
    // Head-room probe: a crouched character stands up only when nothing solid overlaps a
    // circle at this collider's object (radius half its width).
    engine::Ref<engine::BoxCollider2D> HeadCollider;
    int32_t Health = 0;
    CharacterBehaviorState BehaviorState;
    CharacterBehaviorParameters DefaultBehaviorParameters;
    CharacterBehaviorPermissions Permissions;
    engine::Template TouchTheGroundEffect;  // copied at the feet on every landing
    engine::Template HurtEffect;            // copied at the character on every hit
    float OneWayPlatformsJumpCollisionOffDuration = 0.3f;
    float MovingPlatformsJumpCollisionOffDuration = 0.05f;
    // Body box of the big outfits (mushroom, flower); zero keeps the box as built. It grows and
    // shrinks about the feet when the outfit changes, at the end of the change window.
    engine::Vector2 BigBodySize{0, 0};

    STATE currentState = NORMAL;
    bool hidenState = false;    // a power change is in progress; enemies ignore the character
    bool hasShield = false;     // star shield; enemies touching the character die
    bool goThrough = false;     // travelling through a hidden passage: no per-frame behaviour
    bool canGoThrough = false;  // standing in a passage entrance or exit zone
    float posXGoThrough = 0;    // x of that zone
    HiddenObject::TYPE _hiddenType = HiddenObject::TYPE::ENTER;  // kind of that zone

    // The override record while one is set (inside a ControllerPhysicsVolume2D), else the
    // defaults. Every tuning read and every MovementSpeed write goes through here.
    CharacterBehaviorParameters& BehaviorParameters();
    const CharacterBehaviorParameters& BehaviorParameters() const;
    // Uses another record instead of the defaults (null: back to the defaults). The override
    // ends by itself if its owner (the zone) is removed.
    void SetOverrideBehaviorParameters(CharacterBehaviorParameters* record, const engine::Object* owner);
    bool HasOverrideBehaviorParameters() const;
    // Whether the jump restrictions allow a jump here.
    bool JumpAuthorized() const;

    // --- Lifecycle -----------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    // --- Movement input and the frame loop -----------------------------------------------
    virtual void EveryFrame();
    virtual void UpdateAnimator();
    virtual void SetHorizontalMove(float value);
    virtual void SetVerticalMove(float value);
    virtual void HorizontalMovement();
    virtual void VerticalMovement();
    virtual void RecalculateRays();
    virtual void Dangling();
    virtual void RunStart();
    virtual void RunStop();
    virtual void JumpStart();
    virtual void JumpStop();
    virtual void Grip() {}         // no ladders or grips in this game
    virtual void ClimbLadder() {}
    // --- Special moves -------------------------------------------------------------------
    virtual void Dash();
    // The routine of a push of (boostForceX, boostForceY) per frame for boostDuration; the
    // caller starts it. A "dash" boost also ends the dash and runs the cooldown.
    virtual engine::Routine Boost(float boostDuration, float boostForceX, float boostForceY, std::string name);
    virtual engine::Routine Dive();
    virtual void WallClinging();
    virtual void GravityActive(bool state);
    // --- Damage, death and respawn -------------------------------------------------------
    virtual engine::Routine ResetLayerCollision(float delay);
    virtual void Kill();
    virtual void Disable();
    virtual void RespawnAt(engine::Vector3 position);
    void TakeDamage(int damage, engine::GameObject* instigator) override;
    virtual void GiveHealth(int health, engine::GameObject* instigator);
    // An enemy's push: the motor takes `force` and the player's own steering waits a moment, so
    // the push carries him back where it shows instead of being steered away in a frame.
    void KnockBack(engine::Vector2 force);
    virtual void Flip();
    virtual void ResetParameters();
    // --- Power-ups -----------------------------------------------------------------------
    virtual void GetMushRoom();
    virtual void GetFlower();
    virtual void RevertToNormal();
    virtual void GetShield();
    virtual void FinishLevel();
    // --- Hidden passages -----------------------------------------------------------------
    // Enters the hidden passage the character stands in (nothing outside a passage zone).
    virtual void GoEnter();
    virtual engine::Routine GoThroughIE(engine::Vector3 startPos, engine::Vector3 endPos, float time);
    virtual void Fall();
    // --- Trigger handling (traps, passage zones, parameter zones, enemy walls) -------------
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // --- Read access ---------------------------------------------------------------------
    bool isFacingRight() const { return _isFacingRight; }
    float normalizedHorizontalSpeed() const { return _normalizedHorizontalSpeed; }
    float horizontalMove() const { return _horizontalMove; }
    float verticalMove() const { return _verticalMove; }
    engine::CharacterMotor* controller() const { return _controller.get(); }
    engine::Animator* animator() const { return _animator.get(); }
    // Seconds until the shield goes off (0 without one).
    float shieldSecondsLeft() const;
    // In the bonus area: gone down an entrance and not yet back.
    bool inBonusArea() const { return _inBonusArea; }
    // For the run's summary: passages back out of a bonus area, and whether the castle gate took him.
    int bonusTrips() const { return bonusTrips_; }
    bool reachedGate() const { return reachedGate_; }

protected:
    engine::Routine RecalculateRaysAfter(float seconds);
    void ChangePower(STATE state, bool mushroom, bool flower);
    engine::Routine PowerChange(bool mushroom, bool flower);
    engine::Routine ShieldTimer();
    void Flicker(engine::Color color, float period, float duration);
    void SetBodyBig(bool big);
    bool RoomToGrow() const;  // alive, and nothing solid where the big body would reach above the small one
    void PlayJumpSound();
    // Starts the jump pressed in the air just before this landing, if there is one.
    void TakeBufferedJump();
    // A wall worth clinging to on that side (+1 right, -1 left): it runs along the whole body,
    // feet to head (not the side of a block grazed on the way up), and there is ground below
    // (the side of a pit would only slow the fall to a death).
    bool ClimbableWall(float side) const;
    engine::Collider2D* BodyCollider() const;  // the motor's box
    float FrameDeltaTime() const;
    double GameClock() const;

    engine::Ref<engine::CharacterMotor> _controller;
    engine::Ref<engine::Animator> _animator;
    CharacterBehaviorParameters* _overrideBehaviorParameters = nullptr;
    engine::Ref<engine::Object> _overrideOwner;
    float _originalGravity = 0;
    float _normalizedHorizontalSpeed = 0;
    float _jumpButtonPressTime = 0;
    bool _jumpButtonPressed = false;
    bool _jumpButtonReleased = false;
    bool _isFacingRight = true;
    engine::Vector3 _leftOne{-1, 1, 1};
    float _horizontalMove = 0;
    float _verticalMove = 0;
    bool _initialized = false;  // first activation done
    bool _landedSinceLastFrame = false;  // a physics step since the last frame landed
    bool _justLanded = false;            // this frame counts a landing
    bool _inBonusArea = false;
    int bonusTrips_ = 0;
    bool reachedGate_ = false;
    int _sortingOrderOutside = 1;        // the sprite's drawing order outside a passage
    std::vector<double> _shieldEnds;     // game time at which each running shield timer ends
    std::optional<engine::Color> _normalColor;  // the sprite's own colour, taken at the first flicker
    engine::Vector2 _smallBodySize{0, 0};  // the box as built, and its bottom edge
    float _bodyBottom = 0;
    engine::Vector2 _smallHeadOffset{0, 0};
    double _bufferedJumpAt = -1;         // game clock of a refused jump press in the air; -1: none
    double _knockedBackUntil = -1;       // game clock until which a push steers instead of the stick
    bool _bufferedJumpReleased = false;  // that press was released before the landing
};

}  // namespace game
