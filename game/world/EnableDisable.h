#pragma once
// Objects that react to their own activation: a door switch that cycles through its entries,
// and an object that hides itself a while after it shows.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class TurnTween;
}

namespace game {
using namespace engine;

// Each activation shows one entry of `objects` (hiding the rest) and opens its door; the
// deactivation after it closes that door again and moves on to the next entry.
class EnableDisable : public Behaviour {
public:
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<TurnTween>> OpenDoor;  // one per entry of objects
    int index = 0;

    void OnActivate() override;
    void OnDeactivate() override;
    static void Reflect(TypeBuilder<EnableDisable>& t);

private:
    // The door of `index`, or null with one line when the scene gave fewer doors than entries.
    TurnTween* Door();
    bool warned_ = false;
};

class Deactivator : public Behaviour {
public:
    float time = 0;
    void OnActivate() override;
    void Off_It();
    static void Reflect(TypeBuilder<Deactivator>& t);
};

}  // namespace game
