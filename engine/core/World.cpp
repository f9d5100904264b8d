#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"

namespace engine {

namespace {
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

void World::AddSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void World::RemoveSystem(System* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

bool World::IsGone(SceneObject* go) { return go->IsDestroying(); }

size_t World::ObjectCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        if (o && !o->IsDestroying()) ++n;
    return n;
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> go) {
    SceneObject* p = go.get();
    p->serial_ = nextSerial_++;
    p->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    // The transform was attached in the constructor, before the world knew the object.
    for (auto& c : p->components_) OnComponentAttached(c.get());
    return p;
}

void World::OnComponentAttached(Component* c) {
    if (c->serial_ != 0) return;
    c->serial_ = nextSerial_++;
    if (c->hooks_ & kHookFrame) frameList_.push_back(c);
    if (c->hooks_ & kHookPhysicsStep) physicsStepList_.push_back(c);
    if (c->hooks_ & kHookAfterFrame) afterFrameList_.push_back(c);
    if (c->hooks_ & kHookDebugGui) guiList_.push_back(c);
    SceneObject* go = c->object_;
    // Added to an object that already plays: it wakes at once.
    if (go && go->inPlay_ && go->activeInTree_) {
        Create(c);
        if (go->activeInTree_) StartRunning(c);
    }
}

// The lifecycle of one component: every path (scene load, activation, enabling, adding while
// playing, removal) goes through these four, so the hooks come in the same order on each.

void World::Create(Component* c) {
    if (c->created_ || c->IsDestroying()) return;
    c->created_ = true;
    c->OnCreate();
}

void World::StartRunning(Component* c) {
    if (!c->created_ || !c->enabled_ || c->running_ || c->IsDestroying()) return;
    c->running_ = true;
    c->OnActivate();
    c->OnEnabledStateChanged();
    if (!c->started_ && !c->inFirstFrameQueue_) {
        c->inFirstFrameQueue_ = true;
        firstFrameQueue_.push_back(c);
    }
}

void World::StopRunning(Component* c) {
    if (!c->running_) return;
    c->running_ = false;
    c->OnDeactivate();
    c->OnEnabledStateChanged();
}

void World::Remove(Component* c) {
    if (c->IsDestroying()) return;
    StopRunning(c);
    c->destroying_ = true;
    if (c->created_) c->OnRemove();
    if (c->routineCount_) StopRoutinesOf(c);
    CancelCall(c, DelayedTarget{});
}

void World::EnterPlay(SceneObject* root) {
    // Mark the whole tree as playing, then wake it from the root down.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        g->inPlay_ = true;
        for (Transform* t : g->transform()->children()) stack.push_back(t->object());
    }
    PropagateActive(root);
}

void World::PropagateActive(SceneObject* go) {
    if (!go->inPlay_ || go->IsDestroying()) return;
    Transform* p = go->transform()->parent();
    bool parentActive = p ? p->object()->activeInTree_ : true;
    bool want = go->activeFlag_ && parentActive;
    if (want == go->activeInTree_) return;
    if (want) Activate(go);
    else Deactivate(go);
}

void World::Activate(SceneObject* go) {
    go->activeInTree_ = true;
    // Index loops throughout: OnCreate and OnActivate may add components or children.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->IsDestroying()) continue;
        Create(c);
        if (!go->activeInTree_) return;  // OnCreate switched its own object off
        StartRunning(c);
        if (!go->activeInTree_) return;
    }
    std::vector<Transform*> kids = go->transform()->children();
    for (Transform* t : kids) {
        SceneObject* child = t->object();
        if (child->activeFlag_ && !child->activeInTree_ && child->inPlay_ && !child->IsDestroying() &&
            go->activeInTree_ && t->parent() == go->transform())
            Activate(child);
    }
}

void World::Deactivate(SceneObject* go) {
    go->activeInTree_ = false;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        StopRunning(c);
        // A routine ends with its object's activity; delayed calls go on.
        if (c->routineCount_) StopRoutinesOf(c);
    }
    std::vector<Transform*> kids = go->transform()->children();
    for (Transform* t : kids) {
        SceneObject* child = t->object();
        if (child->activeInTree_) Deactivate(child);
    }
}

