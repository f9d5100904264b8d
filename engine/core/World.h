#pragma once
// The frame loop and everything it owns: objects, behaviours by hook, routines, delayed calls,
// time and the engine layers (systems). One World per process; tests reset it between cases.
// World.cpp runs the frame, WorldLifecycle.cpp creates, runs, stops and removes components and
// objects, Scheduler.cpp runs step routines and delayed calls.
//
// One frame, in order (the only place this order is written in code is World::Frame):
//   input -> pointer events -> OnFirstFrame of newly running behaviours -> physics steps (each:
//   OnPhysicsStep, routines waiting for a physics step, simulation, trigger notices) -> OnFrame ->
//   due delayed calls -> routines -> navigation agents -> animation and root motion ->
//   OnAfterFrame -> draw -> debug GUI -> removals and scene changes take effect.
// While a phase walks its list, components created or destroyed are only marked; lists are
// compacted and memory freed in the last phase, so nothing a phase holds can dangle.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"

namespace engine {

class SceneObject;
class Behaviour;
struct Scene;
struct MethodRecord;

// Where a system stands among the others: within every hook of the frame the systems run in
// this order, whatever order they were installed in. The input layer clears last frame's
// presses before the window feeds this frame's events; the renderer draws after the UI layout
// has run; watchers (test and trace hooks) see everything the frame did.
enum class SystemPlace : uint8_t { Scenes, Input, Ui, Physics, Navigation, Animation, Audio, Services, Window, Render, Watch };

// An engine layer plugged into the frame. Each hook runs at its place in the frame order.
class System {
public:
    virtual ~System() = default;
    virtual SystemPlace Place() const { return SystemPlace::Watch; }
    virtual void Input() {}
    virtual void PointerEvents() {}
    virtual void PhysicsStep(float dt) {}  // simulate one step and send trigger notices
    virtual void Navigation(float dt) {}
    virtual void Animation(float dt) {}
    virtual void Draw() {}
    virtual void BeginGui() {}
    virtual void EndGui() {}
    virtual void EndOfFrame() {}
    virtual void Reset() {}  // a new run (tests, autoplay) starts clean
};

// Which notice a trigger contact sends.
enum class ContactPhase : uint8_t { Begin, Stay, End };

class World {
public:
    static World& Get();
    // Destroys every object, routine and delayed call, resets time and class-wide state.
    void Reset();

    // Advances one frame by `unscaledDt` real seconds.
    void Frame(double unscaledDt);
    void SetHeadless(bool h) { headless_ = h; }
    bool Headless() const { return headless_; }
    static constexpr double kHeadlessFrame = 1.0 / 60.0;

    // Systems are not owned; they register once and stay for the process, in their Place() order.
    void AddSystem(System* s);
    void RemoveSystem(System* s);

    // Time.
    float deltaTime = 0, realDeltaTime = 0, physicsStep = 0.02f, timeScale = 1;
    float maxDeltaTime = 1.0f / 3.0f;
    double time = 0, realTime = 0, physicsTime = 0;
    long frameCount = 0, physicsStepCount = 0;
    bool inPhysicsStep = false;

    // Called by SceneObject and Component.
    void OnComponentAttached(Component* c);
    void SetComponentEnabled(Component* c, bool on);
    void EnterPlay(SceneObject* root);  // an object tree built by a scene starts taking part
    void PropagateActive(SceneObject* go);
    void RequestDestroy(Object* o, float delay);
    // Destroys at once (scene unload, reset); calls OnDeactivate/OnRemove.
    void DestroyNow(SceneObject* go);
    // Frees what was destroyed so that handles to it read empty now. Only between phases
    // (a scene switch at the end of a frame, tests): nothing may be walking the lists.
    void FlushDestroyed();
    // True while the frame walks its phases (input to the debug GUI): lists are being walked and
    // the calls above that free or replace objects refuse, naming the call to use instead.
    bool InPhase() const { return inPhase_; }
    // Logs the refusal of `call` inside a phase; true when refused.
    bool RefuseInPhase(const char* call, const char* instead) const;

    // Routines.
    RoutineRef StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineRef r);
    void StopRoutinesOf(const Component* owner);
    size_t RoutineCount() const;

    // Delayed calls.
    void ScheduleCall(Behaviour* owner, DelayedTarget target, double delay, double interval, bool repeating);
    void CancelCall(const Component* owner, DelayedTarget target);  // target empty: all of them
    bool IsCallPending(const Component* owner, DelayedTarget target) const;
    size_t DelayedCallCount() const;

    template <class F>
    void ForEachObject(F&& f) {
        // Index loop: f may create objects (the vector may grow), which are visited too.
        for (size_t i = 0; i < objects_.size(); ++i)
            if (SceneObject* go = objects_[i].get(); go && !IsGone(go)) f(go);
    }
    size_t ObjectCount() const;

    Scene* activeScene = nullptr;  // set by the scene manager

    // Callbacks for the scene manager (it lives in the scene layer).
    std::function<void()> onEndOfFrame;

    // Resets of class-wide state, registered by the types that keep some.
    static void AddStaticReset(std::function<void()> fn);
    static void RunStaticResets();

    // Trigger notices from the physics layer.
    // Sends a trigger notice to every component of `self` (disabled ones too, as physics
    // messages do). UI rects have no stay notice.
    void DispatchTrigger(ContactPhase phase, SceneObject* self, Shape* other);
    void DispatchRectTrigger(ContactPhase phase, SceneObject* self, RectShape* other);
    // The debug GUI pass: OnDebugGui of every component that has one, between the systems' hooks.
    void RunGuiPass();

private:
    World() = default;
    static bool IsGone(SceneObject* go);
    void RunFirstFrameQueue();
    void RunPhysicsStep();
    void RunHook(std::vector<Component*>& list, void (Component::*hook)());
    void RunRoutines(bool fixedPhase);
    void ResumeRoutine(RoutineState* s);
    void RunDelayedCalls();
    void ProcessDestroyQueue();
    void Compact();
    void Activate(SceneObject* go);
    void Deactivate(SceneObject* go);
    void Create(Component* c);
    void StartRunning(Component* c);
    void StopRunning(Component* c);
    void Remove(Component* c);
    void DestroyTree(SceneObject* go);
    void FreeRoutine(RoutineState* s);
    void SweepRoutines();

    bool headless_ = true;
    std::vector<System*> systems_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null where destroyed
    std::vector<Component*> frameList_, physicsStepList_, afterFrameList_, guiList_;
    std::vector<Component*> firstFrameQueue_;
    std::vector<Component*> pendingFirstFrame_;  // swapped with firstFrameQueue_ while it runs
    struct PendingDestroy {
        ObjectId id;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;   // freed at the end of the frame
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::deque<RoutineState> routinePool_;
    std::vector<RoutineState*> freeRoutines_;
    std::vector<RoutineState*> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<DelayedCall> delayedCalls_;
    uint64_t nextSerial_ = 1;
    double fixedAccumulator_ = 0;
    bool listsDirty_ = false;
    bool inPhase_ = false;
    friend class SceneObject;
    friend class Component;

public:
    // The world owns every game object; SceneObject::Create hands them here.
    SceneObject* Adopt(std::unique_ptr<SceneObject> go);
};

}  // namespace engine
