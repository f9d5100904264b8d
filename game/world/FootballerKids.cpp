#include "game/world/FootballerKids.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

void FootballerKids::Start() {
    myNav = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
    if (!myNav || !target) {
        Log::Error("FootballerKids on '" + gameObject()->name + "' has " + (myNav ? "no target" : "no NavMeshAgent") +
                   "; it stands still. " + (myNav ? "Set 'target' to what it chases." : "Add one to the object."));
        return;
    }
    if (Animator* a = anim.Get()) a->SetBool("InGame", true);
    StartRoutine(UpdateRoutine());
}

void FootballerKids::ChaseTarget() {
    NavMeshAgent* a = myNav.Get();
    Transform* t = target.Get();
    if (a && t) a->SetDestination(t->position());
}

Routine FootballerKids::UpdateRoutine() {
    // The mesh is baked in the scene's first navigation phase, after Start; the first
    // destination waits for the agent to stand on it. Without a mesh the child waits here.
    co_await WaitUntil([this] { return myNav && myNav->isOnNavMesh(); });
    ChaseTarget();
    while (myNav && target) {
        if (myNav->remainingDistance() < myNav->stoppingDistance) {
            ChaseTarget();
            co_await WaitForSeconds(1);
        } else {
            co_await WaitUntil([this] {
                return !target || glm::distance(transform()->position(), target->position()) > 0.5f;
            });
            co_await WaitForRoutine(StartRoutine(Run()));
        }
    }
}

Routine FootballerKids::Run() {
    while (myNav && myNav->remainingDistance() > myNav->stoppingDistance) {
        ChaseTarget();
        if (Animator* a = anim.Get()) a->SetBool("Run", true);
        NavMeshAgent* n = myNav.Get();
        n->SetSpeed(glm::mix(n->speed, maxSpeed, Time::DeltaTime()));
        co_await NextFrame();
    }
    if (Animator* a = anim.Get()) a->SetBool("Run", false);
    if (NavMeshAgent* n = myNav.Get()) n->SetSpeed(0);
}

void FootballerKids::Reflect(TypeBuilder<FootballerKids>& t) {
    t.Field("target", &FootballerKids::target);
    t.Field("maxSpeed", &FootballerKids::maxSpeed);
    t.Requires<NavMeshAgent>();
    t.Requires<Animator>();
}

}  // namespace game
