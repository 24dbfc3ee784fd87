#include "content/EnemyTemplates.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "common/AutoRotate.h"
#include "common/Layers.h"
#include "content/ContentArt.h"
#include "enemies/Beetle.h"
#include "enemies/EnemyBullet.h"
#include "enemies/EnemyEffects.h"
#include "enemies/GiveDamageToPlayer.h"
#include "enemies/Health.h"
#include "enemies/MagnetFly.h"
#include "enemies/SimpleJump.h"
#include "enemies/SimpleWalk.h"
#include "enemies/Snail.h"
#include "enemies/ThrowAttackAI.h"
#include "enemies/TrampOline.h"
#include "level/LevelFloor.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace game::content {

namespace {

using engine::AnimationClip;
using engine::AnimatorCondition;
using engine::AnimatorParameterType;
using engine::GameObject;
using engine::Vector2;

constexpr float kMoveFrameRate = 4;
// A third of the character's health: three hits cost a heart.
constexpr int kContactDamage = 34;
constexpr float kHopperGravity = -60;

// Copies land on the top-left corner of their map cell; an enemy's position is the middle of its
// body (its turns mirror it about that point, its rays start there), so it moves there first:
// standing on the cell's bottom edge, or floating in the cell's middle.
class SitInCell : public engine::Component {
public:
    engine::Vector3 offset;
    void Awake() override { transform().Translate(offset); }
};

using Part = std::function<void(GameObject&)>;

// --- Movement -------------------------------------------------------------------------------
Part Walker(float speed, bool waitsForPlayer = false) {
    return [=](GameObject& o) {
        auto* walk = o.AddComponent<SimpleWalk>();
        walk->Speed = speed;
        walk->GoesRightInitially = false;  // towards the player coming from the left
        walk->AvoidFalling = true;
        walk->waitingPlayer = waitsForPlayer;
    };
}

Part Hopper(float coolDown, float sight) {
    return [=](GameObject& o) {
        // Heavier than the player: each hop of (7.5, 15) is 3.75 cells long and under 2 high, so a
        // hopper pacing its ground does not leap into the next pit.
        if (auto* motor = o.GetComponent<engine::CharacterMotor>()) motor->DefaultParameters.Gravity = kHopperGravity;
        auto* jump = o.AddComponent<SimpleJump>();
        jump->coolDownToJump = coolDown;
        jump->raycastLenght = sight;
    };
}

Part Flyer(float speed, float reach, float holdDistance) {
    return [=](GameObject& o) {
        auto* fly = o.AddComponent<MagnetFly>();
        fly->MoveSpeed = fly->MaxSpeed = speed;
        fly->MinDist = reach;
        fly->checkDistance = holdDistance;
    };
}

// Throws `projectile` every `rate` seconds from a point in front of its face (at `mouth`).
Part Thrower(float rate, engine::Template projectile, Vector2 mouth) {
    return [=](GameObject& o) {
        GameObject* point = o.scene().CreateObject("SpawnPoint", &o);
        point->transform().SetLocalPosition({mouth.x, mouth.y, 0});
        auto* thrower = o.AddComponent<ThrowAttackAI>();
        thrower->FireRate = rate;
        thrower->Projectile = projectile;
        thrower->spawnPoint = point;
    };
}

Part Spins(float degreesPerSecond) {
    return [=](GameObject& o) { o.AddComponent<AutoRotate>()->RotationSpeed = {0, 0, degreesPerSecond}; };
}

// --- Contact, hit points, stomps ---------------------------------------------------------------
Part Hurts() {
    return [](GameObject& o) { o.AddComponent<GiveDamageToPlayer>()->DamageToGive = kContactDamage; };
}

Part HitPoints(int points, bool boss = false) {
    return [=](GameObject& o) {
        auto* health = o.AddComponent<Health>();
        health->InitialHealth = health->CurrentHealth = points;
        health->isBoss = boss;
    };
}

Part Stompable(int damagePerStomp = 1) {
    return [=](GameObject& o) { o.AddComponent<Beetle>()->DamagePerStomp = damagePerStomp; };
}

// A shell walker: Snail on its own SimpleWalk, its "Idle" look the shell clip.
Part Shell(float normalSpeed, float dashSpeed, int points) {
    return [=](GameObject& o) {
        Walker(normalSpeed)(o);
        auto* snail = o.AddComponent<Snail>();
        snail->normalSpeed = normalSpeed;
        snail->dashSpeed = dashSpeed;
        snail->InitialHealth = snail->CurrentHealth = points;
        snail->DamageToGive = kContactDamage;
    };
}

// --- Sounds ------------------------------------------------------------------------------------
// Clip names (assets/audio) of an enemy's own sounds; what is left out stays silent.
struct Voice {
    const char* hop = nullptr;
    const char* attack = nullptr;
    const char* hurt = nullptr;
    const char* defeat = nullptr;
    const char* hide = nullptr;
    const char* kick = nullptr;
    const char* bump = nullptr;
    const char* wake = nullptr;
};

Part Sounds(Voice v) {
    return [=](GameObject& o) {
        auto* effects = o.GetComponent<EnemyEffects>();
        auto set = [](engine::AudioClipRef& clip, const char* name) {
            if (name) clip = engine::AudioClip::Load(name);
        };
        set(effects->hop, v.hop);
        set(effects->attack, v.attack);
        set(effects->hurt, v.hurt);
        set(effects->defeat, v.defeat);
        set(effects->hide, v.hide);
        set(effects->kick, v.kick);
        set(effects->bump, v.bump);
        set(effects->wake, v.wake);
    };
}

constexpr const char* kSquish = "enemySquishSfx";
constexpr const char* kHurt = "enemyHurtSfx";
// A shell: pulls in, is kicked off, knocks at walls.
constexpr Voice kShellVoice{.hurt = kHurt, .defeat = kSquish, .hide = "shellHideSfx", .kick = "shellKickSfx",
                            .bump = "shellBumpSfx"};

// A flyer has no fallen look: knocked out, it vanishes in a puff.
engine::Template VanishEffect() { return OneShotEffect("VanishEffect", "poof", {0, 0}, true, 16, false, 0.3f); }

// --- Body and look ----------------------------------------------------------------------------
struct Body {
    Vector2 size;
    bool grounded;  // stands on the ground with a motor; otherwise floats without one
};
Body Ground(float w, float h) { return {{w, h}, true}; }
Body Floating(float w, float h) { return {{w, h}, false}; }

std::vector<engine::Sprite> Frames(const engine::SpriteSheet* sheet, const std::string& clip, const Body& body) {
    return body.grounded ? PlacedFrames(sheet, clip, {0, -body.size.y / 2}) : CentredFrames(sheet, clip, {0, 0});
}

// The animation: "move" always; "dead" on "Die" for grounded enemies (a flyer without it simply
// vanishes when knocked out, instead of hanging in the air); the hop, the throw and the shell
// when the enemy has them.
std::shared_ptr<engine::AnimatorController> EnemyAnimator(GameObject& o, const std::string& art, const Body& body,
                                                          const std::string& shellArt) {
    auto sheet = Sheet("enemies");
    auto c = std::make_shared<engine::AnimatorController>();
    auto move = Frames(sheet.get(), art + "_move", body);
    c->AddParameter("Speed", AnimatorParameterType::Float);
    c->AddState("move", AnimationClip::FromFrames(art + "_move", move, kMoveFrameRate));
    auto dead = Frames(sheet.get(), art + "_dead", body);
    if (body.grounded && !dead.empty()) {
        c->AddParameter("Die", AnimatorParameterType::Bool);
        c->AddState("dead", AnimationClip::FromFrames(art + "_dead", dead, 1, false));
        c->AddAnyStateTransition("dead", {AnimatorCondition::IsTrue("Die")});
    }
    if (o.GetComponent<SimpleJump>() && move.size() > 1) {
        c->AddParameter("Jump", AnimatorParameterType::Bool);
        c->AddState("jump", AnimationClip::FromFrames(art + "_jump", {move[1]}, 1, false));
        c->AddTransition("move", "jump", {AnimatorCondition::IsTrue("Jump")});
        c->AddTransition("jump", "move", {AnimatorCondition::IsFalse("Jump")});
    }
    if (o.GetComponent<ThrowAttackAI>()) {
        auto attack = Frames(sheet.get(), art + "_attack", body);
        if (attack.empty() && move.size() > 1) attack = {move[1]};
        c->AddParameter("Attack", AnimatorParameterType::Trigger);
        c->AddState("attack", AnimationClip::FromFrames(art + "_attack", attack, 4, false));
        c->AddAnyStateTransition("attack", {AnimatorCondition::Trigger("Attack")});
        c->AddTransition("attack", "move", {}, {.hasExitTime = true, .exitTime = 1});
    }
    if (!shellArt.empty()) {
        c->AddParameter("Idle", AnimatorParameterType::Bool);
        c->AddState("shell", AnimationClip::FromFrames(shellArt, Frames(sheet.get(), shellArt, body), 10));
        c->AddAnyStateTransition("shell", {AnimatorCondition::IsTrue("Idle")});
        c->AddTransition("shell", "move", {AnimatorCondition::IsFalse("Idle")});
    }
    if (auto* r = o.GetComponent<engine::SpriteRenderer>()) r->sprite = move.empty() ? engine::Sprite{} : move.front();
    return c;
}

engine::Template Enemy(const char* field, std::string art, Body body, std::initializer_list<Part> parts,
                       std::string shellArt = "") {
    std::vector<Part> list(parts);
    return engine::Template(field, [=](GameObject& o) {
        o.layer = game::layers::Enemies;
        float up = body.grounded ? -1 + body.size.y / 2 : -0.5f;
        o.AddComponent<SitInCell>()->offset = {0.5f, up, 0};
        auto* effects = o.AddComponent<EnemyEffects>();
        if (!body.grounded) {
            effects->vanish = engine::AudioClip::Load("enemyVanishSfx");
            effects->vanishEffect = VanishEffect();
        }
        if (body.grounded) {
            // Walkers, hoppers and shells turn at the level's enemy walls, which the player passes.
            auto* motor = o.AddComponent<engine::CharacterMotor>();
            motor->PlatformMask = motor->PlatformMask | engine::LayerMask::Bit(game::layers::EnemyWalls);
        }
        o.AddComponent<SwitchOffBelowLevel>();  // knocked out, or a shell dashed off a ledge
        o.AddComponent<engine::BoxCollider2D>(body.size)->isTrigger = true;
        o.AddComponent<engine::SpriteRenderer>()->sortingOrder = kEnemyOrder;
        for (const Part& part : list) part(o);
        // The edge probe starts at the object's middle less half its scale; raise it to just above
        // the feet of a body shorter or taller than one cell, so that it never starts inside the ground.
        if (auto* walk = o.GetComponent<SimpleWalk>()) walk->HoleDetectionOffset.y = 0.6f - body.size.y / 2;
        o.AddComponent<engine::Animator>(EnemyAnimator(o, art, body, shellArt));
    });
}

// A projectile flying straight left, `speed` units per frame; it hurts what it touches.
engine::Template Projectile(const char* name, const char* art, Vector2 size, float speed) {
    return engine::Template(name, [=](GameObject& o) {
        o.layer = game::layers::EnemyProjectiles;
        o.AddComponent<engine::BoxCollider2D>(size)->isTrigger = true;
        auto frames = CentredFrames(Sheet("enemies").get(), art, {0, 0});
        auto* r = o.AddComponent<engine::SpriteRenderer>();
        r->sortingOrder = kEnemyOrder + 1;
        if (!frames.empty()) r->sprite = frames.front();
        o.AddComponent<engine::Animator>(LoopController(art, frames, 12));
        auto* bullet = o.AddComponent<EnemyBullet>();
        bullet->_speed = speed;
        bullet->_direction = {-1, 0, 0};
        Hurts()(o);
    });
}

struct SkeletonTuning {
    float throwEvery;
    int hitPoints;
};
constexpr SkeletonTuning kSkeletons[4] = {{3.0f, 1}, {2.6f, 2}, {2.2f, 2}, {1.8f, 3}};

const char* SnailStateName(Snail::STATE state) {
    switch (state) {
        case Snail::WALKING: return "WALKING";
        case Snail::SLEEPING: return "SLEEPING";
        case Snail::DASHING: return "DASHING";
    }
    return "WALKING";
}

}  // namespace

