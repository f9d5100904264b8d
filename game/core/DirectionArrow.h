#pragma once
// The guidance arrow: turns along the walkable path toward the open trigger point.
#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class DirectionArrow : public Behaviour {
public:
    static Ref<DirectionArrow> arrow;
    Ref<Transform> target;
    NavMeshPath curPath;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    static void Reflect(TypeBuilder<DirectionArrow>& t);
};

// Keeps the arrow hovering over the player in use, so it reads as the player's guide.
class ArrowFollow : public Behaviour {
public:
    float height = 2.3f;
    void LateUpdate() override;
    static void Reflect(TypeBuilder<ArrowFollow>& t);
};

// A trigger zone that fires scene events for the listed tags.
class completionPoint : public Behaviour {
public:
    std::vector<std::string> tags;
    std::vector<EventList> events;
    Ref<GameObject> Limo;
    void OnTriggerEnter(Collider* other) override;
    void SetPoistion(GameObject* Pos);
    static void Reflect(TypeBuilder<completionPoint>& t);
};

}  // namespace game
