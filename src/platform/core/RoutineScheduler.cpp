/*
 * Starts coroutines for components, resumes each when its wait is over and frees them later. Start
 * takes ownership of the coroutine and runs it to its first wait; after that ResumeFrame and
 * ResumeFixed test the innermost waiting routine of each entry and resume it if ready. Stopping
 * only sets a flag and unlinks the owner, and Collect destroys the frames once no routine body is
 * running.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

// The coroutine then goes on to its final suspend, so after an exception in a child routine the
// parent continues as if the child had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->root) e->root.destroy();
}

Routine::Handle RoutineScheduler::Leaf(Routine::Handle root) {
    Routine::Handle h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
}

// Turns a requested duration into a clock value. A wait of 0.2 s armed at game time 1.0 in frame
// 60 ends in the first later frame whose time is at least 1.2.
void RoutineScheduler::Arm(Routine::Handle root) {
    if (root.done()) return;
    auto& p = Leaf(root).promise();
    if (p.armed) return;
    p.armed = true;
    if (p.wait == WaitKind::GameSeconds) p.deadline = time_.time() + p.seconds;
    if (p.wait == WaitKind::RealSeconds) p.deadline = time_.unscaledTime() + p.seconds;
    p.frame = time_.frameCount();
}

bool RoutineScheduler::Ready(Routine::promise_type& p, bool fixedPass) {
    switch (p.wait) {
        case WaitKind::FixedStep: return fixedPass;
        case WaitKind::None: return !fixedPass;
        case WaitKind::NextFrame: return !fixedPass && time_.frameCount() > p.frame;
        case WaitKind::GameSeconds:
            // a zero wait still lasts until the next frame
            return !fixedPass && time_.frameCount() > p.frame && time_.time() >= p.deadline;
        case WaitKind::RealSeconds:
            return !fixedPass && time_.frameCount() > p.frame && time_.unscaledTime() >= p.deadline;
        case WaitKind::Condition: return !fixedPass && (!p.condition || p.condition());
        case WaitKind::Child: return false;
    }
    return false;
}

// Arm looks the leaf up again because a finished child hands control to its parent inside the same
// resume, so another routine may now be the one waiting.
void RoutineScheduler::Resume(RoutineEntry& e) {
    ++depth_;
    Leaf(e.root).resume();
    --depth_;
    if (!e.root.done()) Arm(e.root);
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->root = h;
    RoutineEntry* raw = entry.get();
    entries_.push_back(std::move(entry));
    owner.routines_.push_back(raw);
    Resume(*raw);
    if (raw->root.done()) Stop(raw);
    return raw->id;
}

void RoutineScheduler::Detach(RoutineEntry& e) {
    if (!e.owner) return;
    auto& list = e.owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), &e), list.end());
    e.owner = nullptr;
}

void RoutineScheduler::Stop(RoutineEntry* entry) {
    if (!entry || entry->stopped) return;
    entry->stopped = true;
    Detach(*entry);
}

void RoutineScheduler::StopAll(Component& owner) {
    // A copy, because Stop erases each entry from the owner's own list.
    auto list = owner.routines_;
    for (RoutineEntry* e : list) Stop(e);
}

void RoutineScheduler::ResumeReady(bool fixedPass) {
    size_t n = entries_.size();  // routines started during this pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        // Entries are held by pointer, so this reference survives a routine that starts another
        // and makes the vector grow.
        RoutineEntry& e = *entries_[i];
        if (e.stopped || e.root.done()) continue;
        if (e.owner && e.owner->gameObject().asleep()) continue;  // waits until its object wakes
        if (!Ready(Leaf(e.root).promise(), fixedPass)) continue;
        Resume(e);
        if (e.root.done()) Stop(&e);
    }
}

void RoutineScheduler::ResumeFrame() {
    ResumeReady(false);
    Collect();
}

void RoutineScheduler::ResumeFixed() { ResumeReady(true); }

void RoutineScheduler::Collect() {
    if (depth_ > 0) return;  // never free a frame that may be running
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<RoutineEntry>& e) {
        if (!e->stopped) return false;
        // Destroying the root also destroys a child it waits for, since the child's handle lives
        // in the parent's frame.
        if (e->root) e->root.destroy();
        return true;
    });
    entries_.erase(it, entries_.end());
}

}  // namespace engine
