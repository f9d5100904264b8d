#include "game/world/WorldTypes.h"

#include "engine/scene/Reflection.h"
#include "game/world/FootballerKids.h"
#include "game/world/LookCamera.h"
#include "game/world/RandomClothes.h"
#include "game/world/RotateCamEffect.h"
#include "game/world/SplineStraighter.h"
#include "game/world/WanderingKids.h"

namespace game {

void RegisterWorldTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::Get();
    // Background children
    r.Register<WanderingKids>("WanderingKids");
    r.Register<FootballerKids>("FootballerKids");
    r.Register<RandomClothes>("RandomClothes");
    // Camera circling and facing effects
    r.Register<RotateCamEffect>("RotateCamEffect");
    r.Register<LookCamera>("LookCamera");
    r.Register<SplineStraighter>("SplineStraighter");
    // None of these keeps class-wide state: no static reset to add.
}

}  // namespace game
