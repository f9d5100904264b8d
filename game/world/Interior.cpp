#include "game/world/Interior.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
bool IsPlayer(const Collider* c) { return c && c->CompareTag("Player"); }
}  // namespace

void Interior::Awake() {
    if (!interior) Log::Warning("Interior on '" + name() + "': 'interior' is not set; entering the zone does nothing");
}

void Interior::OnTriggerEnter(Collider* other) {
    if (!IsPlayer(other)) return;
    if (GameObject* g = interior.Get()) g->SetActive(!g->activeSelf());
}

void Interior::Reflect(TypeBuilder<Interior>& t) { t.Field("interior", &Interior::interior); }

void InteriorOner::Awake() {
    if (!Interior) Log::Warning("InteriorOner on '" + name() + "': 'Interior' is not set; the zone shows nothing");
}

void InteriorOner::OnTriggerStay(Collider* other) {
    if (!IsPlayer(other)) return;
    if (GameObject* g = Interior.Get()) g->SetActive(true);
}

void InteriorOner::OnTriggerExit(Collider* other) {
    if (!IsPlayer(other)) return;
    if (GameObject* g = Interior.Get()) g->SetActive(false);
}

void InteriorOner::Reflect(TypeBuilder<InteriorOner>& t) { t.Field("Interior", &InteriorOner::Interior); }

void TriggerOnOff::OnTriggerEnter(Collider* other) {
    for (auto& o : objects)
        if (o) o->SetActive(true);
}

void TriggerOnOff::OnTriggerExit(Collider* other) {
    for (auto& o : objects)
        if (o) o->SetActive(false);
}

void TriggerOnOff::Reflect(TypeBuilder<TriggerOnOff>& t) { t.Field("objects", &TriggerOnOff::objects); }

}  // namespace game