void World::SetComponentEnabled(Component* c, bool on) {
    if (c->enabled_ == on) return;
    c->enabled_ = on;
    SceneObject* go = c->object_;
    if (!go || !go->inPlay_ || !go->activeInTree_ || c->IsDestroying()) {
        c->OnEnabledStateChanged();
        return;
    }
    if (on) {
        Create(c);
        StartRunning(c);
    } else {
        StopRunning(c);
    }
}

void World::RequestDestroy(Object* o, float delay) {
    if (!o || o->IsDestroying()) return;
    if (dynamic_cast<Transform*>(o)) {
        Log::Warning("Destroy: a Transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    destroyQueue_.push_back({o->Id(), time + std::max(0.0f, delay)});
}

void World::DestroyTree(SceneObject* go) {
    if (go->IsDestroying()) return;
    if (go->activeInTree_) Deactivate(go);
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{go};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        all.push_back(g);
        for (Transform* t : g->transform()->children()) stack.push_back(t->object());
    }
    for (SceneObject* g : all) {
        g->destroying_ = true;
        for (auto& c : g->components_) Remove(c.get());
    }
    if (Transform* p = go->transform()->parent()) {
        auto& v = p->children_;
        v.erase(std::remove(v.begin(), v.end(), go->transform()), v.end());
        go->transform()->parent_ = nullptr;
    }
    for (SceneObject* g : all) {
        assert(objects_[g->worldIndex_].get() == g);
        graveyard_.push_back(std::move(objects_[g->worldIndex_]));
    }
    listsDirty_ = true;
}

void World::DestroyNow(SceneObject* go) {
    if (go) DestroyTree(go);
}

void World::ProcessDestroyQueue() {
    if (destroyQueue_.empty()) return;
    // Entries may queue further destructions (OnRemove): walk by index, keep those not yet due.
    size_t keep = 0;
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        PendingDestroy d = destroyQueue_[i];
        Object* o = Object::Resolve(d.id);
        if (!o || o->IsDestroying()) continue;
        if (d.due > time) { destroyQueue_[keep++] = d; continue; }
        if (auto* go = dynamic_cast<SceneObject*>(o)) {
            DestroyTree(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            SceneObject* owner = c->object_;
            Remove(c);
            auto& v = owner->components_;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) { componentGraveyard_.push_back(std::move(*it)); v.erase(it); break; }
            listsDirty_ = true;
        }
    }
    destroyQueue_.resize(keep);
}

void World::Compact() {
    if (!listsDirty_) return;
    auto dead = [](Component* c) { return c->IsDestroying(); };
    for (auto* l : {&frameList_, &physicsStepList_, &afterFrameList_, &guiList_, &firstFrameQueue_})
        l->erase(std::remove_if(l->begin(), l->end(), dead), l->end());
    // Close the holes in the object list and renumber the slots.
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        if (w != r) objects_[w] = std::move(objects_[r]);
        objects_[w]->worldIndex_ = w;
        ++w;
    }
    objects_.resize(w);
    // Routines of destroyed components were stopped; free their frames before the components.
    SweepRoutines();
    graveyard_.clear();
    componentGraveyard_.clear();
    listsDirty_ = false;
}

void World::FlushDestroyed() {
    if (RefuseInPhase("FlushDestroyed", "Destroy, which takes effect at the end of the frame")) return;
    listsDirty_ = true;
    Compact();
}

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
    float dt = std::min(float(unscaledDt), maxDeltaTime) * timeScale;
    deltaTime = dt;
    time += dt;

    for (System* s : systems_) s->Input();
    for (System* s : systems_) s->PointerEvents();
    RunFirstFrameQueue();

    // Physics steps catch up with game time; none while the time scale is 0.
    fixedAccumulator_ += dt;
    int steps = 0;
    while (fixedAccumulator_ >= physicsStep - 1e-7 && steps < 8) {
        fixedAccumulator_ -= physicsStep;
        ++steps;
        RunPhysicsStep();
    }
    if (steps == 8) fixedAccumulator_ = 0;  // too far behind: drop the rest rather than spiral

    RunHook(frameList_, &Component::OnFrame);
    RunDelayedCalls();
    RunRoutines(false);
    for (System* s : systems_) s->Navigation(dt);
    for (System* s : systems_) s->Animation(dt);
    RunHook(afterFrameList_, &Component::OnAfterFrame);
    for (System* s : systems_) s->Draw();
    RunGuiPass();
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
    std::swap(pendingFirstFrame_, firstFrameQueue_);
    for (Component* c : pendingFirstFrame_) {
        if (c->IsDestroying()) continue;
        if (!c->running_) {  // switched off before its first frame: wait for the next enable
            c->inFirstFrameQueue_ = false;
            continue;
        }
        c->inFirstFrameQueue_ = false;
        if (c->started_) continue;
        c->started_ = true;
        c->OnFirstFrame();
    }
    pendingFirstFrame_.clear();
}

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
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->running_ && c->started_ && !c->destroying_) (c->*hook)();
    }
}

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
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kPooledFrameClasses) return ::operator new(size);
    if (FreeFrame* f = gFreeFrames[c]) {
        gFreeFrames[c] = f->next;
        return f;
    }
    return ::operator new(c * kFrameGrain);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kPooledFrameClasses) {
        ::operator delete(frame);
        return;
    }
    gFreeFrames[c] = new (frame) FreeFrame{gFreeFrames[c]};
}
}  // namespace detail

