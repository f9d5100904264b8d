#pragma once
// Zones that show and hide parts of the school: room interiors near the player, and groups of
// objects shown while anything is inside.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Shape;
}

namespace game {
using namespace engine;

// Each entry of the player flips the interior on or off.
class Interior : public Behaviour {
public:
    Ref<SceneObject> interior;
    void OnCreate() override;
    void OnTriggerBegin(Shape* other) override;
    static void Reflect(TypeBuilder<Interior>& t);
};

// The interior shows while the player stays in the volume and hides when the player leaves.
class InteriorOner : public Behaviour {
public:
    Ref<SceneObject> Interior;
    void OnCreate() override;
    void OnTriggerStay(Shape* other) override;
    void OnTriggerEnd(Shape* other) override;
    static void Reflect(TypeBuilder<InteriorOner>& t);
};

// Any collider at all: entering shows every object, leaving hides them all (even if others
// are still inside).
class TriggerOnOff : public Behaviour {
public:
    std::vector<Ref<SceneObject>> objects;
    void OnTriggerBegin(Shape* other) override;
    void OnTriggerEnd(Shape* other) override;
    static void Reflect(TypeBuilder<TriggerOnOff>& t);
};

}  // namespace game
