#pragma once
// The guidance arrow: turns along the walkable path toward the open trigger point.
#include <vector>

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

private:
    static constexpr float kSearchAfterMoving = 0.25f;  // metres
    static constexpr int kSearchEverySteps = 30;
    Ref<Transform> searchedTarget_;
    Vec3 searchedFrom_{0};
    Vec3 searchedTo_{0};
    int stepsSinceSearch_ = 0;
};

// Keeps the arrow hovering over the player in use, so it reads as the player's guide.
// It floats `ahead` of the child along the way it points (never between camera and child) and
// bobs, nudging forward, so it reads as "this way" at a glance.
class ArrowFollow : public Behaviour {
public:
    float height = 2.3f;
    float ahead = 0;
    float bob = 0;  // metres up and down, and as far forward and back
    void OnAfterFrame() override;
    static void Reflect(TypeBuilder<ArrowFollow>& t);
};

// Sparkles on the floor along the arrow's walkable path, flowing toward the open point. The
// dots are the scene's own objects, moved every frame (none made or destroyed while playing).
class PathTrail : public Behaviour {
public:
    std::vector<Ref<SceneObject>> dots;
    float spacing = 1.0f;
    float speed = 1.2f;   // metres a second the sparkles flow
    float size = 0.3f;
    void OnAfterFrame() override;
    static void Reflect(TypeBuilder<PathTrail>& t);

private:
    void Hide(size_t from);
    size_t shown_ = 0;  // dots placed in the last frame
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
