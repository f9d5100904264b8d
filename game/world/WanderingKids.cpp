#include "game/world/WanderingKids.h"

#include <sstream>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"

namespace game {

void WanderingKids::OnFirstFrame() {
    agent = Get<NavAgent>();
    if (!agent) {
        Log::Error("WanderingKids on '" + object()->name + "' has no NavAgent; it stands still. Add one to the object.");
        return;
    }
    if (targets.empty()) {
        Log::Error("WanderingKids on '" + object()->name + "' has no targets; it stands still. List its waypoints in 'targets'.");
        return;
    }
    if (agent->stoppingDistance <= 0)
        Log::Warning("WanderingKids on '" + object()->name +
                     "': its NavAgent's stoppingDistance is 0, so it never counts as arrived and stays at its first "
                     "waypoint. Set stoppingDistance above 0.");
    StartRoutine(Controller());
}

Routine WanderingKids::Controller() {
    // The mesh is baked in the scene's first navigation phase, after OnFirstFrame: a destination given
    // before the agent stands on it would be dropped. Without a mesh the child simply waits here.
    co_await WaitUntil([this] { return agent && agent->isOnNavMesh(); });
    size_t i = 0;
    while (true) {
        NavAgent* a = agent.Get();
        if (!a) co_return;
        if (Transform* t = targets[i].Get()) a->SetDestination(t->position());
        i = (i + 1) % targets.size();
        std::ostringstream line;
        line << a->remainingDistance();
        Log::Info(line.str());
        co_await WaitUntil([this] { return !agent || agent->remainingDistanceBelow(agent->stoppingDistance); });
    }
}

void WanderingKids::Reflect(TypeBuilder<WanderingKids>& t) {
    t.Field("targets", &WanderingKids::targets);
    t.Requires<NavAgent>();
}

}  // namespace game
