#pragma once
// Step routines: C++20 coroutines started on a component and resumed by the frame loop.
//
//   Routine Manager::LevelBegin() {
//       co_await WaitUntil([this] { return EndCutScene; });
//       co_await WaitSeconds(2);
//   }
//   StartRoutine(LevelBegin());
//
// GCC 12 pitfalls: take parameters by value, never keep references to temporaries across a
// wait, and keep lambda captures to `this` and copies.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

struct RoutineState;

namespace detail {
// Coroutine frames come from free lists kept per size, so that a routine started again and
// again (a child's Run each time its target moves) reuses a frame instead of the heap. Main
// thread only, like the frame loop.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { if (h_) h_.destroy(); }
    Handle Release() { Handle h = h_; h_ = {}; return h; }

private:
    Handle h_;
};

// Identifies a started routine; reads as not running once it has ended or was stopped.
struct RoutineRef {
    RoutineState* state = nullptr;
    uint64_t id = 0;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, FixedStep, Until, While, Routine };

// Called by the awaiters below: records what the suspended routine waits for.
void SetRoutineWait(RoutineState* s, WaitKind kind, double amount);
void SetRoutineWaitCondition(RoutineState* s, WaitKind kind, std::function<bool()> cond);
void SetRoutineWaitRoutine(RoutineState* s, RoutineRef other);

namespace detail {
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of game time (stands still while the time scale is 0).
struct WaitSeconds : detail::WaitBase {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const { SetRoutineWait(h.promise().state, WaitKind::Seconds, seconds); }
};
// Seconds of real time (runs on while the time scale is 0).
struct WaitRealSeconds : detail::WaitBase {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const { SetRoutineWait(h.promise().state, WaitKind::Realtime, seconds); }
};
// The next frame's routine phase.
struct NextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const { SetRoutineWait(h.promise().state, WaitKind::NextFrame, 0); }
};
// Right after the next physics step's OnPhysicsStep (never while the time scale is 0).
struct WaitPhysicsStep : detail::WaitBase {
    void await_suspend(Routine::Handle h) const { SetRoutineWait(h.promise().state, WaitKind::FixedStep, 0); }
};
struct WaitUntil : detail::WaitBase {
    std::function<bool()> cond;
    explicit WaitUntil(std::function<bool()> c) : cond(std::move(c)) {}
    void await_suspend(Routine::Handle h) { SetRoutineWaitCondition(h.promise().state, WaitKind::Until, std::move(cond)); }
};
struct WaitWhile : detail::WaitBase {
    std::function<bool()> cond;
    explicit WaitWhile(std::function<bool()> c) : cond(std::move(c)) {}
    void await_suspend(Routine::Handle h) { SetRoutineWaitCondition(h.promise().state, WaitKind::While, std::move(cond)); }
};
// Until another routine has ended.
struct WaitForRoutine : detail::WaitBase {
    RoutineRef other;
    explicit WaitForRoutine(RoutineRef r) : other(r) {}
    bool await_ready() const noexcept { return !other.IsRunning(); }
    void await_suspend(Routine::Handle h) const { SetRoutineWaitRoutine(h.promise().state, other); }
};

}  // namespace engine
