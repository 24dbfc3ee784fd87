#pragma once
// Keeps the running routines and resumes each one when its wait is over.
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

class Component;
class Time;

struct RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    bool stopped = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Time& time) : time_(time) {}
    ~RoutineScheduler();

    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineEntry* entry);        // the frame is freed after the current pass
    void StopAll(Component& owner);
    void ResumeFrame();                    // once per frame, after Update
    void ResumeFixed();                    // once per fixed step
    void Collect();                        // frees stopped and finished routines
    int count() const { return static_cast<int>(entries_.size()); }

private:
    bool Ready(Routine::promise_type& leaf, bool fixedPass);
    void ResumeReady(bool fixedPass);
    void Arm(Routine::Handle root);
    void Resume(RoutineEntry& e);
    static Routine::Handle Leaf(Routine::Handle root);
    void Detach(RoutineEntry& e);

    Time& time_;
    RoutineId nextId_ = 1;
    int depth_ = 0;  // > 0 while a routine body runs
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
};

}  // namespace engine
