/*
 * Runs the day as one coroutine that opens the trigger points in list order, waits until each is
 * done and then asks Manager to complete the level. A point that needs a seated player or an
 * on-foot task hands over to a second routine, which looks up a TaskBinding by task code and runs
 * it through RunBinding. The bindings live in one table shared by the whole program, so a task has
 * to be registered before its point opens. The small static helpers are steps that bindings can
 * reuse when they finish.
 */
#include "game/core/LevelManager.h"

#include <deque>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/core/DirectionArrow.h"
#include "game/core/Manager.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/minigames/Puzzle.h"
#include "game/minigames/QuizStarter.h"
#include "game/world/Lunch.h"
#include "game/world/PickAble.h"
#include "game/world/PlayInSportsHall.h"
#include "game/world/ThirdPersonCharacter.h"

namespace game {

Ref<LevelManager> LevelManager::levelManager;

namespace {
std::deque<TaskBinding>& Bindings() {  // stable addresses: routines hold entries
    static std::deque<TaskBinding> v;
    return v;
}
}  // namespace

void LevelManager::AddBinding(TaskBinding b) {
    // A second registration for the same code and kind overwrites the entry in place, so pointers
    // from FindBinding stay valid but see the new callbacks.
    for (auto& x : Bindings())
        if (x.code == b.code && x.seated == b.seated) { x = std::move(b); return; }
    Bindings().push_back(std::move(b));
}

// Seated and on-foot tasks may use the same number, so the lookup needs both parts of the key.
const TaskBinding* LevelManager::FindBinding(bool seated, int code) {
    for (auto& b : Bindings())
        if (b.seated == seated && b.code == code) return &b;
    return nullptr;
}

void LevelManager::PlayBell() {
    if (Manager* m = Manager::manager.Get()) m->BellSoundPlay();
}

void LevelManager::StandPlayerUp() {
    if (Manager* m = Manager::manager.Get())
        if (Transform* p = m->Player())
            if (auto* ch = p->object()->Get<ThirdPersonCharacter>()) ch->Standing();
}

void LevelManager::BackToOrbitCamera() {
    Camera* cam = Camera::main();
    if (!cam) return;
    if (auto* cc = cam->Get<ClassCameraController>()) cc->SetEnabled(false);
    if (auto* orbit = cam->Get<OrbitCamera>()) orbit->SetEnabled(true);
}

void LevelManager::RegisterOwnBindings() {
    TaskBinding b;
    b.For(OnFootTask::Assignment);
    b.field = "assignment";
    b.present = [](LevelManager& l) { return bool(l.assignment); };
    b.finished = [](LevelManager& l) { return l.assignment && l.assignment->AssignmentGiven; };
    AddBinding(std::move(b));
}

void LevelManager::OnCreate() {
    if (!levelManager) levelManager = this;
}

// Every point is switched off before the routine starts, so a later point cannot be triggered
// ahead of its turn.
void LevelManager::OnFirstFrame() {
    for (auto& p : ProgressingPositions)
        if (p) p->object()->SetActive(false);
    index = 0;
    StartRoutine(ProgressPositionUpdate());
}

std::string LevelManager::PointName(int i) const {
    return "trigger point " + std::to_string(i) + " of '" + name() + "'";
}

// With three points, index runs 0, 1, 2; at 3 the day is over and completion follows after a delay
// of 2. An empty list completes at once.
Routine LevelManager::ProgressPositionUpdate() {
    for (;;) {
        if (index >= int(ProgressingPositions.size())) {
            Log::Info("AllDone");
            if (Manager* m = Manager::manager.Get()) m->LevelComplete(2);
            co_return;
        }
        Ref<PositioningEventTrigger> point = ProgressingPositions[size_t(index)];
        if (!point) {
            // An empty entry would stop the day for good: skip it, and say so.
            Log::Warning("LevelManager: " + PointName(index) + " is empty; skipped");
        } else {
            point->object()->SetActive(true);
            if (DirectionArrow* a = DirectionArrow::arrow.Get()) {
                a->target = point->transform();
                a->object()->SetActive(true);
            }
            // Sit wins when both flags are set. The routine resumes only after the task routine
            // has ended.
            if (point->Sit) co_await WaitForRoutine(StartRoutine(SittingActionCheck(point)));
            else if (point->TaskWithoutSitting) co_await WaitForRoutine(StartRoutine(WaitForTaskToFinish(point)));
            // The task alone does not close a point: it must also have been triggered. A point
            // destroyed meanwhile counts as done, so the day goes on.
            co_await WaitUntil([point] { return !point || point->firstTriggered; });
        }
        ++index;
        Log::Info(std::to_string(index));
    }
}

// Of the callbacks only finished is required; an unset present means the task is taken to be
// there. A skipped task still leaves the caller waiting for the trigger.
Routine LevelManager::RunBinding(const TaskBinding* b, Ref<PositioningEventTrigger> point) {
    if (b->present && !b->present(*this)) {
        Log::Warning("LevelManager: " + PointName(index) + " ('" + (point ? point->name() : std::string("?")) + "') has task " +
                     std::to_string(b->code) + " but no '" + b->field + "' is set; the task is skipped");
        co_return;
    }
    if (b->start) b->start(*this);
    co_await WaitUntil([this, b] { return b->finished(*this); });
    if (b->finish) b->finish(*this);
}

// The task code is read only after the player sits, and the point is checked again because it may
// have been destroyed during the wait.
Routine LevelManager::SittingActionCheck(Ref<PositioningEventTrigger> point) {
    co_await WaitUntil([point] { return !point || point->isSeated; });
    if (!point) co_return;
    const TaskBinding* b = FindBinding(true, point->taskIndex);
    if (!b) co_return;  // no task: the player stays seated
    co_await WaitForRoutine(StartRoutine(RunBinding(b, point)));
}

Routine LevelManager::WaitForTaskToFinish(Ref<PositioningEventTrigger> point) {
    if (!point) co_return;
    const TaskBinding* b = FindBinding(false, point->taskIndex);
    if (!b) co_return;
    co_await WaitForRoutine(StartRoutine(RunBinding(b, point)));
}

void LevelManager::Reflect(TypeBuilder<LevelManager>& t) {
    // index is left out because OnFirstFrame resets it.
    t.Field("ProgressingPositions", &LevelManager::ProgressingPositions);
    t.Field("Quiz", &LevelManager::Quiz);
    t.Field("freezeGame", &LevelManager::freezeGame);
    t.Field("puzzle", &LevelManager::puzzle);
    t.Field("lunch", &LevelManager::lunch);
    t.Field("assignment", &LevelManager::assignment);
    t.Field("pickableObject", &LevelManager::pickableObject);
    t.Field("SportHallPlay", &LevelManager::SportHallPlay);
    t.Field("BaloonQuiz", &LevelManager::BaloonQuiz);
}

}  // namespace game
