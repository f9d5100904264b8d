#include "app/autoplay/QuizPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Language.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/Testing.h"
#include "game/learning/Learner.h"

#include <cstdio>

namespace schoolday {
using namespace engine;
using namespace game;

namespace {
bool PlayBlackboard(QuizPlayState& s) {
    MyQuiz_Handler* q = MyQuiz_Handler::Instance.Get();
    if (!q || !q->object()->IsActiveInTree() || q->Quizecompleted) return false;
    Image* shown = q->Qstn_Img.Get();
    if (!shown || !shown->sprite || !shown->object()->IsActiveInTree()) return false;
    const double now = Time::GameTime();
    // A new picture is a new question; the same one is tapped again only after its feedback.
    if (shown->sprite.get() == s.lastPicture && now < s.nextMcqTap) return false;
    // The label a child reads shows the name in the game's language.
    const std::string name = Language::Tr(QuizPictureName(shown->sprite));
    for (auto& b : q->Btns) {
        SceneObject* btn = b.Get();
        Text* label = MyQuiz_Handler::LabelOf(btn);
        if (!btn || !label || label->text != name || !btn->IsActiveInTree()) continue;
        if (!UiSystem::Get().Tap(btn)) return false;
        s.lastPicture = shown->sprite.get();
        s.nextMcqTap = now + 8;  // past the 7 s from the last right tap to completion
        ++s.taps;
        return true;
    }
    return false;
}

// The check button beside a slot's field: the first button whose click runs OnEdit(slot).
SceneObject* CheckButtonFor(NamePictureQuiz* q, int slot) {
    SceneObject* found = nullptr;
    World::Get().ForEachObject([&](SceneObject* go) {
        if (found || !go->IsActiveInTree()) return;
        auto* b = go->Get<Button>();
        if (!b) return;
        for (auto& e : b->onClick.bindings)
            if (e.target.Get() == q->object() && e.method && e.method->name == "OnEdit" && e.arg.i == slot) found = go;
    });
    return found;
}

bool PlayNames(QuizPlayState& s) {
    NamePictureQuiz* q = NamePictureQuiz::Instance.Get();
    if (!q || !q->object()->IsActiveInTree() || q->Quizecompleted) return false;
    const double now = Time::GameTime();
    for (size_t i = 0; i < q->Elements.size(); ++i) {
        QuizUIElements& e = q->Elements[i];
        Image* img = e.Img.Get();
        InputField* field = e.input.Get();
        if (!img || !img->sprite || !img->object()->IsActiveInTree() || !field || !field->object()->IsActiveInTree()) continue;
        if (now < s.slotBusyUntil[int(i)]) continue;
        SceneObject* check = CheckButtonFor(q, int(i));
        if (!check) continue;
        // Focus the field, clear what is there, type the picture's name, tap the check button;
        // the queue keeps this order within the frame.
        auto& ui = UiSystem::Get();
        if (!ui.Tap(field->object())) continue;
        for (int k = field->Length(); k > 0; --k) ui.Key(UiKey::Backspace);
        ui.TypeText(Language::Tr(QuizPictureName(img->sprite)));  // answered in the game's language
        ui.Tap(check);
        s.slotBusyUntil[int(i)] = now + 1.6;  // the answer test takes 1 s and the refill 0.3 s more
        ++s.taps;
        return true;
    }
    return false;
}
}  // namespace

void ReportQuizLevels(QuizPlayState& s) {
    if (MyQuiz_Handler* q = MyQuiz_Handler::Instance.Get(); q && q->object()->IsActiveInTree() && !q->Quizecompleted)
        if (Image* shown = q->Qstn_Img.Get(); shown && shown->sprite && shown->sprite.get() != s.reportedBoard) {
            s.reportedBoard = shown->sprite.get();
            std::printf("autoplay: blackboard shows %d answers\n", q->AnswersShown());
        }
    if (Testing* b = Testing::Instance.Get(); b && b->object()->IsActiveInTree() && !b->Quiz_Completed) {
        const int now = b->QuestionNumber() * 10 + b->BalloonsShown();
        if (now != s.reportedBalloons) {
            s.reportedBalloons = now;
            std::printf("autoplay: balloons: %d rise for prompt %d\n", b->BalloonsShown(), b->QuestionNumber() + 1);
        }
    } else {
        s.reportedBalloons = -1;
    }
    if (NamePictureQuiz* q = NamePictureQuiz::Instance.Get(); q && q->object()->IsActiveInTree())
        for (size_t i = 0; i < q->Elements.size(); ++i) {
            const PictureNameQuestion* cur = q->Elements[i].curQuestion;
            if (!cur || s.reportedSlots[int(i)] == cur) continue;
            s.reportedSlots[int(i)] = cur;
            std::printf("autoplay: name quiz asks '%s' (%d letters)\n", cur->Name.c_str(), Learner::Letters(cur->Name));
        }
}

bool PlayQuizzes(QuizPlayState& state) {
    bool acted = PlayBlackboard(state);
    acted = PlayNames(state) || acted;
    return acted;
}

}  // namespace schoolday
