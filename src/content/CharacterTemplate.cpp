/*
 * Assembles the player object and the effects and shots it releases. BuildCharacter adds the
 * components to an existing object, copies the tuning constants into them and hangs two children
 * on it, for the shot origin and the head probe. CharacterAnimator generates a set of pose states
 * per outfit, linked by any-state transitions, so the pose follows from the current parameter
 * values and not from the previous pose. The effect and shot functions return templates that the
 * character, the shooter and the fireball keep for later use.
 */
#include "content/CharacterTemplate.h"

#include <string>
#include <vector>

#include "content/ContentArt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "common/Layers.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/SpriteRenderer.h"
#include "player/Bullet.h"
#include "player/CharacterBehavior.h"
#include "player/CharacterShoot.h"
#include "session/PlayerBounds.h"

namespace game::content {

namespace {

using engine::AnimationClip;
using engine::AnimatorCondition;
using engine::AnimatorParameterType;
using Conditions = std::vector<AnimatorCondition>;

constexpr int kPlayerSortingOrder = 5;
// Frames hang from the body's top: their bottom edge is one cell below the object's position.
constexpr engine::Vector2 kFeet{0, -1};

// The left operand is taken by value, so shared sets such as alive and standing stay unchanged
// when a transition adds its own conditions.
Conditions operator+(Conditions a, const Conditions& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of data for the state loop. The name prefixes both frames and states, and the when sets
// must exclude each other, or two outfits would match at once.
struct Outfit {
    const char* name;  // frame prefix in the player sheet
    Conditions when;   // "Mushroom" / "Flower" values that show it
};

}  // namespace

std::shared_ptr<engine::AnimatorController> CharacterAnimator() {
    auto c = std::make_shared<engine::AnimatorController>();
    // What the character feeds every frame, in its order, then the power-up and death switches.
    const std::pair<const char*, AnimatorParameterType> parameters[] = {
        {"Grounded", AnimatorParameterType::Bool},     {"Speed", AnimatorParameterType::Float},
        {"vSpeed", AnimatorParameterType::Float},      {"Running", AnimatorParameterType::Bool},
        {"Dashing", AnimatorParameterType::Bool},      {"Crouching", AnimatorParameterType::Bool},
        {"LookingUp", AnimatorParameterType::Bool},    {"WallClinging", AnimatorParameterType::Bool},
        {"Jetpacking", AnimatorParameterType::Bool},   {"Diving", AnimatorParameterType::Bool},
        {"LadderClimbing", AnimatorParameterType::Bool}, {"LadderClimbingSpeed", AnimatorParameterType::Float},
        {"FiringStop", AnimatorParameterType::Bool},   {"Firing", AnimatorParameterType::Bool},
        {"FiringDirection", AnimatorParameterType::Int}, {"MeleeAttacking", AnimatorParameterType::Bool},
        {"Jumping", AnimatorParameterType::Bool},      {"DoubleJumping", AnimatorParameterType::Bool},
        {"JustStartedJumping", AnimatorParameterType::Bool}, {"CollidingLeft", AnimatorParameterType::Bool},
        {"CollidingRight", AnimatorParameterType::Bool}, {"Dangling", AnimatorParameterType::Bool},
        {"Die", AnimatorParameterType::Bool},          {"Mushroom", AnimatorParameterType::Bool},
        {"Flower", AnimatorParameterType::Bool},
    };
    for (const auto& [name, type] : parameters) c->AddParameter(name, type);

    auto sheet = Sheet("player");
    // The three sets cover all four combinations of the two switches: Flower alone decides the
    // last one, so both true gives flower, and neither gives small.
    const Outfit outfits[] = {
        {"small", {AnimatorCondition::IsFalse("Mushroom"), AnimatorCondition::IsFalse("Flower")}},
        {"big", {AnimatorCondition::IsTrue("Mushroom"), AnimatorCondition::IsFalse("Flower")}},
        {"flower", {AnimatorCondition::IsTrue("Flower")}},
    };
    // The frame prefix doubles as the clip name. Walk and run below share the _run frames and
    // differ only in rate, 10 against 16.
    auto clip = [&](const std::string& frames, float rate, bool loop = true) {
        return AnimationClip::FromFrames(frames, PlacedFrames(sheet.get(), frames, kFeet), rate, loop);
    };
    // Wall clinging is ruled out along with death because both have their own transitions; every
    // set built on alive inherits the two exclusions.
    const Conditions alive = {AnimatorCondition::IsFalse("Die"), AnimatorCondition::IsFalse("WallClinging")};
    // JustStartedJumping must be false in both the ground and the air set, since its own
    // transition picks jump whatever Grounded says at take-off.
    const Conditions onGround = alive + Conditions{AnimatorCondition::IsTrue("Grounded"),
                                                   AnimatorCondition::IsFalse("JustStartedJumping")};
    const Conditions standing = onGround + Conditions{AnimatorCondition::IsFalse("Crouching")};
    const Conditions inAir = alive + Conditions{AnimatorCondition::IsFalse("Grounded"),
                                                AnimatorCondition::IsFalse("JustStartedJumping")};
    // Adds nine states and thirteen transitions per outfit, 27 and 39 in total. With Mushroom,
    // Grounded and Running on, the other switches off and Speed 6, only big_run matches; once
    // Flower turns on as well, the pose becomes flower_run.
    for (const Outfit& o : outfits) {
        std::string p = o.name;
        c->AddState(p + "_idle", clip(p + "_idle", 1));
        c->AddState(p + "_lookup", clip(p + "_lookup", 1));
        c->AddState(p + "_walk", clip(p + "_run", 10));
        c->AddState(p + "_run", clip(p + "_run", 16));
        c->AddState(p + "_crouch", clip(p + "_crouch", 1));
        c->AddState(p + "_jump", clip(p + "_jump", 1));
        c->AddState(p + "_fall", clip(p + "_fall", 1));
        c->AddState(p + "_cling", clip(p + "_cling", 1));
        c->AddState(p + "_die", clip(p + "_die", 1, false));
        // Each pose's conditions exclude the others', so exactly one state fits any moment.
        c->AddAnyStateTransition(p + "_die", o.when + Conditions{AnimatorCondition::IsTrue("Die")});
        c->AddAnyStateTransition(p + "_cling", o.when + Conditions{AnimatorCondition::IsFalse("Die"),
                                                                   AnimatorCondition::IsTrue("WallClinging")});
        c->AddAnyStateTransition(p + "_jump", o.when + alive + Conditions{AnimatorCondition::IsTrue("JustStartedJumping")});
        // Diving forces the fall pose whatever vSpeed is, so the two vSpeed transitions below both
        // require it to be false.
        c->AddAnyStateTransition(p + "_fall", o.when + inAir + Conditions{AnimatorCondition::IsTrue("Diving")});
        // The threshold sits just below zero so that a vSpeed of 0, as at the top of a jump, still
        // shows jump; -0.5 shows fall.
        c->AddAnyStateTransition(p + "_jump", o.when + inAir + Conditions{AnimatorCondition::IsFalse("Diving"),
                                                                          AnimatorCondition::Greater("vSpeed", -0.001f)});
        c->AddAnyStateTransition(p + "_fall", o.when + inAir + Conditions{AnimatorCondition::IsFalse("Diving"),
                                                                          AnimatorCondition::Less("vSpeed", -0.001f)});
        c->AddAnyStateTransition(p + "_crouch", o.when + onGround + Conditions{AnimatorCondition::IsTrue("Crouching")});
        // Walking or running into a wall goes nowhere: he stands.
        const Conditions moving = standing + Conditions{AnimatorCondition::Greater("Speed", 0.1f)};
        const Conditions free = moving + Conditions{AnimatorCondition::IsFalse("CollidingLeft"),
                                                    AnimatorCondition::IsFalse("CollidingRight")};
        c->AddAnyStateTransition(p + "_run", o.when + free + Conditions{AnimatorCondition::IsTrue("Running")});
        c->AddAnyStateTransition(p + "_walk", o.when + free + Conditions{AnimatorCondition::IsFalse("Running")});
        // The conditions of a transition must all hold together, so a wall on the left or the
        // right takes two transitions. With walls on both sides they lead to the same idle state.
        for (const char* side : {"CollidingLeft", "CollidingRight"})
            c->AddAnyStateTransition(p + "_idle", o.when + moving + Conditions{AnimatorCondition::IsTrue(side)});
        const Conditions still = standing + Conditions{AnimatorCondition::Less("Speed", 0.1f)};
        c->AddAnyStateTransition(p + "_idle", o.when + still + Conditions{AnimatorCondition::IsFalse("LookingUp")});
        // LookingUp counts only at a standstill: at Speed 3 no transition tests it, and the walk,
        // run or wall rules decide.
        c->AddAnyStateTransition(p + "_lookup", o.when + still + Conditions{AnimatorCondition::IsTrue("LookingUp")});
    }
    // Must equal a state name built in the loop, here small plus _idle.
    c->SetDefaultState("small_idle");
    return c;
}

// The object must already belong to a scene, since the child objects are created through
// player.scene().
void BuildCharacter(engine::GameObject& player) {
    using engine::LayerMask;
    player.name = "Player";
    player.tag = "Player";
    player.layer = layers::Player;

    auto* motor = player.AddComponent<engine::CharacterMotor>();
    // Lists all four ground layers; the masks below pick subsets. MovingOneWayPlatforms is both
    // one-way and moving, so it appears in three masks, and a new ground layer needs the same
    // sorting.
    motor->PlatformMask = LayerMask::Bit(layers::Platforms) | LayerMask::Bit(layers::OneWayPlatforms) |
                          LayerMask::Bit(layers::MovingOneWayPlatforms) | LayerMask::Bit(layers::MovingPlatforms);
    motor->OneWayPlatformMask = LayerMask::Bit(layers::OneWayPlatforms);
    motor->MovingOneWayPlatformMask = LayerMask::Bit(layers::MovingOneWayPlatforms);
    motor->MovingPlatformMask = LayerMask::Bit(layers::MovingPlatforms) | LayerMask::Bit(layers::MovingOneWayPlatforms);
    motor->DefaultParameters.Gravity = CharacterTuning::Gravity;
    motor->DefaultParameters.MaxVelocity = {30, 30};

    // The centre keeps the bottom of the box at -1, level with kFeet, for any height: 0.8 would
    // give a centre of -0.6 and a box from -1 to -0.2.
    player.AddComponent<engine::BoxCollider2D>(
        engine::Vector2{CharacterTuning::BodyWidth, CharacterTuning::BodyHeight},
        engine::Vector2{0, -1 + CharacterTuning::BodyHeight / 2});

    auto* sprite = player.AddComponent<engine::SpriteRenderer>();
    sprite->sortingOrder = kPlayerSortingOrder;
    if (auto sheet = Sheet("player")) sprite->sprite = Placed(sheet->Get("small_idle_0"), kFeet);
    player.AddComponent<engine::Animator>(CharacterAnimator());

    auto* character = player.AddComponent<CharacterBehavior>();
    CharacterBehaviorParameters& p = character->DefaultBehaviorParameters;
    p.JumpHeight = CharacterTuning::JumpHeight;
    p.WalkSpeed = CharacterTuning::WalkSpeed;
    p.MovementSpeed = CharacterTuning::WalkSpeed;
    p.RunSpeed = CharacterTuning::RunSpeed;
    p.CrouchSpeed = CharacterTuning::CrouchSpeed;
    // One jump between landings, taken in the air too: that is what lets a clinging character
    // wall-jump (and forgives a jump pressed just after running off an edge).
    p.JumpRestrictions = CharacterBehaviorParameters::CanJumpAnywhere;
    p.NumberOfJumps = 1;
    p.WallJumpForce = {CharacterTuning::WallJumpPush, CharacterTuning::WallJumpHeight};
    character->TouchTheGroundEffect = TouchTheGroundEffect();
    character->HurtEffect = HurtEffect();
    character->BigBodySize = {CharacterTuning::BodyWidth, CharacterTuning::BigBodyHeight};

    // The flower's shooter; shots leave at hand height in front of the character.
    auto* shooter = player.AddComponent<CharacterShoot>();
    engine::GameObject* hand = player.scene().CreateObject("ShootPosition", &player);
    hand->transform().SetLocalPosition({0.45f, -0.2f, 0});
    shooter->shootPosition = hand;
    shooter->FireRate = CharacterTuning::FireRate;
    shooter->_bullet = FireballShot();

    // Head-room probe for standing up from a crouch: the upper half of the body.
    engine::GameObject* head = player.scene().CreateObject("Head", &player);
    head->layer = layers::Player;
    head->transform().SetLocalPosition({0, -0.3f, 0});
    // The box spans y from -0.5 to -0.1 in the player's space. Being a trigger, it detects
    // overlaps without acting as a solid body.
    auto* headBox = head->AddComponent<engine::BoxCollider2D>(engine::Vector2{0.5f, 0.4f});
    headBox->isTrigger = true;
    character->HeadCollider = headBox;

    // Falling out below kills, while leaving through the top is allowed, so a high jump near the
    // upper edge is not cut short.
    auto* bounds = player.AddComponent<PlayerBounds>();
    bounds->Left = PlayerBounds::BoundsBehavior::Constrain;
    bounds->Below = PlayerBounds::BoundsBehavior::Kill;
    bounds->Above = PlayerBounds::BoundsBehavior::Nothing;
    // The edges follow the view: the player never walks out of it, even once the view has stopped.
    bounds->Right = PlayerBounds::BoundsBehavior::Constrain;
}

engine::Template TouchTheGroundEffect() {
    return OneShotEffect("TouchTheGroundEffect", "land", {0, 0}, false, 16, false, 0.3f);
}

engine::Template ShotBurstEffect() {
    return OneShotEffect("ShotBurstEffect", "burst", {0, 0}, true, 16, false, 0.25f);
}

// The builder captures nothing and looks up the sheet each time it runs, so the template itself
// holds no sprites.
engine::Template FireballShot() {
    return engine::Template("FireballShot", [](engine::GameObject& o) {
        auto sheet = Sheet("objects");
        std::vector<engine::Sprite> frames = CentredFrames(sheet.get(), "fireball", {0, 0});
        auto* r = o.AddComponent<engine::SpriteRenderer>();
        r->sortingOrder = kEffectOrder;
        // The first frame has to be taken before the next statement moves the vector away. With no
        // frames, the renderer keeps its default sprite.
        if (!frames.empty()) r->sprite = frames.front();
        o.AddComponent<engine::Animator>(LoopController("fireball", std::move(frames), 16));
        o.AddComponent<engine::BoxCollider2D>(engine::Vector2{0.4f, 0.4f})->isTrigger = true;
        auto* shot = o.AddComponent<SimpleBullet>();
        shot->Speed = CharacterTuning::ShotSpeed;
        // Walls, blocks and enemies stop it; one-way ledges, items and coins do not.
        shot->CollisionMask = engine::LayerMask::Bit(layers::Platforms) | engine::LayerMask::Bit(layers::Enemies) |
                              engine::LayerMask::Bit(layers::MovingPlatforms);
        shot->Damage = CharacterTuning::ShotDamage;
        shot->TimeToLive = CharacterTuning::ShotTimeToLive;
        shot->DestroyedEffect = ShotBurstEffect();
    });
}

engine::Template HurtEffect() { return OneShotEffect("HurtEffect", "hurt", {0, 0.25f}, true, 12, true, 0.7f); }

}  // namespace game::content
