/*
 * Drives two components from their activation callbacks. The switch keeps its index between
 * activations: with 3 objects, OnActivate shows entry 0 and the following OnDeactivate raises the
 * index to 1; after entry 2 it is 3, which the next activation turns back into 0. Deactivator only
 * schedules a delayed call that switches its own object off.
 */
#include "game/world/EnableDisable.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Tween.h"

namespace game {

TurnTween* EnableDisable::Door() {
    if (index >= 0 && index < int(OpenDoor.size()) && OpenDoor[size_t(index)]) return OpenDoor[size_t(index)].Get();
    // The flag is shared with OnActivate, so one component logs at most one of the two messages.
    if (!warned_) {
        warned_ = true;
        Log::Warning("EnableDisable on '" + name() + "': no door tween for entry " + std::to_string(index) + " ('OpenDoor' has " +
                     std::to_string(OpenDoor.size()) + " for " + std::to_string(objects.size()) +
                     " objects); give one TurnTween per object");
    }
    return nullptr;
}

void EnableDisable::OnActivate() {
    if (index >= int(objects.size()) || index < 0) index = 0;
    // Everything is hidden before the chosen entry is shown, so an object listed twice still ends
    // up visible.
    for (auto& o : objects)
        if (o) o->SetActive(false);
    if (objects.empty()) {
        if (!warned_) {
            warned_ = true;
            Log::Warning("EnableDisable on '" + name() + "': 'objects' is empty; there is nothing to switch");
        }
        return;
    }
    if (SceneObject* o = objects[size_t(index)].Get()) o->SetActive(true);
    if (TurnTween* d = Door()) d->Forward();
}

void EnableDisable::OnDeactivate() {
    if (objects.empty()) return;
    if (index >= int(objects.size())) index = 0;
    if (SceneObject* o = objects[size_t(index)].Get()) o->SetActive(true);
    if (TurnTween* d = Door()) d->Backward();
    ++index;  // wraps to 0 on the next activation
}

void EnableDisable::Reflect(TypeBuilder<EnableDisable>& t) {
    t.Field("objects", &EnableDisable::objects);
    t.Field("OpenDoor", &EnableDisable::OpenDoor);
    t.Field("index", &EnableDisable::index);
}

void Deactivator::OnActivate() { CallLater(&Deactivator::Off_It, time); }

void Deactivator::Off_It() { object()->SetActive(false); }

void Deactivator::Reflect(TypeBuilder<Deactivator>& t) {
    t.Field("time", &Deactivator::time);
    t.Method("Off_It", &Deactivator::Off_It);
}

}  // namespace game
