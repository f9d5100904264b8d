/*
 * Runs a chase as two nested routines on one navigation agent. OnFirstFrame fetches the components
 * and starts UpdateRoutine, which sets the first destination and then alternates between waiting
 * and Run. Run aims at the target again on each frame until the agent is within its stopping
 * distance, then sets the speed to zero.
 */
#include "game/world/FootballerKids.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

void FootballerKids::OnFirstFrame() {
    myNav = Get<NavAgent>();
    anim = Get<AnimationController>();
    if (!myNav || !target) {
        Log::Error("FootballerKids on '" + object()->name + "' has " + (myNav ? "no target" : "no NavAgent") +
                   "; it stands still. " + (myNav ? "Set 'target' to what it chases." : "Add one to the object."));
        return;
    }
    if (AnimationController* a = anim.Get()) a->SetBool("InGame", true);
    StartRoutine(UpdateRoutine());
}

void FootballerKids::ChaseTarget() {
    NavAgent* a = myNav.Get();
    Transform* t = target.Get();
    if (a && t) a->SetDestination(t->position());
}

Routine FootballerKids::UpdateRoutine() {
    // The mesh is baked in the scene's first navigation phase, after OnFirstFrame; the first
    // destination waits for the agent to stand on it. Without a mesh the child waits here.
    co_await WaitUntil([this] { return myNav && myNav->isOnNavMesh(); });
    ChaseTarget();
    while (myNav && target) {
        // Close enough already: the destination is refreshed once a second, so that a target
        // moving off can raise the remaining distance again.
        if (myNav->remainingDistance() < myNav->stoppingDistance) {
            ChaseTarget();
            co_await WaitSeconds(1);
        } else {
            co_await WaitUntil([this] {
                // The null test comes first, so a target lost during the wait ends it instead of
                // being dereferenced.
                return !target || glm::distance(transform()->position(), target->position()) > 0.5f;
            });
            co_await WaitForRoutine(StartRoutine(Run()));
        }
    }
}

Routine FootballerKids::Run() {
    while (myNav && myNav->remainingDistance() > myNav->stoppingDistance) {
        ChaseTarget();
        if (AnimationController* a = anim.Get()) a->SetBool("Run", true);
        NavAgent* n = myNav.Get();
        // Closes a share of the gap to maxSpeed equal to the frame time: from 0 with maxSpeed 4, a
        // 0.02 s frame gives 0.08.
        n->SetSpeed(glm::mix(n->speed, maxSpeed, Time::DeltaTime()));
        co_await NextFrame();
    }
    if (AnimationController* a = anim.Get()) a->SetBool("Run", false);
    if (NavAgent* n = myNav.Get()) n->SetSpeed(0);
}

void FootballerKids::Reflect(TypeBuilder<FootballerKids>& t) {
    t.Field("target", &FootballerKids::target);
    t.Field("maxSpeed", &FootballerKids::maxSpeed);
    t.Requires<NavAgent>();
    t.Requires<AnimationController>();
}

}  // namespace game
