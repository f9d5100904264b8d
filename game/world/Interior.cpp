/*
 * Turns trigger callbacks into SetActive calls on scene objects. Interior and InteriorOner react
 * only to a shape tagged Player, while TriggerOnOff ignores the tag. None of them records who is
 * inside.
 */
#include "game/world/Interior.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"

namespace game {

namespace {
bool IsPlayer(const Shape* c) { return c && c->HasTag("Player"); }
}  // namespace

void Interior::OnCreate() {
    if (!interior) Log::Warning("Interior on '" + name() + "': 'interior' is not set; entering the zone does nothing");
}

void Interior::OnTriggerBegin(Shape* other) {
    if (!IsPlayer(other)) return;
    // Flips the state the object has now: one that starts hidden shows on the first entry and
    // hides on the second.
    if (SceneObject* g = interior.Get()) g->SetActive(!g->IsActive());
}

void Interior::Reflect(TypeBuilder<Interior>& t) { t.Field("interior", &Interior::interior); }

void InteriorOner::OnCreate() {
    if (!Interior) Log::Warning("InteriorOner on '" + name() + "': 'Interior' is not set; the zone shows nothing");
}

void InteriorOner::OnTriggerStay(Shape* other) {
    if (!IsPlayer(other)) return;
    // Set again on each stay callback, so an interior hidden by something else comes back while
    // the player is inside.
    if (SceneObject* g = Interior.Get()) g->SetActive(true);
}

void InteriorOner::OnTriggerEnd(Shape* other) {
    if (!IsPlayer(other)) return;
    if (SceneObject* g = Interior.Get()) g->SetActive(false);
}

void InteriorOner::Reflect(TypeBuilder<InteriorOner>& t) { t.Field("Interior", &InteriorOner::Interior); }

void TriggerOnOff::OnTriggerBegin(Shape* other) {
    for (auto& o : objects)
        if (o) o->SetActive(true);
}

void TriggerOnOff::OnTriggerEnd(Shape* other) {
    for (auto& o : objects)
        if (o) o->SetActive(false);
}

void TriggerOnOff::Reflect(TypeBuilder<TriggerOnOff>& t) { t.Field("objects", &TriggerOnOff::objects); }

}  // namespace game
