// The frame loop: systems, time, the phases in their order, trigger dispatch and the reset.
#include "engine/core/World.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Held in a function so the list exists on first use, even when a static initializer of another
// source file registers a reset.
std::vector<std::function<void()>>& StaticResets() {
    static std::vector<std::function<void()>> v;
    return v;
}
}  // namespace

World& World::Get() {
    static World w;
    return w;
}

void World::AddStaticReset(std::function<void()> fn) { StaticResets().push_back(std::move(fn)); }
void World::RunStaticResets() {
    for (auto& f : StaticResets()) f();
}

// Adding a system twice has no effect. The list is changed in place, so systems must not be added
// or removed from a callback that Frame makes while walking it.
void World::AddSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) return;
    // After every system of its place or an earlier one: installs of one place keep their order.
    auto at = std::find_if(systems_.begin(), systems_.end(), [s](System* o) { return o->Place() > s->Place(); });
    systems_.insert(at, s);
}
void World::RemoveSystem(System* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

bool World::IsGone(SceneObject* go) { return go->IsDestroying(); }

size_t World::ObjectCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        if (o && !o->IsDestroying()) ++n;
    return n;
}

// Drops destroyed objects without waiting for the end of a frame. Frame clears inPhase_ before its
// closing callbacks, so onEndOfFrame and System::EndOfFrame may call this.
void World::FlushDestroyed() {
    if (RefuseInPhase("FlushDestroyed", "Destroy, which takes effect at the end of the frame")) return;
    listsDirty_ = true;
    Compact();
}

// Returns true when the call was refused, and the caller must then return without touching the
// lists.
bool World::RefuseInPhase(const char* call, const char* instead) const {
    if (!inPhase_) return false;
    Log::Error(std::string(call) + ": refused inside a phase of the frame, while its lists are walked; use " + instead);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The frame.

void World::Frame(double unscaledDt) {
    inPhase_ = true;
    ++frameCount;
    realDeltaTime = float(unscaledDt);
    realTime += unscaledDt;
    // The cap applies before the scale, and to game time only. With a cap of 0.1 and a scale of
    // 0.5, a frame of 0.4 s moves time by 0.05 and realTime by 0.4.
    float dt = std::min(float(unscaledDt), maxDeltaTime) * timeScale;
    deltaTime = dt;
    time += dt;

    for (System* s : systems_) s->Input();
    for (System* s : systems_) s->PointerEvents();
    // Comes before the physics steps and OnFrame, because RunHook skips components that have not
    // started.
    RunFirstFrameQueue();

    // Physics steps catch up with game time; none while the time scale is 0.
    fixedAccumulator_ += dt;
    int steps = 0;
    // The small tolerance keeps rounding in the sum from delaying a due step by a frame. With a
    // step of 0.02, 0.05 runs two steps and carries 0.01 over; 0.3 runs eight and the remaining
    // 0.14 is dropped.
    while (fixedAccumulator_ >= physicsStep - 1e-7 && steps < 8) {
        fixedAccumulator_ -= physicsStep;
        ++steps;
        RunPhysicsStep();
    }
    if (steps == 8) fixedAccumulator_ = 0;  // too far behind: drop the rest rather than spiral

    // Delayed calls and routines run after OnFrame and before navigation and animation, so those
    // work with what behaviours set this frame. OnAfterFrame follows the animation and can adjust
    // its result before drawing.
    RunHook(frameList_, &Component::OnFrame);
    RunDelayedCalls();
    RunRoutines(false);
    for (System* s : systems_) s->Navigation(dt);
    for (System* s : systems_) s->Animation(dt);
    RunHook(afterFrameList_, &Component::OnAfterFrame);
    for (System* s : systems_) s->Draw();
    RunGuiPass();
    // From here on no phase list is being walked, so objects can be removed.
    inPhase_ = false;

    ProcessDestroyQueue();
    if (onEndOfFrame) onEndOfFrame();
    for (System* s : systems_) s->EndOfFrame();
    Compact();
}

void World::RunGuiPass() {
    for (System* s : systems_) s->BeginGui();
    RunHook(guiList_, &Component::OnDebugGui);
    for (System* s : systems_) s->EndGui();
}

void World::RunFirstFrameQueue() {
    if (firstFrameQueue_.empty()) return;
    pendingFirstFrame_.clear();
    // Swapping leaves an empty queue to fill: components queued by an OnFirstFrame call wait for
    // the next frame and do not disturb this walk.
    std::swap(pendingFirstFrame_, firstFrameQueue_);
    for (Component* c : pendingFirstFrame_) {
        if (c->IsDestroying()) continue;
        if (!c->running_) {  // switched off before its first frame: wait for the next enable
            c->inFirstFrameQueue_ = false;
            continue;
        }
        // The flag goes down before the early exit and the hook, so the component can be queued
        // again. Setting started_ before the hook keeps OnFirstFrame to one call per component.
        c->inFirstFrameQueue_ = false;
        if (c->started_) continue;
        c->started_ = true;
        c->OnFirstFrame();
    }
    pendingFirstFrame_.clear();
}

// The flag makes Time report the physics clock to hooks, routines and systems alike. Systems step
// last, so they already see what OnPhysicsStep and the physics routines changed in this step.
void World::RunPhysicsStep() {
    inPhysicsStep = true;
    physicsTime += physicsStep;
    ++physicsStepCount;
    RunHook(physicsStepList_, &Component::OnPhysicsStep);
    RunRoutines(true);
    for (System* s : systems_) s->PhysicsStep(physicsStep);
    inPhysicsStep = false;
}

void World::RunHook(std::vector<Component*>& list, void (Component::*hook)()) {
    // Components created during the walk are appended and get their turn from the next frame
    // (they have not started yet); destroyed ones are only flagged until Compact.
    const size_t n = list.size();
    // Walked by index because an append may move the vector's storage. The flags are read just
    // before each call, since an earlier hook may have switched off or destroyed a later
    // component.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->running_ && c->started_ && !c->destroying_) (c->*hook)();
    }
}

// ---------------------------------------------------------------------------------------------

void World::DispatchTrigger(ContactPhase phase, SceneObject* self, Shape* other) {
    if (!self || self->IsDestroying()) return;
    // The size is read anew each round, so a component added by a handler is reached in the same
    // dispatch. Only destruction is checked: components that are not running get trigger calls
    // too.
    for (size_t i = 0; i < self->components_.size(); ++i) {
        Component* c = self->components_[i].get();
        if (c->IsDestroying()) continue;
        switch (phase) {
            case ContactPhase::Begin: c->OnTriggerBegin(other); break;
            case ContactPhase::Stay: c->OnTriggerStay(other); break;
            case ContactPhase::End: c->OnTriggerEnd(other); break;
        }
    }
}

void World::DispatchRectTrigger(ContactPhase phase, SceneObject* self, RectShape* other) {
    if (!self || self->IsDestroying()) return;
    for (size_t i = 0; i < self->components_.size(); ++i) {
        Component* c = self->components_[i].get();
        if (c->IsDestroying()) continue;
        // Stay contacts bring no call for rectangles.
        if (phase == ContactPhase::Begin) c->OnRectTriggerBegin(other);
        else if (phase == ContactPhase::End) c->OnRectTriggerEnd(other);
    }
}

// Returns the world to its starting state but keeps the installed systems and the registered
// static resets. Whole trees go first, from their roots; the second pass takes whatever objects
// are still listed.
void World::Reset() {
    inPhase_ = false;
    // Destroy everything, survivors included, then forget all state.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* go = objects_[i].get();
        if (go && !go->IsDestroying() && !go->transform()->parent()) DestroyTree(go);
    }
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) DestroyTree(objects_[i].get());
    // Marked as stopped before the sweep, so no routine is left waiting on an owner that is gone.
    for (RoutineState* s : routines_) s->stopped = true;
    SweepRoutines();
    delayedCalls_.clear();
    destroyQueue_.clear();
    listsDirty_ = true;
    Compact();
    frameList_.clear();
    physicsStepList_.clear();
    afterFrameList_.clear();
    guiList_.clear();
    firstFrameQueue_.clear();
    deltaTime = realDeltaTime = 0;
    physicsStep = 0.02f;
    timeScale = 1;
    time = realTime = physicsTime = 0;
    frameCount = physicsStepCount = 0;
    fixedAccumulator_ = 0;
    activeScene = nullptr;
    onEndOfFrame = nullptr;
    // Systems reset after the world's own state is cleared, and the static resets run last, so
    // both find the clocks at zero and no active scene.
    for (System* s : systems_) s->Reset();
    RunStaticResets();
}

}  // namespace engine
