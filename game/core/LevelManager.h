#pragma once
// The day's task sequencer: opens the trigger points one at a time, runs the task bound to each
// and waits for it, and completes the day after the last one.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

#include "game/core/TaskCodes.h"
namespace game {
using namespace engine;

class PositioningEventTrigger;
class GiveAssignment;
class QuizStarter;
class FreezeTagGame;
class Puzzle;
class Lunch;
class PickAble;
class PlayInSportsHall;
class LevelManager;

// How a task joins the day: its code, which dispatcher (seated or on foot), whether its task
// object is there, the start action, the finished condition (polled once per frame) and the
// finishing steps. Each task registers its own binding; the table grows without rework here.
struct TaskBinding {
    int code = 0;
    bool seated = false;
    void For(SeatedTask t) { code = int(t), seated = true; }
    void For(OnFootTask t) { code = int(t), seated = false; }
    const char* field = "";  // the sequencer field that refers to the task, for the log line
    std::function<bool(LevelManager&)> present;
    std::function<void(LevelManager&)> start;
    std::function<bool(LevelManager&)> finished;
    std::function<void(LevelManager&)> finish;
};

class LevelManager : public Behaviour {
public:
    static Ref<LevelManager> levelManager;
    std::vector<Ref<PositioningEventTrigger>> ProgressingPositions;
    int index = 0;
    // The tasks of the day (each bound by its code in the binding table).
    Ref<QuizStarter> Quiz;
    Ref<FreezeTagGame> freezeGame;
    Ref<Puzzle> puzzle;
    Ref<Lunch> lunch;
    Ref<GiveAssignment> assignment;
    Ref<PickAble> pickableObject;
    Ref<PlayInSportsHall> SportHallPlay;
    Ref<SceneObject> BaloonQuiz;

    void OnCreate() override;
    void OnFirstFrame() override;
    Routine ProgressPositionUpdate();
    Routine SittingActionCheck(Ref<PositioningEventTrigger> point);
    Routine WaitForTaskToFinish(Ref<PositioningEventTrigger> point);

    static void AddBinding(TaskBinding b);
    static const TaskBinding* FindBinding(bool seated, int code);
    // The finishing steps the bindings share.
    static void PlayBell();
    static void StandPlayerUp();
    static void BackToOrbitCamera();

    static void Reflect(TypeBuilder<LevelManager>& t);
    static void RegisterOwnBindings();

private:
    Routine RunBinding(const TaskBinding* b, Ref<PositioningEventTrigger> point);
    std::string PointName(int i) const;
};

}  // namespace game
