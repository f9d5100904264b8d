#include "game/minigames/TrueFalse.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

namespace game {

void TrueFalse::OnEnable() {
    if (auto* a = GetComponent<Animator>()) a->SetEnabled(true);
    Invoke("Off", 1.5f);
}

void TrueFalse::Off() {
    if (auto* a = GetComponent<Animator>()) a->SetEnabled(false);
    gameObject()->SetActive(false);
}

void TrueFalse::Reflect(TypeBuilder<TrueFalse>& t) {
    t.Requires<Animator>();
    t.Method("Off", &TrueFalse::Off);
}

}  // namespace game
