#pragma once
// Routines are C++20 coroutines owned by a node:
//     Routine Blink(Ref<Image> img, int times) { for (...) { ...; co_await Wait(0.2f); } }
//     StartRoutine(node, Blink(img, 3));
// They resume once per frame after Update when their wait is over, and stop when their node is
// destroyed. A routine is a member or free function taking parameters by value; a coroutine made
// from a capturing lambda dangles once the lambda is gone.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace eng {

class Node;

struct RoutineWait {
    enum class Kind { None, NextFrame, Scaled, Unscaled, Until, Child } kind = Kind::None;
    double until = 0;                      // absolute time on the chosen clock
    std::function<bool()> predicate;
    std::shared_ptr<bool> childDone;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { *done = true; return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Destroy(); handle = o.handle; o.handle = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    Handle Release() { Handle h = handle; handle = {}; return h; }
    bool Valid() const { return static_cast<bool>(handle); }

    // co_await OtherRoutine(...) runs it to completion (on the same node) before going on.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    void Destroy() { if (handle) { handle.destroy(); handle = {}; } }
    Handle handle;
};

// Awaiters.
struct WaitAwaiter {
    RoutineWait w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept { h.promise().wait = std::move(w); }
    void await_resume() const noexcept {}
};
WaitAwaiter Wait(double seconds);          // scaled game time
WaitAwaiter WaitRealtime(double seconds);  // unscaled time
WaitAwaiter NextFrame();
WaitAwaiter Until(std::function<bool()> predicate);

class RoutineId {
public:
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Routines {
public:
    static RoutineId Start(Node* owner, Routine r);
    static void Stop(RoutineId id);
    static void StopAll(Node* owner);
    static bool IsRunning(RoutineId id);
    static void ResumeDue();  // called once per frame by the application
    static size_t Count();
    // Real seconds until the first routine's wait is over (0: it resumes in the next frame, as do
    // NextFrame and Until waits; infinity: none running, or only scaled waits at time scale 0).
    static double SecondsUntilDue();
    static void Reset();
    // Used by ChildAwaiter.
    static void StartChildOf(std::coroutine_handle<Routine::promise_type> parent, Routine::Handle child);
};

inline RoutineId StartRoutine(Node* owner, Routine r) { return Routines::Start(owner, std::move(r)); }

template <class P>
void Routine::ChildAwaiter::await_suspend(std::coroutine_handle<P> parent) {
    Routines::StartChildOf(parent, child);
}

}  // namespace eng
