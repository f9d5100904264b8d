/*
 * Handles arriving at marked spots and taking a seat, with small helpers for a classroom. A spot
 * shows its text on activation; when the player enters, the particles and arrow are hidden, the
 * event fires and, if Sit is set, MakeSit takes control from the player and starts
 * PositionSetting, which slides the player to the seat. SittingCollider seats the player in the
 * same way, but without the event, the camera shift or a flag at the end. The other components
 * pose characters, move a camera and switch a panel or an assignment button.
 */
#include "game/world/PositioningEventTrigger.h"

#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Shape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "game/core/Dialogue.h"
#include "game/core/DirectionArrow.h"
#include "game/core/Manager.h"
#include "game/world/ThirdPersonCharacter.h"
#include "game/world/ThirdPersonUserControl.h"

namespace game {

// Takes one straight step of at most maxStep and does not overshoot: from 0 towards 10 with
// maxStep 3 it gives 3, and from 8 it gives exactly 10. The early return also keeps near-zero
// lengths out of the division.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxStep || len < 1e-6f) return to;
    return from + d / len * maxStep;
}

void PositioningEventTrigger::OnActivate() {
    if (Dialogue* d = Dialogue::DLG.Get()) d->UpdateDlg(Dlg);
}

void PositioningEventTrigger::OnTriggerBegin(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    if (PositionParticles) PositionParticles->SetActive(false);
    if (DirectionArrow* a = DirectionArrow::arrow.Get()) a->object()->SetActive(false);
    if (!OnReaching_Triger.bindings.empty()) OnReaching_Triger.Fire();
    if (Sit) MakeSit(other);
    // Marks the arrival, whether or not the player sits; isSeated follows only when
    // PositionSetting ends.
    firstTriggered = true;
    // The spot never fires again.
    for (Shape* c : object()->GetAll<Shape>()) c->SetEnabled(false);
}

void PositioningEventTrigger::MakeSit(Shape* player) {
    if (!player) return;
    SceneObject* go = player->object();
    // A kinematic body is not moved by forces or gravity, so it does not fall or get pushed away
    // from the position set below.
    if (PhysicsBody* rb = go->Get<PhysicsBody>()) rb->SetIsKinematic(true);
    player->SetEnabled(false);
    if (auto* uc = go->Get<ThirdPersonUserControl>()) uc->SetEnabled(false);
    if (auto* ch = go->Get<ThirdPersonCharacter>()) ch->SetEnabled(false);
    if (Manager* m = Manager::manager.Get()) m->ShiftToClassCam(camTarget.Get(), camPosition.Get());
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    // The character script was disabled above, but its methods can still be called directly.
    if (auto* ch = go->Get<ThirdPersonCharacter>()) ch->SittingDown();
    curTrans = go->transform();
    StartRoutine(PositionSetting());
}

Routine PositioningEventTrigger::PositionSetting() {
    co_await WaitSeconds(2.58);
    // Each step is at most the frame time, so the slide runs at one unit per second and stops
    // within 0.1 of the seat: from 0.6 away it takes about half a second. With no sittingPosition,
    // or once the player's transform is gone, the loop ends and isSeated still becomes true.
    while (curTrans && sittingPosition && glm::distance(curTrans->position(), sittingPosition->position()) > 0.1f) {
        curTrans->SetPosition(MoveTowards(curTrans->position(), sittingPosition->position(), Time::DeltaTime()));
        co_await NextFrame();
    }
    isSeated = true;
}

void PositioningEventTrigger::Reflect(TypeBuilder<PositioningEventTrigger>& t) {
    t.Field("PositionParticles", &PositioningEventTrigger::PositionParticles);
    t.Field("firstTriggered", &PositioningEventTrigger::firstTriggered);
    t.Field("TaskWithoutSitting", &PositioningEventTrigger::TaskWithoutSitting);
    t.Field("Sit", &PositioningEventTrigger::Sit);
    t.Field("sittingPosition", &PositioningEventTrigger::sittingPosition);
    t.Field("camPosition", &PositioningEventTrigger::camPosition);
    t.Field("camTarget", &PositioningEventTrigger::camTarget);
    t.Field("isSeated", &PositioningEventTrigger::isSeated);
    t.Field("taskIndex", &PositioningEventTrigger::taskIndex);
    t.Field("Dlg", &PositioningEventTrigger::Dlg);
    t.Field("OnReaching_Triger", &PositioningEventTrigger::OnReaching_Triger);
    t.Requires<Shape>();
}

