#pragma once
// A process-wide value that belongs to the engine running: every new engine puts it back to its
// first value, so nothing one run (or one test) leaves in it reaches the next.
//
//   static inline engine::EngineLocal<int32_t> hearts_{3};
//   static inline int32_t& _heart = hearts_.value;  // the name the game uses reads as a plain int
//
// Class-wide state (registrations of "the current one", session counters, the screen size) is
// held this way; its names are references to the held values, so callers see the plain type.
#include <utility>

namespace engine {

class EngineLocalBase {
public:
    EngineLocalBase(const EngineLocalBase&) = delete;
    EngineLocalBase& operator=(const EngineLocalBase&) = delete;

    // Every holder back to its first value; the engine's constructor calls it.
    static void ResetAll();

protected:
    EngineLocalBase();
    ~EngineLocalBase();
    virtual void Reset() = 0;

private:
    EngineLocalBase* next_ = nullptr;
    static EngineLocalBase* first_;  // a plain pointer: set before any holder is made
};

template <class T>
class EngineLocal final : EngineLocalBase {
public:
    EngineLocal() : value{}, first_{} {}
    explicit EngineLocal(T first) : value(first), first_(std::move(first)) {}

    T value;

private:
    void Reset() override { value = first_; }
    const T first_;
};

}  // namespace engine
