#pragma once
// Objects the player picks up as a task of the day, and the on-screen pick button.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Shape;
class MeshDraw;
}  // namespace engine

namespace game {
using namespace engine;

// Glows and offers the pick button while the player stands in its trigger; picked, it hides.
class PickAble : public Behaviour {
public:
    std::vector<Ref<MeshDraw>> renderer;
    bool pickAble = false;
    bool picked = false;

    void OnTriggerBegin(Shape* other) override;
    void OnTriggerEnd(Shape* other) override;
    void ChangeEmission(bool On);
    void ObjectPicked();
    static void Reflect(TypeBuilder<PickAble>& t);
};

// The level controller's pick button, kept on the Manager's own object: a pick-up offers
// itself through PickBtnON and the HUD's pick button binds its click to Pick.
class PickButton : public Behaviour {
public:
    Ref<SceneObject> pickButton;
    Ref<PickAble> curPickableObject;

    void OnCreate() override;
    void PickBtnON(PickAble* pickableObject);
    void PickBtnOff();
    void Pick();
    // The PickButton beside Manager.manager, or null with a line naming what the scene lacks.
    static PickButton* OfManager(const Component* asking);
    static void Reflect(TypeBuilder<PickButton>& t);
};

}  // namespace game
