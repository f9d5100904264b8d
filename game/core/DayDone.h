#pragma once
// The level-complete panel's words: the day is done, and "One more day?" is asked once per run
// of the game, never again. No streaks, no reminders to come back.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {
using namespace engine;

class DayDone : public Behaviour {
public:
    Ref<Text> Message;    // on the panel
    Ref<Text> NextLabel;  // the next-day button's label
    static bool asked;    // "One more day?" was asked in this run

    void OnActivate() override;

    static void Reflect(TypeBuilder<DayDone>& t);
};

}  // namespace game