// Repeats the steps of MakeSit, so a change to how the player is frozen or placed usually belongs
// in both. Here the spot's own shapes stay enabled; it is the player's shape that is switched off.
void SittingCollider::OnTriggerBegin(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    SceneObject* go = other->object();
    if (PhysicsBody* rb = go->Get<PhysicsBody>()) rb->SetIsKinematic(true);
    other->SetEnabled(false);
    if (auto* uc = go->Get<ThirdPersonUserControl>()) uc->SetEnabled(false);
    if (auto* ch = go->Get<ThirdPersonCharacter>()) ch->SetEnabled(false);
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    if (auto* ch = go->Get<ThirdPersonCharacter>()) ch->SittingDown();
    curTrans = go->transform();
    if (PositionParticles) PositionParticles->SetActive(false);
    StartRoutine(PositionSetting());
}

Routine SittingCollider::PositionSetting() {
    co_await WaitSeconds(2.58);
    while (curTrans && sittingPosition && glm::distance(curTrans->position(), sittingPosition->position()) > 0.1f) {
        curTrans->SetPosition(MoveTowards(curTrans->position(), sittingPosition->position(), Time::DeltaTime()));
        co_await NextFrame();
        Log::Info("Sit");
    }
}

void SittingCollider::Reflect(TypeBuilder<SittingCollider>& t) {
    t.Field("sittingPosition", &SittingCollider::sittingPosition);
    t.Field("PositionParticles", &SittingCollider::PositionParticles);
    t.Requires<Shape>();
}

void SittingKids::OnActivate() {
    // Sent on each activation, so an object that was hidden and shown again gets its index anew.
    if (auto* a = Get<AnimationController>()) a->SetInteger("Index", AnimationIndex);
}

void SittingKids::Reflect(TypeBuilder<SittingKids>& t) { t.Field("AnimationIndex", &SittingKids::AnimationIndex); }

void ClassStudent::OnFirstFrame() {
    anim = Get<AnimationController>();
    AnimationController* a = anim.Get();
    if (!a) return;
    static const char* kPoses[] = {"SittingPose", "SittingTalking", "Sitting"};
    // The remainder is 0, 1 or 2, one for each name in kPoses; a longer list needs a larger
    // divisor. Only the chosen bool is set, and the other two are left as they are.
    a->SetBool(kPoses[std::rand() % 3], true);
}

void ClassCameraController::OnActivate() {
    // Leaves the transform to OnPhysicsStep. This class does not enable the orbit camera again, so
    // whoever ends the class view has to.
    if (auto* orbit = Get<OrbitCamera>()) orbit->SetEnabled(false);
}

void ClassCameraController::OnPhysicsStep() {
    // MovementSpeed is in units per second: at 2, a 0.02 s step moves the camera 0.04. Moving
    // comes before turning so that LookAt works from the new position. Either reference may be
    // unset, and the other still has its effect.
    if (Transform* p = Position.Get())
        transform()->SetPosition(MoveTowards(transform()->position(), p->position(), MovementSpeed * Time::DeltaTime()));
    if (Transform* t = Target.Get()) transform()->LookAt(t->position());
}

void ClassCameraController::Reflect(TypeBuilder<ClassCameraController>& t) {
    t.Field("Target", &ClassCameraController::Target);
    t.Field("Position", &ClassCameraController::Position);
    t.Field("MovementSpeed", &ClassCameraController::MovementSpeed);
}

void ClassInfoPenal::ShowInfoPanel() { if (infoPenal) infoPenal->SetActive(true); }
void ClassInfoPenal::HideInfoPanel() { if (infoPenal) infoPenal->SetActive(false); }
void ClassInfoPenal::Reflect(TypeBuilder<ClassInfoPenal>& t) {
    t.Field("infoPenal", &ClassInfoPenal::infoPenal);
    t.Method("ShowInfoPanel", &ClassInfoPenal::ShowInfoPanel);
    t.Method("HideInfoPanel", &ClassInfoPenal::HideInfoPanel);
}

void GiveAssignment::PutAssignment() {
    // Shows the component's own object, so this can be called while that object is still inactive.
    object()->SetActive(true);
    if (AssigmentBtn) AssigmentBtn->SetActive(false);
    if (AssignmentBtnTrigger) AssignmentBtnTrigger->SetActive(false);
    // Handing it in is what the day waits for.
    AssignmentGiven = true;
}

// Changes the button alone; AssignmentGiven keeps its value when the button is shown again.
void GiveAssignment::AssignmentOnOff(bool active) { if (AssigmentBtn) AssigmentBtn->SetActive(active); }

void GiveAssignment::Reflect(TypeBuilder<GiveAssignment>& t) {
    t.Field("AssignmentGiven", &GiveAssignment::AssignmentGiven);
    t.Field("AssigmentBtn", &GiveAssignment::AssigmentBtn);
    t.Field("AssignmentBtnTrigger", &GiveAssignment::AssignmentBtnTrigger);
    t.Method("PutAssignment", &GiveAssignment::PutAssignment);
    t.Method("AssignmentOnOff", &GiveAssignment::AssignmentOnOff);
}

}  // namespace game
