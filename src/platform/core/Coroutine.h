/*
 * Makes the standard coroutine names available, from the library where it has them and otherwise
 * from small definitions over compiler builtins. A handle there is one non-owning frame pointer,
 * and its typed form also converts between a promise and its frame. The definitions sit in
 * namespace std because the compiler looks up the traits and handle there when it builds a
 * coroutine.
 */
#pragma once
// The one place that brings in the coroutine library types (`std::coroutine_handle`,
// `std::suspend_always`, `std::noop_coroutine`, ...). Include this instead of <coroutine>.
//
//   #include "platform/core/Coroutine.h"
//   std::coroutine_handle<> h = std::noop_coroutine();
//
// The web toolchain's C++ library has no <coroutine> header, though its compiler has the
// coroutine builtins; there the few types the routines need are defined here on those builtins.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>
#include <functional>
#include <type_traits>

namespace std {

// The compiler asks this for the promise of a coroutine returning Ret, so Ret needs a nested
// promise_type; the parameter types play no part.
template <class Ret, class... Args>
struct coroutine_traits {
    using promise_type = typename Ret::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    // Only for a pointer that came from address(); nothing checks it.
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame_ = address;
        return h;
    }
    void* address() const noexcept { return frame_; }
    // Tells only that a frame was set: a handle to a finished or destroyed coroutine is still
    // true.
    explicit operator bool() const noexcept { return frame_ != nullptr; }
    // Needs a live frame that is suspended; a null handle must not get here.
    bool done() const { return __builtin_coro_done(frame_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame_); }
    // Frees the frame but leaves frame_ as it was, so this handle and its copies dangle
    // afterwards.
    void destroy() const { __builtin_coro_destroy(frame_); }

protected:
    void* frame_ = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame_ = address;
        return h;
    }
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        // The last argument picks the direction: true goes from promise to frame, false from frame
        // to promise. The promise's alignment affects its distance from the frame start, so both
        // calls must pass the same one.
        h.frame_ = __builtin_coro_promise(std::addressof(promise), alignof(Promise), true);
        return h;
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
    }
};

inline bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept { return a.address() == b.address(); }
inline bool operator!=(coroutine_handle<> a, coroutine_handle<> b) noexcept { return !(a == b); }
inline bool operator<(coroutine_handle<> a, coroutine_handle<> b) noexcept {
    // less gives a total order even for unrelated pointers, which the built-in < does not promise.
    return less<void*>()(a.address(), b.address());
}

template <class Promise>
struct hash<coroutine_handle<Promise>> {
    size_t operator()(const coroutine_handle<Promise>& h) const noexcept { return hash<void*>()(h.address()); }
};

struct noop_coroutine_promise {};

// A coroutine that does nothing and is never done. These members hide those of the base rather
// than override them; through a plain coroutine_handle<> the calls go to the builtins, which
// accept the no-op frame as well.
template <>
struct coroutine_handle<noop_coroutine_promise> : coroutine_handle<void> {
    constexpr explicit operator bool() const noexcept { return true; }
    constexpr bool done() const noexcept { return false; }
    constexpr void operator()() const noexcept {}
    constexpr void resume() const noexcept {}
    constexpr void destroy() const noexcept {}

private:
    friend coroutine_handle noop_coroutine() noexcept;
    coroutine_handle() noexcept { frame_ = __builtin_coro_noop(); }
};

using noop_coroutine_handle = coroutine_handle<noop_coroutine_promise>;

inline noop_coroutine_handle noop_coroutine() noexcept { return noop_coroutine_handle(); }

// Being ready at once, it lets the coroutine run on without a pause.
struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    // Returning void leaves the coroutine suspended and gives control back to whoever started or
    // resumed it.
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif
