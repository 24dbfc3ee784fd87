#include "content/BlockTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "blocks/Block.h"
#include "blocks/Collectibles.h"
#include "blocks/StandBlock.h"
#include "common/Layers.h"
#include "common/ParticleLIfe.h"
#include "content/ContentArt.h"
#include "enemies/SimpleWalk.h"
#include "level/LevelFloor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace game::content {

namespace {

using engine::Vector2;

// Released items come out from behind their block.
constexpr int kItemOrder = kObjectOrder - 1;

// The solid part of a block: a child on "Platforms", so that the block's own triggers (on the
// default layer) are not ground for the motors.
void SolidCell(engine::GameObject& o) {
    engine::GameObject* solid = o.scene().CreateObject("Solid", &o);
    solid->layer = layers::Platforms;
    CellBox(*solid, {1, 1}, false);
}

// A trigger box centred at `centre` (relative to the object's corner).
void Trigger(engine::GameObject& o, Vector2 size, Vector2 centre) {
    o.AddComponent<engine::BoxCollider2D>(size, centre)->isTrigger = true;
}

std::array<engine::Sprite, 3> Frames3(const std::string& prefix, const std::string& suffix) {
    std::array<engine::Sprite, 3> out;
    if (auto sheet = Sheet("objects"))
        for (int i = 0; i < 3; ++i) out[i] = Placed(sheet->Get(prefix + std::to_string(i) + suffix), kCellBottom);
    return out;
}

// Pieces of a shattered block thrown up and out of its cell; the effect stands 2.5 cells above
// the block's corner.
engine::Template BreakEffect(int type) {
    return engine::Template("blockBreak" + std::to_string(type), [type](engine::GameObject& o) {
        auto sheet = Sheet("objects");
        if (sheet)
            for (const engine::Sprite& piece : sheet->FramesWithPrefix("debris" + std::to_string(type) + "_")) {
                engine::GameObject* burst = o.scene().CreateObject("Pieces", &o);
                burst->transform().SetLocalPosition({0.5f, -3, 0});
                auto* particles = burst->AddComponent<engine::ParticleSystem>();
                particles->sprite = Centred(piece, {0, 0});
                particles->sortingOrder = kObjectOrder + 1;
                particles->burst = engine::ParticleBurst{.count = 2, .speedMin = 6, .speedMax = 10, .direction = 90,
                                                         .spread = 120, .gravity = -40, .lifetimeMin = 0.6f,
                                                         .lifetimeMax = 0.9f, .angularSpeed = 540, .fade = false};
            }
        o.AddComponent<ParticleLIfe>()->timeLife = 1;
    });
}

// An item in its cell: its touch trigger first (the collider a releasing block switches off).
template <class Item> engine::Template ItemTemplate(const char* name, const char* clip) {
    return engine::Template(name, [clip](engine::GameObject& o) {
        Trigger(o, {0.8f, 0.8f}, kCellCentre);
        o.AddComponent<Item>();
        Animated(o, "objects", clip, 6, false, kCellBottom, kItemOrder);
    });
}

// The coin a block throws up: only shown (the block counts it), gone once it has fallen back.
engine::Template PoppingCoin() {
    return engine::Template("coinPopPre", [](engine::GameObject& o) {
        Trigger(o, {0.6f, 0.6f}, kCellCentre);
        Animated(o, "objects", "coin", 16, true, kCellCentre, kItemOrder);
        o.AddComponent<ParticleLIfe>()->timeLife = 0.55f;
    });
}

engine::Template WalkingMushroom() {
    return engine::Template("mushroomPre", [](engine::GameObject& o) {
        Trigger(o, {0.8f, 0.8f}, kCellCentre);
        o.AddComponent<engine::BoxCollider2D>(Vector2{0.8f, 0.9f}, Vector2{0.5f, -0.55f});
        auto* motor = o.AddComponent<engine::CharacterMotor>();
        motor->PlatformMask = engine::LayerMask::Bit(layers::Platforms) | engine::LayerMask::Bit(layers::OneWayPlatforms) |
                              engine::LayerMask::Bit(layers::MovingOneWayPlatforms) |
                              engine::LayerMask::Bit(layers::MovingPlatforms);
        motor->OneWayPlatformMask = engine::LayerMask::Bit(layers::OneWayPlatforms);
        motor->MovingOneWayPlatformMask = engine::LayerMask::Bit(layers::MovingOneWayPlatforms);
        motor->DefaultParameters.Gravity = -35;
        // The picture turns on its own child at the cell's centre line.
        engine::GameObject* look = o.scene().CreateObject("Look", &o);
        look->transform().SetLocalPosition({0.5f, 0, 0});
        Animated(*look, "objects", "mushroom", 6, false, {0, -1}, kItemOrder);
        o.AddComponent<Mushroom>();
        auto* walk = o.AddComponent<SimpleWalk>();
        walk->Speed = BlockTuning::MushroomSpeed;
        walk->GoesRightInitially = true;
        walk->AvoidFalling = false;
        walk->HoleDetectionRaycastLength = 1;
        walk->look = look;
        o.AddComponent<SwitchOffBelowLevel>();  // off a ledge into a pit
    });
}

}  // namespace

