/*
 * Each activation switches the object's animation controller on and schedules Off, which switches
 * it off again and deactivates the object, ready for the next activation.
 */
#include "game/minigames/TrueFalse.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"

namespace game {

void TrueFalse::OnActivate() {
    if (auto* a = Get<AnimationController>()) a->SetEnabled(true);
    CallLater(&TrueFalse::Off, 1.5f);
}

void TrueFalse::Off() {
    if (auto* a = Get<AnimationController>()) a->SetEnabled(false);
    object()->SetActive(false);
}

void TrueFalse::Reflect(TypeBuilder<TrueFalse>& t) {
    t.Requires<AnimationController>();
    t.Method("Off", &TrueFalse::Off);
}

}  // namespace game
