/*
 * Connects several of the day's tasks to the level manager and registers the component types they
 * use. Each binding hands LevelManager small functions that tell whether the task exists, start
 * it, test for its end and tidy up. The sports hall also keeps state between calls in Hall(),
 * which its start and the world's static reset both clear.
 */
#include "game/world/DayTaskTypes.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/path/PathMover.h"
#include "engine/scene/Reflection.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/world/BathRoomSounds.h"
#include "game/world/EnableDisable.h"
#include "game/world/Interior.h"
#include "game/world/Lunch.h"
#include "game/world/PickAble.h"
#include "game/world/PlayInSportsHall.h"
#include "game/world/StopBus.h"

namespace game {

namespace {
// The sports hall's finishing steps end with a wait of 1 s, which a binding's finish cannot
// hold: the finished test runs those steps once and reports done a second of game time later.
struct HallFinish {
    // Doubles as the mark that the finishing steps have run: empty until then, afterwards the hall
    // they ran for.
    Ref<PlayInSportsHall> hall;
    double doneAt = 0;
};
HallFinish& Hall() {
    static HallFinish h;
    return h;
}

void BindTasks() {
    TaskBinding lunch;
    lunch.For(SeatedTask::Lunch);
    lunch.field = "lunch";
    lunch.present = [](LevelManager& l) { return bool(l.lunch); };
    lunch.start = [](LevelManager& l) {
        l.lunch->object()->SetActive(true);
        l.lunch->StartRoutine(l.lunch->StartLunch());
    };
    lunch.finished = [](LevelManager& l) { return l.lunch && l.lunch->LunchCompleted; };
    lunch.finish = [](LevelManager& l) {
        // No bell after lunch.
        if (l.lunch) l.lunch->object()->SetActive(false);
        LevelManager::StandPlayerUp();
        LevelManager::BackToOrbitCamera();
        if (Manager* m = Manager::manager.Get()) m->OnControls();
    };
    LevelManager::AddBinding(std::move(lunch));

    TaskBinding pick;
    pick.For(OnFootTask::PickUp);
    pick.field = "pickableObject";
    pick.present = [](LevelManager& l) { return bool(l.pickableObject); };
    // This binding sets no start or finish; the task is only watched until the object reports
    // itself picked.
    pick.finished = [](LevelManager& l) { return l.pickableObject && l.pickableObject->picked; };
    LevelManager::AddBinding(std::move(pick));

    TaskBinding hall;
    hall.For(OnFootTask::SportsHall);
    hall.field = "SportHallPlay";
    hall.present = [](LevelManager& l) { return bool(l.SportHallPlay); };
    hall.start = [](LevelManager& l) {
        l.SportHallPlay->display = true;
        // Forgets the previous finish; otherwise a second visit to the same hall would skip the
        // bell and the wait.
        Hall() = {};
    };
    hall.finished = [](LevelManager& l) {
        PlayInSportsHall* h = l.SportHallPlay.Get();
        if (!h || !h->Played) return false;
        // Entered on the first test after Played turns true, so repeated tests ring the bell once.
        // At game time 40 doneAt becomes 41, and the tests answer false until then.
        if (Hall().hall != h) {
            h->display = false;
            LevelManager::PlayBell();
            Hall() = {h, Time::GameTime() + 1.0};
        }
        return Time::GameTime() >= Hall().doneAt;
    };
    LevelManager::AddBinding(std::move(hall));
}
}  // namespace

void RegisterDayTaskTypes() {
    // A second call would otherwise add the bindings and the static reset again.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPathTypes();
    Registry& r = Registry::Get();
    r.Register<PickAble>("PickAble");
    r.Register<PickButton>("PickButton");
    r.Register<PlayInSportsHall>("PlayInSportsHall");
    r.Register<Interior>("Interior");
    r.Register<InteriorOner>("InteriorOner");
    r.Register<TriggerOnOff>("TriggerOnOff");
    r.Register<EnableDisable>("EnableDisable");
    r.Register<Deactivator>("Deactivator");
    r.Register<BathRoomSounds>("BathRoomSounds");
    r.Register<Lunch>("Lunch");
    r.Register<MovingFruit>("MovingFruit");
    r.Register<StopBus>("StopBus");
    r.Register<BusArrival>("BusArrival");
    r.Register<BusKidsController>("BusKidsController");
    // Drops the hall reference and its time, so a finish from before the reset isn't taken for a
    // new one.
    World::AddStaticReset([] { Hall() = {}; });
    BindTasks();
}

}  // namespace game
