#pragma once
// The guidance arrow: turns along the walkable path toward the open trigger point.
#include "engine/core/Behaviour.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class DirectionArrow : public Behaviour {
public:
    static Ref<DirectionArrow> arrow;
    Ref<Transform> target;
    NavPath curPath;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    static void Reflect(TypeBuilder<DirectionArrow>& t);
};

// Keeps the arrow hovering over the player in use, so it reads as the player's guide.
class ArrowFollow : public Behaviour {
public:
    float height = 2.3f;
    void OnAfterFrame() override;
    static void Reflect(TypeBuilder<ArrowFollow>& t);
};

// A trigger zone that fires scene events for the listed tags.
class completionPoint : public Behaviour {
public:
    std::vector<std::string> tags;
    std::vector<EventList> events;
    Ref<SceneObject> Limo;
    void OnTriggerBegin(Shape* other) override;
    void SetPoistion(SceneObject* Pos);
    static void Reflect(TypeBuilder<completionPoint>& t);
};

}  // namespace game
