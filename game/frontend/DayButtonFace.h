#pragma once
// The face of a day on the day selection: a finished day wears its star, the next day to play
// pulses gently, and a locked day (its number still showing) gives a little shake when tapped.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class DayButtonFace : public Behaviour {
public:
    int day = 1;
    Ref<SceneObject> Star;  // shown once the day is finished
    Ref<SceneObject> Lock;  // the lock overlay the level selection takes off

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTap(PointerEvent& e) override;
    bool Pulsing() const { return pulsing_; }
    bool Shaking() const;
    static void Reflect(TypeBuilder<DayButtonFace>& t);

private:
    bool pulsing_ = false;
    double shakeFrom_ = -10;
};

}  // namespace game