engine::Template BlockTemplate(const char* name) {
    return engine::Template(name, [](engine::GameObject& o) {
        // Hits arrive through a small trigger under the middle of the block: the hitter's centre
        // must be below the block, so a jump under the seam of two blocks bumps only one. It lies
        // in the block's bottom edge, so only a head that touches the block (and stops) reaches
        // it; the head has dropped out of it again before the bumped block comes back down. The
        // head of a small character standing in the cell under the block is near enough to touch
        // it as well: the block does not count a body resting on the ground.
        Trigger(o, {0.25f, 0.1f}, {0.5f, -0.97f});
        SolidCell(o);
        auto* block = o.AddComponent<Block>();
        block->NumberOfAllowedHits = BlockTuning::NumberOfAllowedHits;
        block->blockSprite = Frames3("block", "_0");
        block->blockSpriteOff = Frames3("block", "_spent_0");
        block->itemGenerate = {PoppingCoin(), ItemTemplate<Star>("starPre", "star"), WalkingMushroom(),
                               ItemTemplate<Flower>("flowerPre", "flower")};
        block->effectGenerateArr = {BreakEffect(0), BreakEffect(1), BreakEffect(2)};
        // The bonus look: a shimmer, and the spent block on "Off". Breakable blocks switch it off.
        auto sheet = Sheet("objects");
        auto shimmer = PlacedFrames(sheet.get(), "bonus", kCellBottom);
        Look(o, shimmer.empty() ? engine::Sprite{} : shimmer.front());
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("Off", engine::AnimatorParameterType::Bool);
        c->AddState("normal", engine::AnimationClip::FromFrames("bonus", shimmer, 6));
        c->AddState("spent", engine::AnimationClip::FromFrames("bonus_spent",
                                                                 PlacedFrames(sheet.get(), "bonus_spent", kCellBottom), 1));
        c->AddTransition("normal", "spent", {engine::AnimatorCondition::IsTrue("Off")});
        c->AddTransition("spent", "normal", {engine::AnimatorCondition::IsFalse("Off")});
        o.AddComponent<engine::Animator>(c);
    });
}

engine::Template StandBlockTemplate() {
    return engine::Template("standDestroyPre", [](engine::GameObject& o) {
        Trigger(o, {0.9f, 0.2f}, {0.5f, 0});  // the block's top: whoever stands on it is in it
        SolidCell(o);
        auto* stand = o.AddComponent<StandBlock>();
        auto sheet = Sheet("objects");
        auto frames = PlacedFrames(sheet.get(), "stand", kCellBottom);
        for (size_t i = 0; i < frames.size() && i < stand->frame.size(); ++i) stand->frame[i] = frames[i];
        stand->_timeToBreak = BlockTuning::StandBlockTimeToBreak;
        Look(o, stand->frame[0]);
    });
}

engine::Template CoinTemplate() {
    return engine::Template("coinPre", [](engine::GameObject& o) {
        Trigger(o, {0.6f, 0.6f}, kCellCentre);
        o.AddComponent<Coin>();
        Animated(o, "objects", "coin", 10, true, kCellCentre);
    });
}

}  // namespace game::content
