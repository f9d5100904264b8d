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

// The bus at school as the day begins (after the ride, or at once without it): it stands with
// its door open, the other children step off one after another and walk off along their own
// paths (into the school), then the door closes and the bus pulls away.
class BusArrival : public Behaviour {
public:
    Ref<SceneObject> Bus;          // the standing bus, shown as the day begins
    Ref<PathMover> BusPath;        // its way off; speed 0 until it pulls away
    Ref<AnimationController> Door;  // opens when enabled, closes on "Close"
    std::vector<Ref<SceneObject>> Kids;  // each with its own path off the bus, activated in order
    float DriveSpeed = 9;
    float KidGap = 0.7f;  // seconds between two children stepping off

    void OnFrame() override;
    bool Started() const { return started_; }
    static void Reflect(TypeBuilder<BusArrival>& t);

private:
    Routine Arrive();
    bool started_ = false;
};

class BusKidsController : public Behaviour {
public:
    // Also never leans forward or back where its path climbs or drops (stepping off the bus).
    bool upright = false;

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
