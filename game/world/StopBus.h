#pragma once
// The school bus cut scene: the bus stop brakes the arriving bus, opens its door, boards the
// waiting children and the player, closes the door, pulls away and fades the screen out into
// the day. The boarding children adapt their own path mover to their animation.
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/path/PathMover.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Collider;
}

namespace game {
using namespace engine;

class StopBus : public Behaviour {
public:
    float stopRate = 1;  // path-speed units per second
    Ref<Animator> BusGateAnim;
    std::vector<Ref<GameObject>> kids;
    std::vector<Ref<GameObject>> Players;  // indexed like the saved key "SelectedCharacter"
    std::shared_ptr<AudioClip> DoorSound;
    Ref<AudioSource> HootingSound;
    Ref<GameObject> SkipBtn;
    Ref<GameObject> OpenedGate;
    Ref<GameObject> ClosedGate;

    void OnTriggerEnter(Collider* other) override;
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
    void Start() override;
    void LateUpdate() override;
    void ChangeSpeed(float speed);
    void InAir(bool air);
    static void Reflect(TypeBuilder<BusKidsController>& t);

private:
    // Path events may call in before this child's first frame: take the parts when first needed.
    bool Take();
    Ref<Animator> anim;
    Ref<PathMover> splin;
    bool taken_ = false;
};

}  // namespace game
