#pragma once
// A background child walking a fixed circuit of waypoints on the navigation mesh, for as long as
// its object is active.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class WanderingKids : public Behaviour {
public:
    std::vector<Ref<Transform>> targets;  // visited in list order, then from the start again

    void OnFirstFrame() override;
    Routine Controller();
    static void Reflect(TypeBuilder<WanderingKids>& t);

private:
    Ref<NavAgent> agent;
};

}  // namespace game
