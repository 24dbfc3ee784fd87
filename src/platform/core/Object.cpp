/*
 * Gives each object a shared alive flag and counts those flags through their allocator.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<size_t> liveTokens{0};

// Counts the tokens' shared blocks as they are made and freed.
template <class T> struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    // allocate_shared rebinds the allocator to its own block type through this conversion.
    template <class U> CountingAllocator(const CountingAllocator<U>&) {}
    T* allocate(size_t n) {
        ++liveTokens;
        return std::allocator<T>().allocate(n);
    }
    // Runs once the last holder lets go, so a Ref can delay it past the object's end.
    void deallocate(T* p, size_t n) {
        --liveTokens;
        std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const CountingAllocator<U>&) const { return true; }
};

}  // namespace

Object::Object() : alive_(std::allocate_shared<bool>(CountingAllocator<bool>(), true)) {}

size_t Object::LiveTokens() { return liveTokens; }

}  // namespace engine