engine::Template BoneTemplate() { return Projectile("bone", "bone", {0.4f, 0.4f}, 0.1f); }
engine::Template SpikeTemplate() { return Projectile("spike", "spike", {0.45f, 0.2f}, 0.12f); }

engine::Template SkeletonTemplate(int variant) {
    const SkeletonTuning& t = kSkeletons[variant - 1];
    std::string field = "skeletonPre" + std::to_string(variant);
    std::string art = "skeleton" + std::to_string(variant);
    return Enemy(field.c_str(), art, Ground(0.6f, 1.4f),
                 {Thrower(t.throwEvery, BoneTemplate(), {-0.4f, 0.3f}), Hurts(), HitPoints(t.hitPoints), Stompable(),
                  Sounds({.attack = "enemyThrowSfx", .hurt = kHurt, .defeat = "boneRattleSfx"})});
}

std::vector<LevelTemplate> EnemyTemplates() {
    return {
        {"worm", Enemy("beetlePre", "beetle", Ground(0.8f, 0.6f), {Walker(1.5f), Hurts(), HitPoints(1), Stompable(), Sounds({.defeat = kSquish})})},
        {"snail", Enemy("snailPre", "snail", Ground(0.8f, 0.7f), {Shell(1.5f, 9, 1), Sounds(kShellVoice)}, "snail_shell")},
        {"frog", Enemy("frogPre", "frog", Ground(0.8f, 0.6f),
                       {Hopper(1.6f, 6), Hurts(), HitPoints(1), Stompable(), Sounds({.hop = "enemyHopSfx", .defeat = kSquish})})},
        {"vbird", Enemy("vBird", "vbird", Floating(0.7f, 0.7f),
                        {Flyer(1.5f, 7, 1.5f), Hurts(), HitPoints(1), Stompable(), Sounds({.wake = "flyerFlapSfx"})})},
        // Spiked all over: landing on it hurts, only fire ends it.
        {"cactus", Enemy("cactusPre", "cactus", Ground(0.6f, 0.9f),
                         {Thrower(2.5f, SpikeTemplate(), {-0.4f, 0.1f}), Hurts(), HitPoints(2),
                          Sounds({.attack = "enemySpitSfx", .hurt = kHurt, .defeat = kSquish})})},
        {"crab", Enemy("crabPre", "crab", Ground(0.9f, 0.6f),
                       {Walker(2), Hurts(), HitPoints(2), Stompable(), Sounds({.hurt = kHurt, .defeat = kSquish})})},
        {"octopus", Enemy("octoPre", "octopus", Ground(0.8f, 0.8f),
                          {Hopper(2, 5), Hurts(), HitPoints(2), Stompable(),
                           Sounds({.hop = "enemyBlubSfx", .hurt = kHurt, .defeat = kSquish})})},
        {"bird", Enemy("birdPre", "bird", Floating(0.7f, 0.6f),
                       {Flyer(2.5f, 6, 1.5f), Hurts(), HitPoints(1), Stompable(), Sounds({.wake = "flyerFlapSfx"})})},
        // Hazards nothing defeats: a spinning spiked ball, a rolling saw, a floating flame.
        {"chain", Enemy("chainPre", "chain", Floating(0.7f, 0.7f), {Spins(120), Hurts()})},
        {"saw", Enemy("sawPre", "saw", Ground(0.8f, 0.8f), {Walker(2.5f), Spins(360), Hurts()})},
        {"fireball", Enemy("fireballPre", "fireball", Floating(0.6f, 0.6f),
                           {Flyer(1.2f, 5, 1), Hurts(), Sounds({.wake = "fireWhooshSfx"})})},
        {"spider", Enemy("spiderPre", "spider", Floating(0.7f, 0.6f),
                         {Flyer(1.5f, 4, 1), Hurts(), HitPoints(1), Stompable(), Sounds({.wake = "spiderHissSfx"})})},
        {"turtle", Enemy("turtlePre", "turtle", Ground(0.8f, 0.7f), {Shell(1, 10, 2), Sounds(kShellVoice)}, "turtle_shell")},
        {"ffish", Enemy("ffishPre", "ffish", Ground(0.8f, 0.6f),
                        {Hopper(1.2f, 6), Hurts(), HitPoints(1), Stompable(), Sounds({.hop = "enemyBlubSfx", .defeat = kSquish})})},
        // Spiked back: landing on it hurts.
        {"hedgehog", Enemy("hedgehogPre", "hedgehog", Ground(0.8f, 0.6f), {Walker(1.2f), Hurts(), HitPoints(1), Sounds({.defeat = kSquish})})},
        // Swims after the player in the water of the bonus area; stomping does not reach it there.
        {"sea_fish", Enemy("fishSeaPre", "sea_fish", Floating(0.7f, 0.5f), {Flyer(1.8f, 5, 1.2f), Hurts(), HitPoints(1), Sounds({.wake = "enemyBlubSfx"})})},
        // The castle's keeper: its end clears the level.
        {"boss", Enemy("bossPre", "boss", Ground(1.1f, 1.9f),
                       {Walker(1.5f, true), Thrower(1.6f, BoneTemplate(), {-0.7f, 0.6f}), Hurts(), HitPoints(5, true),
                        Stompable(),
                        Sounds({.attack = "enemyThrowSfx", .hurt = "bossHitSfx", .defeat = "bossDefeatSfx", .wake = "bossRoarSfx"})})},
    };
}

