#pragma once
// Sprite animation state machine. A controller (built once in code per character or enemy) lists
// parameters, states playing frame clips, and transitions with conditions; an Animator component
// runs it on its object's SpriteRenderer. Animators advance once per frame after LateUpdate,
// in game time (they stand still at time scale 0).
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddParameter("Speed", AnimatorParameterType::Float);
//   c->AddParameter("Jump", AnimatorParameterType::Trigger);
//   c->AddState("Idle", AnimationClip::FromFrames("idle", sheet->FramesWithPrefix("small_idle_"), 8));
//   c->AddState("Run", ...);
//   c->AddTransition("Idle", "Run", {AnimatorCondition::Greater("Speed", 0.1f)});
//   c->AddAnyStateTransition("Jump", {AnimatorCondition::Trigger("Jump")});
//   object->AddComponent<Animator>(c);
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* ToString(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimationClip {
    std::string name;
    std::vector<Sprite> frames;
    float frameRate = 12;  // frames per second
    bool loop = true;      // false: hold the last frame
    float length() const { return frameRate > 0 && !frames.empty() ? frames.size() / frameRate : 0; }
    static AnimationClip FromFrames(std::string name, std::vector<Sprite> frames, float frameRate = 12,
                                    bool loop = true);
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0;
    int parameterIndex = -1;  // in the controller's list, set by the controller (-1: it has none by that name)
    // A bool that is true / false, or a trigger that is set (If).
    static AnimatorCondition IsTrue(std::string p) { return {ConditionMode::If, std::move(p), 0}; }
    static AnimatorCondition IsFalse(std::string p) { return {ConditionMode::IfNot, std::move(p), 0}; }
    static AnimatorCondition Trigger(std::string p) { return {ConditionMode::If, std::move(p), 0}; }
    // Float or int comparisons.
    static AnimatorCondition Greater(std::string p, float v) { return {ConditionMode::Greater, std::move(p), v}; }
    static AnimatorCondition Less(std::string p, float v) { return {ConditionMode::Less, std::move(p), v}; }
    static AnimatorCondition Equals(std::string p, int v) { return {ConditionMode::Equals, std::move(p), float(v)}; }
    static AnimatorCondition NotEqual(std::string p, int v) { return {ConditionMode::NotEqual, std::move(p), float(v)}; }
};

struct TransitionOptions {
    bool hasExitTime = false;
    float exitTime = 1;              // normalized time of the source state (1 = one clip length)
    bool canTransitionToSelf = false;  // any-state transitions only: may restart the current state
};

struct AnimatorTransition {
    std::string from;  // empty for an any-state transition
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    TransitionOptions options;
    int fromState = -1, toState = -1;  // the states' places, set by the controller (-1: any state)
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
};

class AnimatorController {
public:
    // Adding a parameter or state that exists replaces it. The first state added is the default.
    AnimatorController& AddParameter(const std::string& name, AnimatorParameterType type);
    AnimatorController& AddParameter(AnimatorParameter parameter);
    AnimatorController& AddState(const std::string& name, AnimationClip clip, float speed = 1);
    // Transitions are tried in the order they were added, any-state ones first. Unknown state
    // names are reported once (warning) and the transition is left out.
    AnimatorController& AddTransition(const std::string& from, const std::string& to,
                                      std::vector<AnimatorCondition> conditions, TransitionOptions options = {});
    AnimatorController& AddAnyStateTransition(const std::string& to, std::vector<AnimatorCondition> conditions,
                                              TransitionOptions options = {});
    AnimatorController& SetDefaultState(const std::string& name);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::string& defaultState() const { return defaultState_; }
    int FindState(const std::string& name) const;  // -1 when absent
    int FindParameter(const std::string& name) const;

private:
    void FindConditionParameters(AnimatorTransition& t) const;

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::string defaultState_;
};

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

    // Resets the parameters to their defaults and enters the default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // The parameter list in declaration order (name and kind), as the guarded setters walk it.
    const std::vector<AnimatorParameter>& parameters() const;
    bool HasParameter(const std::string& name, AnimatorParameterType type) const;

    // Setting an unknown name or a parameter of another kind does nothing (debug log line).
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;   // false / 0 when unknown
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;

    // Jumps to a state now (time 0). Unknown names are logged and ignored.
    void Play(const std::string& stateName);
    const std::string& currentState() const;
    bool IsInState(const std::string& name) const { return currentState() == name; }
    float stateTime() const { return stateTime_; }  // seconds in the current state
    float normalizedTime() const;                   // clip lengths played in the current state
    float speed = 1;

    // One step: time, then at most one transition, then the sprite frame. The animator system
    // calls this every frame; tests may call it directly.
    void Advance(float seconds);

    void Awake() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    const AnimatorParameter* Lookup(const std::string& name, AnimatorParameterType type, const char* op) const;
    // The value of a parameter of the controller (one Lookup found).
    Value& Slot(const AnimatorParameter& p);
    const Value& Slot(const AnimatorParameter& p) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void Enter(int state);
    void ApplyFrame();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    int state_ = -1;
    float stateTime_ = 0;
    bool awake_ = false;  // attached and woken: frames go to the sprite renderer
    bool listed_ = false;  // in the system's list (left out while its object sleeps)
    Ref<SpriteRenderer> renderer_;  // where the frames go, found on first use
    friend class AnimatorSystem;
};

// Advances every live animator once per frame, after LateUpdate.
class AnimatorSystem : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
    void Add(Animator* a) {
        a->listed_ = true;
        animators_.emplace_back(a);
    }
    void EndOfFrame() override;
    // Those of a sleeping object leave the list at the end of a frame and come back as it wakes.
    void SleepChanged(GameObject& root, bool asleep) override;

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
