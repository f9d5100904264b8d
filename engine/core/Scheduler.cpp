// The scheduler: step routines (their frames come from a pool kept per size) and delayed calls.
#include <algorithm>
#include <new>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/core/TypeRecord.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Routines.

namespace detail {
namespace {
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledFrameClasses = 64;  // frames up to 4 KiB are kept for reuse
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* gFreeFrames[kPooledFrameClasses];
// Rounds up to whole grains: 100 bytes is class 2, a 128-byte block. Class 63, 4032 bytes, is the
// largest that is pooled; 4033 bytes gives class 64 and goes straight to the heap.
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kPooledFrameClasses) return ::operator new(size);
    if (FreeFrame* f = gFreeFrames[c]) {
        gFreeFrames[c] = f->next;
        return f;
    }
    // Allocates the full class size and not just `size`, because the block may later be reused for
    // any frame of the same class.
    return ::operator new(c * kFrameGrain);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kPooledFrameClasses) {
        ::operator delete(frame);
        return;
    }
    // The link is written into the dead frame's own memory, so the free list needs no storage of
    // its own and freeing cannot fail. `size` must be the one given at allocation, or the block
    // lands in the wrong class.
    gFreeFrames[c] = new (frame) FreeFrame{gFreeFrames[c]};
}
}  // namespace detail

// States are reused, so the pointer alone proves nothing; the id tells whether the state still
// belongs to the routine this ref was made for.
bool RoutineRef::IsRunning() const { return state && state->id == id && !state->done && !state->stopped; }

// Called from await_suspend, while ResumeRoutine is still on the stack. The current frame and
// physics step are noted so that RunRoutines can insist on a later one. At time 5, a two-second
// wait stores until = 7.
void SetRoutineWait(RoutineState* s, WaitKind kind, double amount) {
    World& w = World::Get();
    s->kind = kind;
    s->frame = w.frameCount;
    s->fixedStep = w.physicsStepCount;
    if (kind == WaitKind::Seconds) s->until = w.time + amount;
    else if (kind == WaitKind::Realtime) s->until = w.realTime + amount;
}

void SetRoutineWaitCondition(RoutineState* s, WaitKind kind, std::function<bool()> cond) {
    SetRoutineWait(s, kind, 0);
    s->cond = std::move(cond);
}

void SetRoutineWaitRoutine(RoutineState* s, RoutineRef other) {
    SetRoutineWait(s, WaitKind::Routine, 0);
    s->other = other;
}

RoutineRef World::StartRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    SceneObject* go = owner ? owner->object() : nullptr;
    // A refused routine has not run any of its body, since it starts suspended; the handle was
    // released from `r`, so its frame must be destroyed here.
    if (!go || !go->IsActiveInTree() || owner->IsDestroying()) {
        Log::Warning("Routine couldn't be started because the game object '" + (go ? go->name : std::string("?")) +
                     "' is inactive");
        h.destroy();
        return {};
    }
    RoutineState* s;
    if (!freeRoutines_.empty()) {
        s = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        s = &routinePool_.emplace_back();
    }
    uint64_t id = nextRoutineId_++;
    s->handle = h;
    s->owner = owner;
    s->id = id;
    s->kind = WaitKind::None;
    s->cond = nullptr;
    s->other = {};
    s->running = s->stopped = s->done = false;
    h.promise().state = s;
    ++owner->routineCount_;
    // Listed before the first resume, so that a stop issued from within the routine's own first
    // stretch finds it.
    routines_.push_back(s);
    // Runs the body up to its first wait before returning. A routine that never waits is already
    // done, and the returned ref reads as not running.
    ResumeRoutine(s);
    return {s, id};
}

void World::ResumeRoutine(RoutineState* s) {
    // The old wait must be cleared before the resume, because the next co_await records its new
    // wait during it; clearing afterwards would erase that.
    s->kind = WaitKind::None;
    s->cond = nullptr;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done()) s->done = true;
}

void World::StopRoutine(RoutineRef r) {
    // Only marks it. The routine may be stopping itself, and a coroutine frame must not be
    // destroyed while it executes; SweepRoutines frees it later.
    if (r.IsRunning()) r.state->stopped = true;
}

void World::StopRoutinesOf(const Component* owner) {
    for (RoutineState* s : routines_)
        if (!s->stopped && !s->done && s->owner.Id() == owner->Id()) s->stopped = true;
}

size_t World::RoutineCount() const {
    size_t n = 0;
    for (RoutineState* s : routines_)
        if (!s->stopped && !s->done) ++n;
    return n;
}