engine::Template TrampolineTemplate() {
    return engine::Template("trampOlinePre", [](GameObject& o) {
        // Solid, so the player cannot walk through it; the stomp rays catch a landing before it.
        o.layer = game::layers::Platforms;
        auto* box = o.AddComponent<engine::BoxCollider2D>(Vector2{1, 0.5f}, Vector2{0.5f, -0.75f});
        box->isTrigger = false;
        auto frames = PlacedFrames(Sheet("objects").get(), "trampoline", {0.5f, -1});
        auto* r = o.AddComponent<engine::SpriteRenderer>();
        r->sortingOrder = kEnemyOrder - 1;
        if (!frames.empty()) r->sprite = frames.front();
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("Bounce", AnimatorParameterType::Trigger);
        c->AddState("rest", AnimationClip::FromFrames("rest", {frames.empty() ? engine::Sprite{} : frames.front()}));
        c->AddState("bounce", AnimationClip::FromFrames("bounce", frames.size() > 1 ? std::vector{frames[1]} : frames, 6, false));
        c->AddAnyStateTransition("bounce", {AnimatorCondition::Trigger("Bounce")}, {.canTransitionToSelf = true});
        c->AddTransition("bounce", "rest", {}, {.hasExitTime = true, .exitTime = 1});
        o.AddComponent<engine::Animator>(c);
        o.AddComponent<TrampOline>()->JumpPlatformBoost = 8;
    });
}

void WriteEnemies(engine::JsonWriter& w, const engine::Scene& scene) {
    w.BeginArray();
    for (const auto& owned : scene.objects()) {
        const GameObject& o = *owned;
        if (o.isDestroyed() || o.GetComponent<EnemyBullet>()) continue;
        auto* health = o.GetComponent<Health>();
        auto* snail = o.GetComponent<Snail>();
        auto* contact = o.GetComponent<GiveDamageToPlayer>();
        if (!health && !snail && !contact) continue;
        bool alive = o.activeInHierarchy() && !(health && health->CurrentHealth <= 0) &&
                     !(snail && snail->knockedOut()) && !(contact && contact->knockedOut());
        engine::Vector3 p = o.transform().position();
        w.BeginObject().Field("kind", o.templateName).Field("x", p.x).Field("y", p.y);
        w.Key("health");
        if (health) w.Int(health->CurrentHealth);
        else if (snail) w.Int(snail->CurrentHealth);
        else w.Null();
        w.Field("alive", alive);
        if (snail) w.Field("state", SnailStateName(snail->currentState));
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace game::content
