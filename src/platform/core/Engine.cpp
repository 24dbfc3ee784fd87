#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {

namespace {
Engine* current = nullptr;
constexpr double kMaxFrameSeconds = 0.25;  // a longer stall is treated as this long
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      resources_(options_.assetsDir),
      routines_(std::make_unique<RoutineScheduler>(time_)),
      scene_(std::make_unique<Scene>(*this)) {
    current = this;
    EngineLocalBase::ResetAll();  // nothing of an earlier engine's run carries over
}

uint64_t Engine::NextSerial() {
    static uint64_t next = 1;
    return next++;
}

Engine::~Engine() {
    scene_.reset();     // components first: they may still talk to systems
    routines_.reset();
    while (!systemOrder_.empty()) {  // systems in reverse order of creation
        serial_ = NextSerial();  // none is found any more where it was
        systems_.erase(systemOrder_.back().first);
        systemOrder_.pop_back();
    }
    if (current == this) current = nullptr;
}

Engine& Engine::Current() { return *current; }
bool Engine::HasCurrent() { return current != nullptr; }

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("no scene named \"" + name + "\"");
        return;
    }
    pendingScene_ = name;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("no scene named \"" + name + "\"");
        return false;
    }
    BuildScene(name);
    return true;
}

void Engine::BuildScene(const std::string& name) {
    EachSystem(&EngineSystem::BeforeSceneUnload);
    scene_->Unload();
    scene_->name_ = name;
    scene_->building_ = true;
    size_t firstNew = scene_->objects_.size();
    sceneBuilders_[name](*scene_);
    scene_->building_ = false;
    // Creation steps of the scene's own objects in scene order, then their first enables;
    // copies made during a creation step wake at once.
    std::vector<Ref<GameObject>> built;
    for (size_t i = firstNew; i < scene_->objects_.size(); ++i)
        if (!scene_->objects_[i]->parent()) built.emplace_back(scene_->objects_[i].get());
    scene_->Activate(built);
}

void Engine::RunPendingStarts() {
    // Start may add components; take the list as it is now and run the rest next time.
    while (!scene_->pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(scene_->pendingStart_);
        for (Component* c : batch) {
            if (c->started_ || c->destroyed_) continue;
            if (!c->isActiveAndEnabled()) continue;  // starts when it is next enabled
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::FixedStep() {
    time_.inFixedStep_ = true;
    RunPendingStarts();
    // The poses before and after the step, for drawing in between (a sleeping object stays put).
    auto& objects = scene_->awakeObjects_;
    size_t before = objects.size();
    for (GameObject* o : objects) o->transform().stepStart_ = o->transform().localPosition_;
    auto& comps = scene_->awake_;
    size_t n = comps.size();
    // Two passes: the components asked to go first (carriers of riders), then the rest.
    for (bool first : {true, false})
        for (size_t i = 0; i < n; ++i) {
            Component* c = comps[i];
            if (Runs(c) && c->fixedStepFirst_ == first)
                c->FixedUpdate();
        }
    EachSystem(&EngineSystem::AfterFixedUpdate);
    routines_->ResumeFixed();
    for (size_t i = 0; i < objects.size(); ++i) {
        Transform& t = objects[i]->transform();
        t.stepEnd_ = t.localPosition_;
        if (i >= before) t.stepStart_ = t.localPosition_;  // made during the step: no way here to blend
    }
    time_.inFixedStep_ = false;
}

bool Engine::Runs(const Component* c) {
    return c && c->started_ && !c->gameObject().asleep_ && c->isActiveAndEnabled();
}

// By index: a system may make another one while it runs.
void Engine::EachSystem(void (EngineSystem::*hook)()) {
    for (size_t i = 0; i < systemOrder_.size(); ++i) (systemOrder_[i].second->*hook)();
}

void Engine::Step(double frameSeconds) {
    double real = std::clamp(frameSeconds, 0.0, kMaxFrameSeconds);
    time_.frameCount_++;
    time_.unscaledDeltaTime_ = static_cast<float>(real);
    time_.unscaledTime_ += real;
    time_.deltaTime_ = static_cast<float>(real * time_.timeScale_);
    time_.time_ += time_.deltaTime_;

    RunPendingStarts();
    for (GameObject* root : scene_->UpdateSleep())
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i].second->SleepChanged(*root, root->asleep());

    // Fixed steps as often as game time requires, never more than the cap.
    time_.fixedAccumulator_ += time_.deltaTime_;
    int steps = 0;
    while (time_.fixedAccumulator_ >= time_.fixedDeltaTime_ - 1e-9) {
        if (steps >= time_.maxFixedStepsPerFrame_) {
            time_.fixedAccumulator_ = 0;  // drop the backlog instead of spiralling
            break;
        }
        time_.fixedAccumulator_ -= time_.fixedDeltaTime_;
        time_.fixedTime_ += time_.fixedDeltaTime_;
        FixedStep();
        ++steps;
    }
    time_.fixedStepsLastFrame_ = steps;

    RunPendingStarts();
    EachSystem(&EngineSystem::BeforeUpdate);
    auto& comps = scene_->awake_;
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (Runs(c)) c->Update();
    }
    routines_->ResumeFrame();
    n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (Runs(c)) c->LateUpdate();
    }

    scene_->RemovePending();
    routines_->Collect();
    EachSystem(&EngineSystem::EndOfFrame);

    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        BuildScene(name);
    }
}

void Engine::OpenURL(const std::string& url) {
    if (openUrlHandler) {
        openUrlHandler(url);
        return;
    }
    Log::Info("open address: " + url);
}

}  // namespace engine
