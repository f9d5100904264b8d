#include "game/minigames/QuizStarter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Tween.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/world/PositioningEventTrigger.h"

namespace game {

void QuizStarter::StartQuiz() {
    if (ClassCameraController* c = CCamCont.Get()) {
        c->Target = blackBoardTarget;
        c->Position = blackBoardCamPosition;
    }
    if (SceneObject* screen = QuizScreen.Get()) {
        auto& kids = screen->transform()->children();
        if (!kids.empty())
            if (auto* h = kids[0]->object()->Get<MyQuiz_Handler>()) Quiz = h;
    }
    if (!Quiz || !QuizScreen) {
        Log::Error("QuizStarter on '" + name() + "': set QuizScreen (its child 0 carrying a MyQuiz_Handler); the quiz cannot open");
        return;
    }
    // A quiz opened again (a second blackboard point in a day) is a fresh quiz: without this the
    // day would take the old completion and close the screen at once.
    Quiz->Quizecompleted = false;
    CallLater(&QuizStarter::TurnOnQuizScreen, 2);
}

void QuizStarter::TurnOnQuizScreen() {
    SceneObject* screen = QuizScreen.Get();
    if (!screen) return;
    screen->SetActive(true);
    // The scene binds MyQuiz_Handler.Starter to the end of the screen's opening animation; a
    // once-only tween switches itself off at its end, so every opening replays it.
    if (auto* open = screen->Get<Tween>()) {
        open->Rewind();
        open->Forward();
    }
    StartRoutine(WaitUntilQuizComplete());
}

Routine QuizStarter::WaitUntilQuizComplete() {
    co_await WaitUntil([this] { return !Quiz || Quiz->Quizecompleted; });
    if (QuizScreen) QuizScreen->SetActive(false);
    co_await WaitSeconds(2);
    if (ClassCameraController* c = CCamCont.Get()) {
        c->SetEnabled(false);
        if (auto* orbit = c->Get<OrbitCamera>()) orbit->SetEnabled(true);
    }
}

void QuizStarter::Reflect(TypeBuilder<QuizStarter>& t) {
    t.Field("blackBoardTarget", &QuizStarter::blackBoardTarget);
    t.Field("blackBoardCamPosition", &QuizStarter::blackBoardCamPosition);
    t.Field("CCamCont", &QuizStarter::CCamCont);
    t.Field("QuizScreen", &QuizStarter::QuizScreen);
    t.Field("Quiz", &QuizStarter::Quiz);
    t.Method("StartQuiz", &QuizStarter::StartQuiz);
    t.Method("TurnOnQuizScreen", &QuizStarter::TurnOnQuizScreen);
}

}  // namespace game
