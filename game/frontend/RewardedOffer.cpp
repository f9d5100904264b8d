/*
 * Puts a video offer behind the gate before firing onWatch, or in the kids edition fires onReward
 * directly.
 */
#include "game/frontend/RewardedOffer.h"

#include "game/frontend/ParentalGate.h"

namespace game {

void RewardedOffer::Reflect(TypeBuilder<RewardedOffer>& t) {
    t.Field("onWatch", &RewardedOffer::onWatch);
    t.Field("onReward", &RewardedOffer::onReward);
    t.Method("Offer", &RewardedOffer::Offer);
}

void RewardedOffer::Offer() {
#if SCHOOLDAY_KIDS_EDITION
    onReward.Fire();
#else
    // The button may be gone when the gate is answered, hence the Ref.
    Ref<RewardedOffer> self = this;
    ParentalGate::Ask([self] {
        if (RewardedOffer* o = self.Get()) o->onWatch.Fire();
    });
#endif
}

}  // namespace game
