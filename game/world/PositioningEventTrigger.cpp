#include "game/world/PositioningEventTrigger.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/Dialogue.h"
#include "game/core/DirectionArrow.h"
#include "game/core/Manager.h"
#include "game/world/ThirdPersonCharacter.h"
#include "game/world/ThirdPersonUserControl.h"

namespace game {

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxStep || len < 1e-6f) return to;
    return from + d / len * maxStep;
}

void PositioningEventTrigger::OnEnable() {
    if (Dialogue* d = Dialogue::DLG.Get()) d->UpdateDlg(Dlg);
}

void PositioningEventTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (PositionParticles) PositionParticles->SetActive(false);
    if (DirectionArrow* a = DirectionArrow::arrow.Get()) a->gameObject()->SetActive(false);
    if (!OnReaching_Triger.bindings.empty()) OnReaching_Triger.Invoke();
    if (Sit) MakeSit(other);
    firstTriggered = true;
    // The spot never fires again.
    for (Collider* c : gameObject()->GetComponents<Collider>()) c->SetEnabled(false);
}

void PositioningEventTrigger::MakeSit(Collider* player) {
    if (!player) return;
    GameObject* go = player->gameObject();
    if (Rigidbody* rb = go->GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
    player->SetEnabled(false);
    if (auto* uc = go->GetComponent<ThirdPersonUserControl>()) uc->SetEnabled(false);
    if (auto* ch = go->GetComponent<ThirdPersonCharacter>()) ch->SetEnabled(false);
    if (Manager* m = Manager::manager.Get()) m->ShiftToClassCam(camTarget.Get(), camPosition.Get());
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    if (auto* ch = go->GetComponent<ThirdPersonCharacter>()) ch->SittingDown();
    curTrans = go->transform();
    StartRoutine(PositionSetting());
}

Routine PositioningEventTrigger::PositionSetting() {
    co_await WaitForSeconds(2.58);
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
    t.Requires<Collider>();
}

void SittingCollider::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    GameObject* go = other->gameObject();
    if (Rigidbody* rb = go->GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
    other->SetEnabled(false);
    if (auto* uc = go->GetComponent<ThirdPersonUserControl>()) uc->SetEnabled(false);
    if (auto* ch = go->GetComponent<ThirdPersonCharacter>()) ch->SetEnabled(false);
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    if (auto* ch = go->GetComponent<ThirdPersonCharacter>()) ch->SittingDown();
    curTrans = go->transform();
    if (PositionParticles) PositionParticles->SetActive(false);
    StartRoutine(PositionSetting());
}

Routine SittingCollider::PositionSetting() {
    co_await WaitForSeconds(2.58);
    while (curTrans && sittingPosition && glm::distance(curTrans->position(), sittingPosition->position()) > 0.1f) {
        curTrans->SetPosition(MoveTowards(curTrans->position(), sittingPosition->position(), Time::DeltaTime()));
        co_await NextFrame();
        Log::Info("Sit");
    }
}

void SittingCollider::Reflect(TypeBuilder<SittingCollider>& t) {
    t.Field("sittingPosition", &SittingCollider::sittingPosition);
    t.Field("PositionParticles", &SittingCollider::PositionParticles);
    t.Requires<Collider>();
}

void SittingKids::OnEnable() {
    if (auto* a = GetComponent<Animator>()) a->SetInteger("Index", AnimationIndex);
}

void SittingKids::Reflect(TypeBuilder<SittingKids>& t) { t.Field("AnimationIndex", &SittingKids::AnimationIndex); }

void ClassStudent::Start() {
    anim = GetComponent<Animator>();
    Animator* a = anim.Get();
    if (!a) return;
    static const char* kPoses[] = {"SittingPose", "SittingTalking", "Sitting"};
    a->SetBool(kPoses[std::rand() % 3], true);
}

void ClassCameraController::OnEnable() {
    if (auto* orbit = GetComponent<OrbitCamera>()) orbit->SetEnabled(false);
}

void ClassCameraController::FixedUpdate() {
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
    gameObject()->SetActive(true);
    if (AssigmentBtn) AssigmentBtn->SetActive(false);
    if (AssignmentBtnTrigger) AssignmentBtnTrigger->SetActive(false);
    // Handing it in is what the day waits for.
    AssignmentGiven = true;
}

void GiveAssignment::AssignmentOnOff(bool active) { if (AssigmentBtn) AssigmentBtn->SetActive(active); }

void GiveAssignment::Reflect(TypeBuilder<GiveAssignment>& t) {
    t.Field("AssignmentGiven", &GiveAssignment::AssignmentGiven);
    t.Field("AssigmentBtn", &GiveAssignment::AssigmentBtn);
    t.Field("AssignmentBtnTrigger", &GiveAssignment::AssignmentBtnTrigger);
    t.Method("PutAssignment", &GiveAssignment::PutAssignment);
    t.Method("AssignmentOnOff", &GiveAssignment::AssignmentOnOff);
}

}  // namespace game
