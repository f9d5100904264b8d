#pragma once
// A background child walking a fixed circuit of waypoints on the navigation mesh, for as long as
// its object is active.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class WanderingKids : public Behaviour {
public:
    std::vector<Ref<Transform>> targets;  // visited in list order, then from the start again

    void Start() override;
    Routine Controller();
    static void Reflect(TypeBuilder<WanderingKids>& t);

private:
    Ref<NavMeshAgent> agent;
};

}  // namespace game
