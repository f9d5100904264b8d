/*
 * Runs two timed bus scenes as routines and keeps the children's animation in step with their
 * paths. In StopBus the trigger records the bus and its speed, PickUpPassenger brakes, boards and
 * drives off, and the end of the fade leads to EndCutScene, which hands over to the day.
 * BusArrival waits for the level manager's object to be active and then plays its own scene once.
 * BusKidsController looks up its parts on first use, so its methods can be called in any order.
 */
#include "game/world/StopBus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Shape.h"
#include "engine/services/PrefsStore.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/core/SoundManager.h"
#include "game/core/TimeController.h"
#include "game/frontend/Fade.h"

namespace game {

void StopBus::OnTriggerBegin(Shape* other) {
    if (!other || !other->HasTag("Bus")) return;
    // A bus of several colliders enters once per collider; one stop is enough.
    if (stop_.IsRunning()) return;
    // The shape that entered may be a child of the object that carries the path, so the parents
    // are searched as well.
    PathMover* mover = other->Get<PathMover>();
    if (!mover) mover = other->object()->GetInParent<PathMover>();
    if (!mover) {
        Log::Warning("StopBus on '" + name() + "': the bus '" + other->object()->name +
                     "' has no PathMover on it or above it; the bus cannot stop here");
        return;
    }
    bus = other->transform();
    busSpline = mover;
    // Must be read before the routine starts: braking takes the mover's speed to 0, and this value
    // is the one the bus later returns to.
    busSpeed = mover->speed;
    stop_ = StartRoutine(PickUpPassenger());
}

void StopBus::PlayDoorSound() {
    if (AudioManager* a = AudioManager::audioManager.Get()) a->PlaySound(DoorSound);
    else Log::Warning("StopBus on '" + name() + "': there is no AudioManager in the scene to play the door sound");
}

Routine StopBus::PickUpPassenger() {
    if (stopRate <= 0 && busSpline && busSpline->speed > 0)
        Log::Warning("StopBus on '" + name() + "': 'stopRate' is " + std::to_string(stopRate) +
                     "; a bus cannot brake with it, so it stops at once (give a positive rate)");
    // The last step may take the speed below 0 for a frame; it is then set to exactly 0.
    while (stopRate > 0 && busSpline && busSpline->speed > 0) {
        // Scaled by frame time, so braking takes the same time at any frame rate: from speed 6
        // with the default stopRate of 1, about 6 seconds.
        busSpline->ChangeSpeed(busSpline->speed - stopRate * Time::DeltaTime());
        co_await NextFrame();
    }
    if (busSpline) busSpline->ChangeSpeed(0);
    co_await WaitSeconds(1);

    if (BusGateAnim) BusGateAnim->SetEnabled(true);
    Log::Info("DoorSound");
    PlayDoorSound();
    co_await WaitSeconds(2);

    if (HootingSound) HootingSound->Play();
    const size_t count = kids.size();
    // The volume rises with each child: with four it is set to 0, 0.25, 0.5 and 0.75, so it never
    // gets to 1 here. The float casts matter, since whole-number division would give 0 every time.
    // An empty slot still takes its 0.6 seconds, and an empty list skips the loop and with it the
    // division.
    for (size_t i = 0; i < count; ++i) {
        if (SceneObject* k = kids[i].Get()) k->SetActive(true);
        if (HootingSound) HootingSound->SetVolume(float(i) / float(count));
        co_await WaitSeconds(0.6);
    }
    int chosen = Prefs().GetInt("SelectedCharacter");
    // The size is cast to int so that a negative saved number compares as negative instead of
    // turning into a huge unsigned one.
    if (chosen < 0 || chosen >= int(Players.size())) {
        Log::Warning("StopBus on '" + name() + "': \"SelectedCharacter\" " + std::to_string(chosen) + " has no boarding object ('Players' has " +
                     std::to_string(Players.size()) + "); using the first");
        chosen = 0;
    }
    // With an empty Players list the fallback index 0 is out of range too, so it is tested again
    // and nobody is shown.
    if (chosen < int(Players.size()))
        if (SceneObject* p = Players[size_t(chosen)].Get()) p->SetActive(true);
    co_await WaitSeconds(3);

    if (BusGateAnim) BusGateAnim->SetBool("Close", true);
    PlayDoorSound();
    co_await WaitSeconds(2);

    // A fixed step per frame, not scaled by time: 3 speed units a second at 60 frames.
    while (busSpline && busSpline->speed < busSpeed) {
        // The last step can pass busSpeed by a little less than 0.05, as nothing clamps it here.
        busSpline->ChangeSpeed(busSpline->speed + 0.05f);
        co_await NextFrame();
    }

    if (Fade* f = Fade::Do.Get()) {
        // The handler holds a Ref and not a bare this, and looks it up when the fade ends, so it
        // does nothing if the reference is empty by then. It is added before FadeIn so that the
        // end of the fade cannot be missed.
        Ref<StopBus> self = this;
        fadeHandler_ = Fade::OnFadedIn.Add([self] {
            if (StopBus* s = self.Get()) s->EndCutScene();
        });
        f->FadeIn(5);
    } else {
        Log::Warning("StopBus on '" + name() + "': there is no Fade in the scene; the cut scene ends without fading");
        EndCutScene();
    }
}

// Reached from the fade handler, directly when there is no Fade, or through its reflected name.
// Each partner object is looked up separately, so a missing one does not hold up the remaining
// steps.
void StopBus::EndCutScene() {
    // The fade-in left a black image; a fresh one starts transparent, and the fade-out below
    // finds it already clear and ends at once.
    if (Fade* f = Fade::Do.Get()) f->FadeIn(5);
    // 0 stands for no handler. Taking it off keeps a later fade-in, including the one just
    // started, from ending the cut scene again.
    if (fadeHandler_) Fade::OnFadedIn.Remove(fadeHandler_);
    fadeHandler_ = 0;
    if (Manager* m = Manager::manager.Get()) m->EndStarterCutScene();
    else Log::Warning("StopBus on '" + name() + "': there is no Manager in the scene to end the cut scene");
    if (GamePlayUIController* hud = GamePlayUIController::Instance.Get()) hud->isTime = true;
    else Log::Warning("StopBus on '" + name() + "': there is no GamePlayUIController in the scene; the day clock does not start");
    if (SkipBtn) SkipBtn->SetActive(false);
    Gate();
    if (Fade* f = Fade::Do.Get()) f->FadeOut(5);
}

void StopBus::Gate() {
    if (ClosedGate) ClosedGate->SetActive(true);
    if (OpenedGate) OpenedGate->SetActive(false);
}

// The bus, its mover and its speed are not bound, because OnTriggerBegin fills them in at run
// time.
void StopBus::Reflect(TypeBuilder<StopBus>& t) {
    t.Field("stopRate", &StopBus::stopRate);
    t.Field("BusGateAnim", &StopBus::BusGateAnim);
    t.Field("kids", &StopBus::kids);
    t.Field("Players", &StopBus::Players);
    t.Field("DoorSound", &StopBus::DoorSound);
    t.Field("HootingSound", &StopBus::HootingSound);
    t.Field("SkipBtn", &StopBus::SkipBtn);
    t.Field("OpenedGate", &StopBus::OpenedGate);
    t.Field("ClosedGate", &StopBus::ClosedGate);
    t.Method("EndCutScene", &StopBus::EndCutScene);
    t.Method("Gate", &StopBus::Gate);
}

// Checks every frame until the sequencer's object is active. The flag is set before the routine
// starts and is not cleared again, so each instance plays its arrival once.
void BusArrival::OnFrame() {
    if (started_) return;
    // The day has begun once its sequencer runs.
    LevelManager* lm = LevelManager::levelManager.Get();
    if (!lm || !lm->object()->IsActiveInTree()) return;
    started_ = true;
    StartRoutine(Arrive());
}

// With five children and the default KidGap the bus starts to move after about 1 + 5 * 0.7 + 2 +
// 1.5 = 8 seconds.
Routine BusArrival::Arrive() {
    if (SceneObject* bus = Bus.Get()) bus->SetActive(true);
    if (PathMover* p = BusPath.Get()) p->ChangeSpeed(0);
    if (AnimationController* d = Door.Get()) d->SetEnabled(true);
    co_await WaitSeconds(1);
    // Kids must keep its size while this runs, because the loop holds its place in the vector
    // across the waits. An empty slot still costs one gap.
    for (auto& kid : Kids) {
        if (SceneObject* k = kid.Get()) k->SetActive(true);
        co_await WaitSeconds(KidGap);
    }
    co_await WaitSeconds(2);
    if (AnimationController* d = Door.Get()) d->SetBool("Close", true);
    co_await WaitSeconds(1.5f);
    // Pulling away as at the bus stop: a fixed step a frame.
    while (PathMover* p = BusPath.Get()) {
        if (p->speed >= DriveSpeed) break;
        // The clamp makes the bus end at exactly DriveSpeed; from 0 to the default 9 takes about
        // 180 frames.
        p->ChangeSpeed(std::min(DriveSpeed, p->speed + 0.05f));
        co_await NextFrame();
    }
}

void BusArrival::Reflect(TypeBuilder<BusArrival>& t) {
    t.Field("Bus", &BusArrival::Bus);
    t.Field("BusPath", &BusArrival::BusPath);
    t.Field("Door", &BusArrival::Door);
    t.Field("Kids", &BusArrival::Kids);
    t.Field("DriveSpeed", &BusArrival::DriveSpeed);
    t.Field("KidGap", &BusArrival::KidGap);
}

// Searches only once: the flag is set even when nothing is found, so later calls neither search
// nor warn again. Returns true if at least one of the two parts is there.
bool BusKidsController::Take() {
    if (!taken_) {
        taken_ = true;
        anim = Get<AnimationController>();
        if (!anim) anim = object()->GetInChildren<AnimationController>(true);
        splin = Get<PathMover>();
        if (!splin) Log::Warning("BusKidsController on '" + name() + "': its object has no PathMover; add the child's path");
    }
    return splin || anim;
}

void BusKidsController::OnFirstFrame() { Take(); }

void BusKidsController::OnAfterFrame() {
    // Never rolls, whatever its path's bends.
    Vec3 e = transform()->localEulerAngles();
    if (upright) {
        // Turned only about the vertical: the heading of its forward direction on the ground.
        const Vec3 f = transform()->rotation() * Vec3(0, 0, 1);
        // Writes the rotation only when there is a tilt to remove. A forward direction pointing
        // straight up or down has no heading, so it is left alone; one along +x gives atan2(1, 0),
        // a turn of 90 degrees.
        if (std::abs(e.x) > 1e-4f || std::abs(e.z) > 1e-4f)
            if (f.x * f.x + f.z * f.z > 1e-8f) transform()->SetRotation(glm::angleAxis(std::atan2(f.x, f.z), Vec3(0, 1, 0)));
        return;
    }
    if (std::abs(e.z) > 1e-4f) transform()->SetLocalEulerAngles({e.x, e.y, 0});
}

// The animation gets the speed read back from the mover, so it follows what the path really does;
// without a mover it gets the requested value.
void BusKidsController::ChangeSpeed(float speed) {
    Take();
    if (PathMover* p = splin.Get()) p->ChangeSpeed(speed);
    if (AnimationController* a = anim.Get()) a->SetFloat("Speed", splin ? splin->speed : speed);
}

void BusKidsController::InAir(bool air) {
    Take();
    if (AnimationController* a = anim.Get()) a->SetBool("MidAir", air);
}

void BusKidsController::Reflect(TypeBuilder<BusKidsController>& t) {
    t.Field("upright", &BusKidsController::upright);
    t.Method("ChangeSpeed", &BusKidsController::ChangeSpeed);
    t.Method("InAir", &BusKidsController::InAir);
}

}  // namespace game
