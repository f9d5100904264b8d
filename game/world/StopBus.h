#pragma once
// The school bus cut scene: the bus stop brakes the arriving bus, opens its door, boards the
// waiting children and the player, closes the door, pulls away and fades the screen out into
// the day. The boarding children adapt their own path mover to their animation.
#include <memory>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/path/PathMover.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Shape;
}

namespace game {
using namespace engine;

class StopBus : public Behaviour {
public:
    float stopRate = 1;  // path-speed units per second
    Ref<AnimationController> BusGateAnim;
    std::vector<Ref<SceneObject>> kids;
    std::vector<Ref<SceneObject>> Players;  // indexed like the saved key "SelectedCharacter"
    std::shared_ptr<SoundClip> DoorSound;
    Ref<SoundPlayer> HootingSound;
    Ref<SceneObject> SkipBtn;
    Ref<SceneObject> OpenedGate;
    Ref<SceneObject> ClosedGate;

    void OnTriggerBegin(Shape* other) override;
    Routine PickUpPassenger();
    void EndCutScene();
    void Gate();
    static void Reflect(TypeBuilder<StopBus>& t);

private:
    void PlayDoorSound();
    Ref<Transform> bus;
    Ref<PathMover> busSpline;
    float busSpeed = 0;
    RoutineRef stop_;
    int fadeHandler_ = 0;
};

class BusKidsController : public Behaviour {
public:
    void OnFirstFrame() override;
    void OnAfterFrame() override;
    void ChangeSpeed(float speed);
    void InAir(bool air);
    static void Reflect(TypeBuilder<BusKidsController>& t);

private:
    // Path events may call in before this child's first frame: take the parts when first needed.
    bool Take();
    Ref<AnimationController> anim;
    Ref<PathMover> splin;
    bool taken_ = false;
};

}  // namespace game
