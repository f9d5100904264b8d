/*
 * Links pick-ups in the scene with one shared on-screen button. When the player enters, the object
 * lights up and hands itself to the PickButton beside the Manager, which remembers it; Pick then
 * calls ObjectPicked on the remembered object and hides the button. If the Manager or its
 * PickButton is missing, a line is logged, and the glow and the pickAble flag still change.
 */
#include "game/world/PickAble.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"
#include "engine/render/MeshDraw.h"
#include "game/core/Manager.h"

namespace game {

void PickAble::OnTriggerBegin(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    pickAble = true;
    ChangeEmission(true);
    if (PickButton* b = PickButton::OfManager(this)) b->PickBtnON(this);
}

void PickAble::OnTriggerEnd(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    pickAble = false;
    ChangeEmission(false);
    if (PickButton* b = PickButton::OfManager(this)) b->PickBtnOff();
}

void PickAble::ChangeEmission(bool On) {
    // Black adds no emitted light, so it serves as the off state.
    for (auto& r : renderer)
        if (MeshDraw* mr = r.Get()) mr->material().SetColor("_EmissionColor", On ? Color::White() : Color::Black());
}

void PickAble::ObjectPicked() {
    picked = true;
    // The object is only made inactive, not destroyed, so picked can still be read afterwards.
    object()->SetActive(false);
}

void PickAble::Reflect(TypeBuilder<PickAble>& t) {
    t.Field("renderer", &PickAble::renderer);
    t.Field("pickAble", &PickAble::pickAble);
    t.Field("picked", &PickAble::picked);
    t.Method("ChangeEmission", &PickAble::ChangeEmission);
    t.Method("ObjectPicked", &PickAble::ObjectPicked);
}

PickButton* PickButton::OfManager(const Component* asking) {
    Manager* m = Manager::manager.Get();
    PickButton* b = m ? m->Get<PickButton>() : nullptr;
    if (!b)
        Log::Warning("PickAble '" + asking->name() + "': " +
                     (m ? "the Manager's object '" + m->name() + "' has no PickButton; add one there"
                        : std::string("there is no Manager in the scene")) +
                     " so that the pick button can be shown");
    return b;
}

void PickButton::OnCreate() {
    if (!pickButton) Log::Warning("PickButton on '" + name() + "': 'pickButton' is not set; the pick button never shows");
}

void PickButton::PickBtnON(PickAble* pickableObject) {
    // Only the latest offer is kept: if the player enters a second trigger before picking, Pick
    // takes the second object.
    curPickableObject = pickableObject;
    if (pickButton) pickButton->SetActive(true);
}

void PickButton::PickBtnOff() {
    // Hides the button only; curPickableObject keeps its value until the next offer.
    if (pickButton) pickButton->SetActive(false);
}

void PickButton::Pick() {
    // Pressed before anything was offered (or after the offer went away): nothing to pick.
    if (PickAble* p = curPickableObject.Get()) p->ObjectPicked();
    PickBtnOff();
}

void PickButton::Reflect(TypeBuilder<PickButton>& t) {
    t.Field("pickButton", &PickButton::pickButton);
    t.Method("PickBtnON", &PickButton::PickBtnON);
    t.Method("PickBtnOff", &PickButton::PickBtnOff);
    t.Method("Pick", &PickButton::Pick);
}

}  // namespace game
