/*
 * Builds animation state machines and plays them on sprite renderers. A controller holds
 * parameters, states and transitions, and stores the links between them as indices, so playback
 * does no name searches. An Animator refers to a const controller and keeps its own parameter
 * values, current state and time in that state. The system's EndOfFrame passes the frame's time to
 * Advance, which takes at most one transition and then writes the due frame to the SpriteRenderer.
 * States must be added before the transitions that name them, and the parameters must be complete
 * before SetController, which lays out the value slots.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

const char* ToString(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

AnimationClip AnimationClip::FromFrames(std::string name, std::vector<Sprite> frames, float frameRate, bool loop) {
    AnimationClip c;
    c.name = std::move(name);
    c.frames = std::move(frames);
    c.frameRate = frameRate;
    c.loop = loop;
    return c;
}

// ---- controller ----

AnimatorController& AnimatorController::AddParameter(const std::string& name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    return AddParameter(std::move(p));
}

// A known name is replaced in place, so its index, and the conditions that hold it, stay valid. A
// new name is appended and the conditions of all transitions are looked up again, which lets a
// transition be added before the parameters it tests.
AnimatorController& AnimatorController::AddParameter(AnimatorParameter parameter) {
    int i = FindParameter(parameter.name);
    if (i >= 0) {
        parameters_[i] = std::move(parameter);
    } else {
        parameters_.push_back(std::move(parameter));
        for (AnimatorTransition& t : transitions_) FindConditionParameters(t);  // a name may be known now
    }
    return *this;
}

void AnimatorController::FindConditionParameters(AnimatorTransition& t) const {
    for (AnimatorCondition& c : t.conditions) c.parameterIndex = FindParameter(c.parameter);
}

// Replacing a state of the same name keeps its index, so existing transitions still lead to it.
// The first state added becomes the default unless one is already set.
AnimatorController& AnimatorController::AddState(const std::string& name, AnimationClip clip, float speed) {
    int i = FindState(name);
    AnimatorState s{name, std::move(clip), speed};
    if (i >= 0) states_[i] = std::move(s);
    else states_.push_back(std::move(s));
    if (defaultState_.empty()) defaultState_ = name;
    return *this;
}

// Both names are turned into indices here, once. A transition naming a state that is added later
// is dropped with a warning, not kept for later; only condition parameters may be missing at this
// point.
AnimatorController& AnimatorController::AddTransition(const std::string& from, const std::string& to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      TransitionOptions options) {
    if (FindState(from) < 0 || FindState(to) < 0) {
        Log::Warning("animator transition " + from + " -> " + to + " names a state that does not exist; left out");
        return *this;
    }
    transitions_.push_back({from, to, std::move(conditions), options, FindState(from), FindState(to)});
    FindConditionParameters(transitions_.back());
    return *this;
}

AnimatorController& AnimatorController::AddAnyStateTransition(const std::string& to,
                                                              std::vector<AnimatorCondition> conditions,
                                                              TransitionOptions options) {
    if (FindState(to) < 0) {
        Log::Warning("animator transition to " + to + " names a state that does not exist; left out");
        return *this;
    }
    // The from index of -1 marks an any-state transition; Advance tells the two kinds apart by
    // that sign.
    transitions_.push_back({"", to, std::move(conditions), options, -1, FindState(to)});
    FindConditionParameters(transitions_.back());
    return *this;
}

// An unknown name only logs a warning; the earlier default stays.
AnimatorController& AnimatorController::SetDefaultState(const std::string& name) {
    if (FindState(name) < 0) Log::Warning("animator has no state \"" + name + "\" to start in");
    else defaultState_ = name;
    return *this;
}

int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- animator ----

namespace {
// The accessors return references, so with no controller they need an empty object that outlives
// the call.
const std::vector<AnimatorParameter>& NoParameters() {
    static const std::vector<AnimatorParameter> none;
    return none;
}
const std::string& NoState() {
    static const std::string none;
    return none;
}
}  // namespace

// awake_ must be set before ApplyFrame, which does nothing without it. A state entered by an
// earlier SetController or Play therefore gets its first picture here.
void Animator::Awake() {
    awake_ = true;
    scene().engine().GetSystem<AnimatorSystem>().Add(this);
    ApplyFrame();
}

// Starts over: old values are dropped and one slot per parameter is filled with the defaults, in
// the controller's order, so that slot i belongs to parameter i. With a null controller, or one
// whose default state is not found, state_ stays -1 and nothing plays.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    state_ = -1;
    stateTime_ = 0;
    if (!controller_) return;
    for (auto& p : controller_->parameters()) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    int start = controller_->FindState(controller_->defaultState());
    if (start >= 0) Enter(start);
}

const std::vector<AnimatorParameter>& Animator::parameters() const {
    return controller_ ? controller_->parameters() : NoParameters();
}

bool Animator::HasParameter(const std::string& name, AnimatorParameterType type) const {
    for (auto& p : parameters())
        if (p.type == type && p.name == name) return true;
    return false;
}

// Finds a parameter by name and type. A wrong type or unknown name is logged under the caller's op
// and gives null, which makes setters do nothing and getters return false or 0. The pointer leads
// into the controller's own vector, as Slot requires.
const AnimatorParameter* Animator::Lookup(const std::string& name, AnimatorParameterType type, const char* op) const {
    if (controller_) {
        int i = controller_->FindParameter(name);
        if (i >= 0 && controller_->parameters()[i].type == type) return &controller_->parameters()[i];
        if (i >= 0) {
            Log::Debug(std::string("animator: ") + op + " on \"" + name + "\", which is a " +
                       ToString(controller_->parameters()[i].type) + " parameter; ignored");
            return nullptr;
        }
    }
    Log::Debug(std::string("animator: ") + op + " on unknown parameter \"" + name + "\"; ignored");
    return nullptr;
}

// The slot index is the distance of p from the start of the controller's parameters: the third one
// gives 2. So p must be an element of that vector, never a copy.
Animator::Value& Animator::Slot(const AnimatorParameter& p) {
    return values_[static_cast<size_t>(&p - controller_->parameters().data())];
}
const Animator::Value& Animator::Slot(const AnimatorParameter& p) const {
    return values_[static_cast<size_t>(&p - controller_->parameters().data())];
}

void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = Lookup(name, AnimatorParameterType::Bool, "SetBool")) Slot(*p).b = value;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = Lookup(name, AnimatorParameterType::Float, "SetFloat")) Slot(*p).f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = Lookup(name, AnimatorParameterType::Int, "SetInteger")) Slot(*p).i = value;
}
// Triggers share the b field with bools. One stays set until a transition that tests it is taken,
// ResetTrigger is called or the controller is set again.
void Animator::SetTrigger(const std::string& name) {
    if (auto* p = Lookup(name, AnimatorParameterType::Trigger, "SetTrigger")) Slot(*p).b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = Lookup(name, AnimatorParameterType::Trigger, "ResetTrigger")) Slot(*p).b = false;
}
bool Animator::GetBool(const std::string& name) const {
    auto* p = Lookup(name, AnimatorParameterType::Bool, "GetBool");
    return p ? Slot(*p).b : false;
}
float Animator::GetFloat(const std::string& name) const {
    auto* p = Lookup(name, AnimatorParameterType::Float, "GetFloat");
    return p ? Slot(*p).f : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    auto* p = Lookup(name, AnimatorParameterType::Int, "GetInteger");
    return p ? Slot(*p).i : 0;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    auto* p = Lookup(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p ? Slot(*p).b : false;
}

// Enters the state at once, without testing conditions or spending triggers. Playing the current
// state restarts it.
void Animator::Play(const std::string& stateName) {
    int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        Log::Debug("animator: Play of unknown state \"" + stateName + "\"; ignored");
        return;
    }
    Enter(s);
}

const std::string& Animator::currentState() const {
    return (controller_ && state_ >= 0) ? controller_->states()[state_].name : NoState();
}

// Not wrapped for looping clips: 1.25 s into a 0.5 s clip gives 2.5. A clip without length counts
// as finished, so exit times up to 1 are met immediately.
float Animator::normalizedTime() const {
    if (!controller_ || state_ < 0) return 0;
    float len = controller_->states()[state_].clip.length();
    return len > 0 ? stateTime_ / len : 1.0f;
}

// All conditions must hold, so an empty list always does. A mode that does not suit the
// parameter's type fails the condition; IfNot, for one, never holds on a trigger.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        int i = c.parameterIndex;
        if (i < 0) return false;  // a condition on a missing parameter never holds
        const AnimatorParameter& p = controller_->parameters()[i];
        const Value& v = values_[i];
        float number = p.type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
        bool flag = v.b;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = (p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger) && flag; break;
            case ConditionMode::IfNot: ok = p.type == AnimatorParameterType::Bool && !flag; break;
            case ConditionMode::Greater:
                ok = (p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int) && number > c.threshold;
                break;
            case ConditionMode::Less:
                ok = (p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int) && number < c.threshold;
                break;
            // Integer tests round the threshold to the nearest whole number: 2.6 compares as 3.
            // Greater and Less use it unrounded.
            case ConditionMode::Equals: ok = p.type == AnimatorParameterType::Int && v.i == static_cast<int>(std::lround(c.threshold)); break;
            case ConditionMode::NotEqual: ok = p.type == AnimatorParameterType::Int && v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only the triggers tested by the transition being taken; others stay set for later
// transitions.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (auto& c : t.conditions) {
        int i = c.parameterIndex;
        if (i >= 0 && controller_->parameters()[i].type == AnimatorParameterType::Trigger) values_[i].b = false;
    }
}

void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    ApplyFrame();
}

void Animator::ApplyFrame() {
    if (!controller_ || state_ < 0 || !awake_) return;
    const AnimationClip& clip = controller_->states()[state_].clip;
    if (clip.frames.empty()) return;
    SpriteRenderer* sr = renderer_.get();
    // The renderer found is kept for later calls; while there is none, the search is repeated on
    // each call.
    if (!sr) renderer_ = sr = GetComponent<SpriteRenderer>();
    if (!sr) return;
    int n = static_cast<int>(clip.frames.size());
    // The small addend keeps float error from holding a frame too long: a product of 2.99999
    // counts as frame 3, not 2. A frame rate of zero or less stays on the first frame.
    int frame = clip.frameRate > 0 ? static_cast<int>(std::floor(stateTime_ * clip.frameRate + 1e-4f)) : 0;
    if (frame < 0) frame = 0;
    // With 4 frames, index 5 shows frame 1 in a looping clip and the last one, 3, otherwise.
    frame = clip.loop ? frame % n : (frame >= n ? n - 1 : frame);
    // Most frames show the picture they showed last time: no copy then.
    const Sprite& f = clip.frames[frame];
    // The comparison is with what the renderer shows now, so a sprite set by other code is
    // replaced at the next call.
    if (!(sr->sprite == f) || sr->sprite.pixelsPerUnit != f.pixelsPerUnit || sr->sprite.name != f.name) sr->sprite = f;
}

// Time moves first, then transitions are tested against the new time. The first match ends the
// call, so a chain of states takes one call per step, and time beyond the exit point is not
// carried over, as Enter starts from zero.
void Animator::Advance(float seconds) {
    if (!controller_ || state_ < 0) return;
    const AnimatorState& st = controller_->states()[state_];
    stateTime_ += seconds * speed * st.speed;
    // A negative speed runs the state backwards, but no further than its start.
    if (stateTime_ < 0) stateTime_ = 0;
    float nt = normalizedTime();
    // Any-state transitions first, then those of the current state, in the order given.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : controller_->transitions()) {
            bool anyState = t.fromState < 0;
            if (pass == 0 ? !anyState : anyState) continue;
            if (!anyState && t.fromState != state_) continue;
            // Without this, an any-state transition whose conditions keep holding would restart
            // its own target on every call.
            if (anyState && t.toState == state_ && !t.options.canTransitionToSelf) continue;
            // nt keeps growing across loops, so an exit time of 0.75 stays met after it is first
            // reached, not just in the last quarter of each loop.
            if (t.options.hasExitTime && nt < t.options.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            ConsumeTriggers(t);
            Enter(t.toState);
            return;
        }
    }
    ApplyFrame();
}

// Advances the listed animators and compacts the list in the same pass, keeping their order. keep
// never passes i, so no unread entry is overwritten. Disabled or inactive animators keep their
// place but do not advance.
void AnimatorSystem::EndOfFrame() {
    float dt = engine_.time().deltaTime();
    size_t keep = 0;
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (!a) continue;
        if (a->gameObject().asleep()) {
            // Sleeping animators leave the list; the cleared flag lets SleepChanged add them again
            // on waking.
            a->listed_ = false;
            continue;
        }
        animators_[keep++] = animators_[i];
        if (a->isActiveAndEnabled() && !a->gameObject().isDestroyed()) a->Advance(dt);
    }
    animators_.resize(keep);
}

// Falling asleep needs no work here, since EndOfFrame drops the entries. An object that sleeps and
// wakes between two passes is still listed, and the listed_ test prevents a second entry, which
// would advance it twice per frame. Animators not yet awake are left to add themselves in Awake.
void AnimatorSystem::SleepChanged(GameObject& root, bool asleep) {
    if (asleep) return;
    for (Animator* a : root.GetComponentsInChildren<Animator>(true))
        if (a->awake_ && !a->listed_) Add(a);
}

}  // namespace engine
