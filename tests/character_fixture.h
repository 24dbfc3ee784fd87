#pragma once
// A small world for the player character: boxes on platform layers and one character object
// with a motor, its box, a head probe, an animator and the behaviour, driven frame by frame.
// FrameWorld alone is the engine and the frame stepping, for suites that build their own character;
// the play scene fixtures (play_fixture.h, game_fixture.h) stand on it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/motor/CharacterMotor.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "player/CharacterBehavior.h"

namespace character_test {

using namespace engine;
namespace layers = game::layers;
using game::CharacterBehavior;
using game::CharacterBehaviorParameters;

constexpr double kFrame = 1.0 / 60;
constexpr float kBodyWidth = 0.8f, kBodyHeight = 0.9f;
constexpr float kHalfHeight = kBodyHeight / 2;

class FrameWorld : public ::testing::Test {
protected:
    Engine engine;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Steps until the condition holds (at most maxFrames); returns whether it did.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            engine.Step(kFrame);
        }
        return condition();
    }
};

class CharacterWorld : public FrameWorld {
protected:
    GameObject* character = nullptr;
    CharacterBehavior* behavior = nullptr;
    CharacterMotor* motor = nullptr;
    BoxCollider2D* body = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> controller;

    // Animator parameters of the character; tests may replace the list before Spawn().
    std::function<void(AnimatorController&)> parameters = [](AnimatorController& c) {
        c.AddParameter("Grounded", AnimatorParameterType::Bool);
        c.AddParameter("Speed", AnimatorParameterType::Float);
        c.AddParameter("Jumping", AnimatorParameterType::Bool);
        c.AddParameter("Crouching", AnimatorParameterType::Bool);
        c.AddParameter("FiringDirection", AnimatorParameterType::Int);
        c.AddParameter("Die", AnimatorParameterType::Bool);
    };
    // Changes to the character's records before it wakes (template data).
    std::function<void(CharacterBehavior&, CharacterMotor&)> tune;

    // A solid box given by its lower-left corner and size.
    GameObject* Box(const std::string& name, float x, float y, float w, float h, int layer = layers::Platforms) {
        GameObject* o = engine.scene().CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition({x + w / 2, y + h / 2, 0});
        o->AddComponent<BoxCollider2D>(Vector2{w, h});
        return o;
    }
    // The usual ground: a long floor whose top is y = 0.
    GameObject* Floor(float left = -20, float right = 20) { return Box("floor", left, -1, right - left, 1); }

    // The character with its feet at (x, feetY).
    void Spawn(float x, float feetY) {
        controller = std::make_shared<AnimatorController>();
        parameters(*controller);
        Template t{"Player", [this](GameObject& o) {
                       o.tag = "Player";
                       o.layer = layers::Player;
                       o.AddComponent<CharacterMotor>();
                       o.AddComponent<BoxCollider2D>(Vector2{kBodyWidth, kBodyHeight});
                       GameObject* head = o.scene().CreateObject("Head", &o);
                       head->layer = layers::Player;
                       head->transform().SetLocalPosition({0, 0.35f, 0});
                       auto* headBox = head->AddComponent<BoxCollider2D>(Vector2{0.6f, 0.2f});
                       headBox->isTrigger = true;
                       o.AddComponent<Animator>(controller);
                       auto* b = o.AddComponent<CharacterBehavior>();
                       b->HeadCollider = headBox;
                       b->DefaultBehaviorParameters.WallJumpForce = {6, 2};
                       if (tune) tune(*b, *o.GetComponent<CharacterMotor>());
                   }};
        character = engine.scene().Instantiate(t, {x, feetY + kHalfHeight + 0.01f, 0});
        behavior = character->GetComponent<CharacterBehavior>();
        motor = character->GetComponent<CharacterMotor>();
        body = character->GetComponent<BoxCollider2D>();
        animator = character->GetComponent<Animator>();
    }

    // Lets the character fall onto whatever is below and come to rest.
    void Settle() {
        Frames(10);  // the motor's flags are those of its last step, which may be a while ago
        ASSERT_TRUE(FramesUntil([&] { return motor->State().IsGrounded; })) << "never landed";
        Frames(3);
    }

    float X() const { return character->transform().position().x; }
    float Y() const { return character->transform().position().y; }
    float FeetY() const { return Y() - kHalfHeight; }
    CharacterBehaviorParameters& P() { return behavior->BehaviorParameters(); }
    game::CharacterBehaviorState& S() { return behavior->BehaviorState; }
};

}  // namespace character_test
