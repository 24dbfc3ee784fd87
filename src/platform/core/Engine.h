#pragma once
// The main loop: time, fixed steps, lifecycle dispatch, routines, scene loading and engine systems.
// One engine exists at a time; game code reaches it with Engine::Current().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

class RoutineScheduler;

// An engine service with hooks into the loop (physics, rendering bookkeeping, audio, ...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void AfterFixedUpdate() {}  // once per fixed step, after every component's FixedUpdate
    virtual void BeforeUpdate() {}      // once per frame, before Update
    virtual void EndOfFrame() {}        // once per frame, after removals
    virtual void BeforeSceneUnload() {}
    virtual void SleepChanged(GameObject& /*root*/, bool /*asleep*/) {}  // a root fell asleep or woke
};

struct EngineOptions {
    std::string assetsDir = CASTLE_ASSETS_DIR;
    uint64_t seed = 1;
    bool headless = true;
};

class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Resources& resources() { return resources_; }
    const EngineOptions& options() const { return options_; }
    RoutineScheduler& routines() { return *routines_; }

    // Systems are made on first use and live as long as the engine.
    template <class T> T& GetSystem();
    template <class T> T* FindSystem() const;

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) != 0; }
    // Replaces the current scene at the end of the frame. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    // Replaces the current scene right away (start-up, tests).
    bool LoadSceneNow(const std::string& name);

    // One frame of the given real length: fixed steps, Update, routines, LateUpdate, removals, loads.
    void Step(double frameSeconds);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    std::function<void(const std::string&)> openUrlHandler;
    void OpenURL(const std::string& url);

private:
    void RunPendingStarts();
    void EachSystem(void (EngineSystem::*hook)());
    // Whether a component takes part in this step's callbacks: started, awake, active and enabled.
    static bool Runs(const Component* c);
    void FixedStep();
    void BuildScene(const std::string& name);

    // Tells this engine from every other one (and from itself once it takes its systems down):
    // each kind of system remembers the engine it was last found for, as ray casts ask for the
    // physics on every call.
    static uint64_t NextSerial();
    uint64_t serial_ = NextSerial();
    EngineOptions options_;
    Time time_;
    Random random_;
    Resources resources_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<Scene> scene_;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    std::vector<std::pair<std::type_index, EngineSystem*>> systemOrder_;  // in order of creation
    std::map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
};

template <class T> T& Engine::GetSystem() {
    if (T* found = FindSystem<T>()) return *found;
    auto key = std::type_index(typeid(T));
    EngineSystem* made = systems_.emplace(key, std::make_unique<T>(*this)).first->second.get();
    systemOrder_.emplace_back(key, made);
    return static_cast<T&>(*made);
}

template <class T> T* Engine::FindSystem() const {
    static struct {
        uint64_t engine = 0;
        T* system = nullptr;
    } last;
    if (last.engine == serial_) return last.system;
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it == systems_.end()) return nullptr;
    last = {serial_, static_cast<T*>(it->second.get())};
    return last.system;
}

}  // namespace engine
