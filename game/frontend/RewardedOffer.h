#pragma once
// A video offer's button (a hint, a look at the picture, another go, a day opened). With ads, a
// grown-up passes the gate first and then onWatch runs (the watch operation and its notice). The
// kids edition has no videos: the offer is a gift, and onReward runs at once.
#include "engine/core/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class RewardedOffer : public Behaviour {
public:
    EventList onWatch;
    EventList onReward;

    // Bound to the offer's button.
    void Offer();

    static void Reflect(TypeBuilder<RewardedOffer>& t);
};

}  // namespace game