bool RoutineRef::IsRunning() const { return state && state->id == id && !state->done && !state->stopped; }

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
    routines_.push_back(s);
    ResumeRoutine(s);
    return {s, id};
}

void World::ResumeRoutine(RoutineState* s) {
    s->kind = WaitKind::None;
    s->cond = nullptr;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done()) s->done = true;
}

void World::StopRoutine(RoutineRef r) {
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
    if (Component* o = s->owner.Get()) --o->routineCount_;
    if (s->handle) s->handle.destroy();
    s->handle = {};
    s->cond = nullptr;
    s->owner = nullptr;
    s->id = 0;  // stale refs read as not running
    freeRoutines_.push_back(s);
}

void World::RunRoutines(bool fixedPhase) {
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
            bool later = frameCount > s->frame;
            switch (s->kind) {
                case WaitKind::None: break;
                case WaitKind::NextFrame: ready = later; break;
                case WaitKind::Seconds: ready = later && time >= s->until; break;
                case WaitKind::Realtime: ready = later && realTime >= s->until; break;
                case WaitKind::FixedStep: break;
                case WaitKind::Until: ready = later && s->cond && s->cond(); break;
                case WaitKind::While: ready = later && !(s->cond && s->cond()); break;
                case WaitKind::Routine: ready = !s->other.IsRunning(); break;
            }
        }
        if (ready && !s->stopped) ResumeRoutine(s);
    }
    SweepRoutines();
}

void World::SweepRoutines() {
    // Frees finished and stopped routines that are not executing right now.
    size_t w = 0;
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
    delayedCalls_.push_back({owner, target, time + std::max(0.0, delay), interval, repeating, false});
}

void World::CancelCall(const Component* owner, DelayedTarget target) {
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
    const size_t n = delayedCalls_.size();
    for (size_t i = 0; i < n; ++i) {
        DelayedCall& v = delayedCalls_[i];
        if (v.cancelled) continue;
        Component* c = v.owner.Get();
        if (!c || c->IsDestroying()) { v.cancelled = true; continue; }
        if (time < v.due) continue;
        const DelayedTarget t = v.target;
        if (v.repeating) v.due += std::max(v.interval, 1e-4);
        else v.cancelled = true;  // a one-shot call is no longer pending while it runs
        // The call may schedule more (push_back, `v` may move): only the copy is used from here.
        if (t.op) (static_cast<Behaviour*>(c)->*t.op)();
        else t.method->call(c, Value{});
    }
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(), [](const DelayedCall& v) { return v.cancelled; }),
                       delayedCalls_.end());
}

// ---------------------------------------------------------------------------------------------

void World::DispatchTrigger(ContactPhase phase, SceneObject* self, Shape* other) {
    if (!self || self->IsDestroying()) return;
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
        if (phase == ContactPhase::Begin) c->OnRectTriggerBegin(other);
        else if (phase == ContactPhase::End) c->OnRectTriggerEnd(other);
    }
}

void World::Reset() {
    inPhase_ = false;
    // Destroy everything, survivors included, then forget all state.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* go = objects_[i].get();
        if (go && !go->IsDestroying() && !go->transform()->parent()) DestroyTree(go);
    }
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]) DestroyTree(objects_[i].get());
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
    for (System* s : systems_) s->Reset();
    RunStaticResets();
}

}  // namespace engine
