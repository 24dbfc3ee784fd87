#pragma once
// Base of everything that lives in a scene, and a weak reference that notices removal.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }

    const std::shared_ptr<bool>& AliveToken() const { return alive_; }
    // Alive tokens in existence: one per live object, plus one per freed object that a Ref still
    // names. A count that keeps rising over level loads is a list of Refs that nothing prunes.
    static size_t LiveTokens();

private:
    std::shared_ptr<bool> alive_;
};

// Holds a pointer that turns null once the object behind it has been freed.
// Game code keeps these across frames instead of raw pointers.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) alive_ = p->AliveToken();
    }
    T* get() const { return (ptr_ && alive_ && *alive_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; alive_.reset(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
