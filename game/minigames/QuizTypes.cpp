#include "game/minigames/QuizTypes.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Reflection.h"
#include "game/core/LevelManager.h"
#include "game/minigames/FlipQstnHandler.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/QuizStarter.h"
#include "game/minigames/QuizTimer.h"
#include "game/minigames/ShowInputFieldInput.h"
#include "game/minigames/TrueFalse.h"

namespace game {

namespace {
// The quizzes' finishing steps are "bell, wait 1 s, stand up"; a binding's finish runs at once,
// so the wait is folded into its finished condition: the bell rings when the quiz reports done,
// and the task counts as finished 1 s of game time later.
struct BellWait {
    ObjectId task;
    double since = 0;
};
BellWait g_bell;
Ref<NamePictureQuiz> g_nameQuiz;  // found once at the task's start, polled every frame after

bool DoneAfterBell(const Object* task, bool done) {
    if (!done || !task) return false;
    if (!(g_bell.task == task->Id())) {
        g_bell.task = task->Id();
        g_bell.since = Time::GameTime();
        LevelManager::PlayBell();
    }
    return Time::GameTime() - g_bell.since >= 1.0 - 1e-6;
}

NamePictureQuiz* SceneNameQuiz() {
    auto all = FindAll<NamePictureQuiz>(true);
    return all.empty() ? nullptr : all.front();
}

void BindQuizzes() {
    {
        TaskBinding b;
        b.For(SeatedTask::Quiz);
        b.field = "Quiz";
        b.present = [](LevelManager& l) { return bool(l.Quiz); };
        b.start = [](LevelManager& l) { l.Quiz->StartQuiz(); };
        b.finished = [](LevelManager& l) {
            MyQuiz_Handler* h = l.Quiz ? l.Quiz->Quiz.Get() : nullptr;
            return DoneAfterBell(h, h && h->Quizecompleted);
        };
        b.finish = [](LevelManager&) {
            g_bell = {};
            LevelManager::StandPlayerUp();
        };
        LevelManager::AddBinding(std::move(b));
    }
    // Nothing in the game's code opens the name quiz: a seated point with this code activates
    // the scene's quiz screen and the day waits for Quizecompleted.
    TaskBinding n;
    n.For(SeatedTask::NameQuiz);
    n.field = "NamePictureQuiz (in the scene)";
    n.present = [](LevelManager&) { return SceneNameQuiz() != nullptr; };
    n.start = [](LevelManager&) {
        g_nameQuiz = SceneNameQuiz();
        if (NamePictureQuiz* q = g_nameQuiz.Get()) q->object()->SetActive(true);
    };
    n.finished = [](LevelManager&) {
        NamePictureQuiz* q = g_nameQuiz.Get();
        return DoneAfterBell(q, q && q->Quizecompleted);
    };
    n.finish = [](LevelManager&) {
        g_bell = {};
        if (NamePictureQuiz* q = g_nameQuiz.Get()) q->object()->SetActive(false);
        g_nameQuiz = nullptr;
        LevelManager::StandPlayerUp();
        LevelManager::BackToOrbitCamera();
    };
    LevelManager::AddBinding(std::move(n));
}
}  // namespace

void RegisterQuizTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::Get();
    r.Register<QuizStarter>("QuizStarter");
    r.Register<MyQuiz_Handler>("MyQuiz_Handler");
    r.Register<QuizTimer>("QuizTimer");
    r.Register<TrueFalse>("TrueFalse");
    r.Register<NamePictureQuiz>("NamePictureQuiz");
    r.Register<FlipQstnHandler>("FlipQstnHandler");
    r.Register<ShowInputFieldInput>("ShowInputFieldInput");
    BindQuizzes();
    World::AddStaticReset([] {
        MyQuiz_Handler::Instance = nullptr;
        QuizTimer::Instance = nullptr;
        NamePictureQuiz::Instance = nullptr;
        g_bell = {};
        g_nameQuiz = nullptr;
    });
}

}  // namespace game
