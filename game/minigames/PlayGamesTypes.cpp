#include "game/minigames/PlayGamesTypes.h"

#include "engine/core/World.h"
#include "engine/scene/Reflection.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/minigames/EndPoint.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/minigames/Puzzle.h"
#include "game/minigames/Testing.h"

namespace game {

// The finishing steps of the two seated games: the puzzle waits 1 s first and gives the camera
// back, the balloon quiz does not.
Routine FinishSeated(bool puzzle) {
    if (puzzle) co_await WaitSeconds(1);
    LevelManager::PlayBell();
    co_await WaitSeconds(1);
    LevelManager::StandPlayerUp();
    if (puzzle) LevelManager::BackToOrbitCamera();
    if (Manager* m = Manager::manager.Get()) m->OnControls();
}

bool FinishGate::Passed(bool flag, Behaviour& host, bool puzzle) {
    // A binding's finishing steps cannot wait, so the finished condition runs them and holds
    // the day until they are over.
    if (!flag) return false;
    if (!started || !(host_ == &host)) {
        started = true;
        host_ = &host;
        run = host.StartRoutine(FinishSeated(puzzle));
    }
    if (run.IsRunning()) return false;
    started = false;
    return true;
}

namespace {
FinishGate balloonGate, puzzleGate;

// Seated 4: the balloon quiz. Seated 3: the puzzle. On foot 2: freeze tag, begun by the scene.
void AddPlayGameBindings() {
    TaskBinding balloon;
    balloon.For(SeatedTask::BalloonQuiz);
    balloon.field = "BaloonQuiz";
    balloon.present = [](LevelManager& l) { return l.BaloonQuiz && l.BaloonQuiz->Get<Testing>(); };
    balloon.start = [](LevelManager& l) { l.StartRoutine(Start_BaloonQuiz(l.BaloonQuiz)); };
    balloon.finished = [](LevelManager& l) {
        Testing* t = l.BaloonQuiz ? l.BaloonQuiz->Get<Testing>() : nullptr;
        return balloonGate.Passed(t && t->Quiz_Completed, l, false);
    };
    LevelManager::AddBinding(std::move(balloon));

    TaskBinding puzzle;
    puzzle.For(SeatedTask::Puzzle);
    puzzle.field = "puzzle";
    puzzle.present = [](LevelManager& l) { return bool(l.puzzle); };
    puzzle.start = [](LevelManager& l) { l.puzzle->StartRoutine(l.puzzle->StartPuzzle()); };
    puzzle.finished = [](LevelManager& l) { return puzzleGate.Passed(l.puzzle && l.puzzle->PuzzleCompleted, l, true); };
    LevelManager::AddBinding(std::move(puzzle));

    TaskBinding freeze;
    freeze.For(OnFootTask::FreezeTag);
    freeze.field = "freezeGame";
    // No presence check: the field stays empty until the game has begun and stored itself.
    freeze.finished = [](LevelManager& l) { return l.freezeGame && l.freezeGame->AllPlayersCaught; };
    freeze.finish = [](LevelManager&) { LevelManager::PlayBell(); };
    LevelManager::AddBinding(std::move(freeze));
}
}  // namespace

void RegisterPlayGamesTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::Get();
    r.Register<Testing>("Testing");
    r.Register<EndPoint>("EndPoint");
    r.Register<Puzzle>("Puzzle");
    r.Register<PBaseElement>("PBaseElement");
    r.Register<DragElement>("DragElement");
    r.Register<Upper_elements>("Upper_elements");
    r.Register<Puzzle_Starter>("Puzzle_Starter");
    r.Register<PuzzleAdjustment>("PuzzleAdjustment");
    r.Register<FreezeTagGame>("FreezeTagGame");
    r.Register<FriendsController>("FriendsController");
    r.Register<Set_RandomTarget>("Set_RandomTarget");
    AddPlayGameBindings();
    World::AddStaticReset([] {
        Testing::Instance = nullptr;
        EndPoint::Instance = nullptr;
        Puzzle_Starter::instance = nullptr;
        FreezeTagGame::ResetStatics();
        balloonGate = {};
        puzzleGate = {};
    });
}

}  // namespace game
