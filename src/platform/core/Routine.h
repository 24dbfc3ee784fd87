#pragma once
// Routines: C++20 coroutines that a component starts and the engine resumes later.
//
//   engine::Routine Blink() {
//       for (int i = 0; i < 3; ++i) { Toggle(); co_await engine::WaitForSeconds{0.2f}; }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. It can wait for the next frame, for a number of
// seconds of game time (frozen while the time scale is 0), of real time, for the next fixed step,
// until a condition holds, or for another routine to finish. It stops silently when its
// component's object is removed or deactivated.
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, FixedStep, Condition, Child };

struct NextFrame {};
struct WaitForSeconds { float seconds = 0; };
struct WaitForSecondsRealtime { float seconds = 0; };
struct WaitForFixedUpdate {};
struct WaitUntil { std::function<bool()> condition; };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        bool armed = false;     // the wait's deadline has been computed
        double seconds = 0;     // requested duration
        double deadline = 0;    // clock value at which the wait ends
        uint64_t frame = 0;     // frame in which a NextFrame wait was armed
        std::function<bool()> condition;
        Handle parent;          // routine waiting for this one
        Handle child;           // routine this one waits for

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                Handle parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    parent.promise().wait = WaitKind::None;
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct SimpleAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept {}
            void await_resume() noexcept {}
        };
        SimpleAwaiter Suspend(WaitKind kind, double secs = 0) {
            wait = kind;
            seconds = secs;
            armed = false;
            return {};
        }
        SimpleAwaiter await_transform(NextFrame) { return Suspend(WaitKind::NextFrame); }
        SimpleAwaiter await_transform(WaitForSeconds w) { return Suspend(WaitKind::GameSeconds, w.seconds); }
        SimpleAwaiter await_transform(WaitForSecondsRealtime w) { return Suspend(WaitKind::RealSeconds, w.seconds); }
        SimpleAwaiter await_transform(WaitForFixedUpdate) { return Suspend(WaitKind::FixedStep); }
        SimpleAwaiter await_transform(WaitUntil w) {
            condition = std::move(w.condition);
            return Suspend(WaitKind::Condition);
        }

        // co_await OtherRoutine(): runs the other routine inside this one and continues when it ends.
        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct Routine::promise_type::ChildAwaiter {
    Routine routine;
    bool await_ready() noexcept { return !routine.handle_ || routine.handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
        Handle c = routine.handle_;
        c.promise().parent = h;
        h.promise().child = c;
        h.promise().wait = WaitKind::Child;
        return c;
    }
    void await_resume() noexcept {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine r) {
    return ChildAwaiter{std::move(r)};
}

using RoutineId = uint64_t;

}  // namespace engine
