/*
 * Declares separate behaviours that the engine drives through callbacks: two answer a shape
 * entering their trigger, the others act on activation, on the first frame, on a physics step or
 * when one of their public methods is called. PositioningEventTrigger and SittingCollider repeat
 * sittingPosition, PositionParticles, PositionSetting and curTrans without sharing a base for
 * them, so a change to one does not reach the other. Each class with public fields also declares a
 * static Reflect that takes its type builder.
 */
#pragma once
// Trigger points and seats of a school day, and the classroom around them.
#include "engine/anim/AnimationController.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflection.h"

namespace engine {
// Shape appears below only as a pointer, so this declaration is enough; a source file that calls
// into it needs its full header.
class Shape;
}

namespace game {
using namespace engine;

class PositioningEventTrigger : public Behaviour {
public:
    Ref<SceneObject> PositionParticles;
    bool firstTriggered = false;
    bool TaskWithoutSitting = false;
    bool Sit = false;
    Ref<Transform> sittingPosition;
    Ref<Transform> camPosition;
    Ref<Transform> camTarget;
    bool isSeated = false;
    int taskIndex = 0;
    std::string Dlg;
    EventList OnReaching_Triger;

    void OnActivate() override;
    void OnTriggerBegin(Shape* other) override;
    void MakeSit(Shape* player);
    Routine PositionSetting();
    static void Reflect(TypeBuilder<PositioningEventTrigger>& t);

private:
    Ref<Transform> curTrans;
};

// A plain seat: sits the player down wherever it is placed, without camera or report.
class SittingCollider : public Behaviour {
public:
    Ref<Transform> sittingPosition;
    Ref<SceneObject> PositionParticles;
    void OnTriggerBegin(Shape* other) override;
    Routine PositionSetting();
    static void Reflect(TypeBuilder<SittingCollider>& t);

private:
    Ref<Transform> curTrans;
};

class SittingKids : public Behaviour {
public:
    int AnimationIndex = 0;
    void OnActivate() override;
    static void Reflect(TypeBuilder<SittingKids>& t);
};

// Declares no Reflect and keeps its one field private, so it offers no setting of its own.
class ClassStudent : public Behaviour {
public:
    void OnFirstFrame() override;

private:
    Ref<AnimationController> anim;
};

class ClassCameraController : public Behaviour {
public:
    Ref<Transform> Target;
    Ref<Transform> Position;
    float MovementSpeed = 1;
    void OnActivate() override;
    void OnPhysicsStep() override;
    static void Reflect(TypeBuilder<ClassCameraController>& t);
};

class ClassInfoPenal : public Behaviour {
public:
    Ref<SceneObject> infoPenal;
    void ShowInfoPanel();
    void HideInfoPanel();
    static void Reflect(TypeBuilder<ClassInfoPenal>& t);
};

class GiveAssignment : public Behaviour {
public:
    bool AssignmentGiven = false;
    Ref<SceneObject> AssigmentBtn;
    Ref<SceneObject> AssignmentBtnTrigger;
    void PutAssignment();
    void AssignmentOnOff(bool active);
    static void Reflect(TypeBuilder<GiveAssignment>& t);
};

// Moves `from` toward `to` by at most `maxStep`.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep);

}  // namespace game