void World::FreeRoutine(RoutineState* s) {
    // The owner may already be gone, in which case there is no count left to lower.
    if (Component* o = s->owner.Get()) --o->routineCount_;
    if (s->handle) s->handle.destroy();
    s->handle = {};
    s->cond = nullptr;
    s->owner = nullptr;
    s->id = 0;  // stale refs read as not running
    freeRoutines_.push_back(s);
}

void World::RunRoutines(bool fixedPhase) {
    // Routines started during this pass are appended beyond `n`; they have already run their first
    // stretch and wait for the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i];
        if (s->stopped || s->done || s->running) continue;
        Component* owner = s->owner.Get();
        if (!owner || owner->IsDestroying()) { s->stopped = true; continue; }
        bool ready = false;
        if (fixedPhase) {
            ready = s->kind == WaitKind::FixedStep && physicsStepCount > s->fixedStep;
        } else {
            // Timed and conditional waits last at least until the next frame: WaitSeconds(0) begun
            // in frame 10 resumes in frame 11 at the earliest.
            bool later = frameCount > s->frame;
            switch (s->kind) {
                case WaitKind::None: break;
                case WaitKind::NextFrame: ready = later; break;
                case WaitKind::Seconds: ready = later && time >= s->until; break;
                case WaitKind::Realtime: ready = later && realTime >= s->until; break;
                case WaitKind::FixedStep: break;
                case WaitKind::Until: ready = later && s->cond && s->cond(); break;
                case WaitKind::While: ready = later && !(s->cond && s->cond()); break;
                // Has no later-frame test, so if the awaited routine ends earlier in this same
                // pass, the waiter goes on at once.
                case WaitKind::Routine: ready = !s->other.IsRunning(); break;
            }
        }
        // Tested again because the condition just called may itself have stopped this routine.
        if (ready && !s->stopped) ResumeRoutine(s);
    }
    SweepRoutines();
}

void World::SweepRoutines() {
    // Frees finished and stopped routines that are not executing right now.
    size_t w = 0;
    // Compacts in place and keeps the order: survivors move down to `w`, and the tail is cut off
    // afterwards.
    for (size_t r = 0; r < routines_.size(); ++r) {
        RoutineState* s = routines_[r];
        if ((s->done || s->stopped) && !s->running) FreeRoutine(s);
        else routines_[w++] = s;
    }
    routines_.resize(w);
}

// ---------------------------------------------------------------------------------------------
// Delayed calls.

void World::ScheduleCall(Behaviour* owner, DelayedTarget target, double delay, double interval, bool repeating) {
    // A negative delay counts as zero. Even then the call waits for RunDelayedCalls and is not
    // made here.
    delayedCalls_.push_back({owner, target, time + std::max(0.0, delay), interval, repeating, false});
}

void World::CancelCall(const Component* owner, DelayedTarget target) {
    // Marks every matching entry without erasing, since a delayed call may cancel others, or
    // itself, while RunDelayedCalls is walking the list.
    for (DelayedCall& v : delayedCalls_)
        if (v.owner.Id() == owner->Id() && v.target.Matches(target)) v.cancelled = true;
}

bool World::IsCallPending(const Component* owner, DelayedTarget target) const {
    for (const DelayedCall& v : delayedCalls_)
        if (!v.cancelled && v.owner.Id() == owner->Id() && v.target.Matches(target)) return true;
    return false;
}

size_t World::DelayedCallCount() const {
    size_t n = 0;
    for (const DelayedCall& v : delayedCalls_)
        if (!v.cancelled) ++n;
    return n;
}

void World::RunDelayedCalls() {
    // Calls scheduled from within a call lie beyond `n` and wait for the next pass, even with no
    // delay.
    const size_t n = delayedCalls_.size();
    for (size_t i = 0; i < n; ++i) {
        DelayedCall& v = delayedCalls_[i];
        if (v.cancelled) continue;
        Component* c = v.owner.Get();
        if (!c || c->IsDestroying()) { v.cancelled = true; continue; }
        if (time < v.due) continue;
        const DelayedTarget t = v.target;
        // The next due time is counted from the last one, not from now, so late frames cause no
        // drift. With due 1.0, interval 0.5 and time 2.2 it runs once and becomes due at 1.5,
        // catching up by one call per pass. The minimum step keeps a zero interval moving forward.
        if (v.repeating) v.due += std::max(v.interval, 1e-4);
        else v.cancelled = true;  // a one-shot call is no longer pending while it runs
        // The call may schedule more (push_back, `v` may move): only the copy is used from here.
        if (t.op) (static_cast<Behaviour*>(c)->*t.op)();
        else t.method->call(c, Value{});
    }
    // Entries are erased only after the loop, when no index into the list is in use.
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(), [](const DelayedCall& v) { return v.cancelled; }),
                       delayedCalls_.end());
}

}  // namespace engine
