#include "game/core/Dialogue.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/core/Global.h"

namespace game {

Ref<Dialogue> Dialogue::DLG;
Ref<GoodGame> GoodGame::goodGame;

void Dialogue::OnCreate() {
    if (!DLG) DLG = this;
    source = Get<SoundPlayer>();
}

void Dialogue::UpdateDlg(std::string newDlg) {
    curDlg = std::move(newDlg);
    StopAllRoutines();
    if (object()->IsActiveInTree()) StartRoutine(WriteDlg(curDlg));
    else if (Text* t = dlgTxt.Get()) t->SetText(curDlg);  // a hidden box shows the whole line
}

void Dialogue::UpdateDlgAgain() {
    if (object()->IsActiveInTree()) StartRoutine(WriteDlg(curDlg));
}

Routine Dialogue::WriteDlg(std::string dlg) {
    if (Text* t = dlgTxt.Get()) t->SetText("");
    // One letter at a time, whole UTF-8 characters.
    dlg = utf8::Sanitize(dlg);
    size_t i = 0;
    while (i < dlg.size()) {
        const size_t next = utf8::Next(dlg, i);
        if (Text* t = dlgTxt.Get()) t->text.append(dlg, i, next - i);
        i = next;
        if (SoundPlayer* s = source.Get(); s && typeSound) s->PlayOnce(typeSound);
        co_await WaitSeconds(0.05);
    }
}

void Dialogue::Reflect(TypeBuilder<Dialogue>& t) {
    t.Field("curDlg", &Dialogue::curDlg);
    t.Field("dlgTxt", &Dialogue::dlgTxt);
    t.Field("typeSound", &Dialogue::typeSound);
    t.Method("UpdateDlg", &Dialogue::UpdateDlg);
    t.Method("UpdateDlgAgain", &Dialogue::UpdateDlgAgain);
}

void GoodGame::OnCreate() {
    if (!goodGame) goodGame = this;
    object()->SetActive(false);
}

void GoodGame::ShowGoodGame(float time) {
    object()->SetActive(true);
    if (ScaleTween* tw = tween.Get()) {
        // The last showing hid the tween's own object; without this a second praise stays invisible.
        tw->object()->SetActive(true);
        tw->Rewind();
        tw->Forward();
    }
    StartRoutine(Show(time));
}

Routine GoodGame::Show(float time) {
    co_await WaitSeconds(time);
    if (ScaleTween* tw = tween.Get()) tw->object()->SetActive(false);
    else object()->SetActive(false);
}

void GoodGame::Reflect(TypeBuilder<GoodGame>& t) {
    t.Field("tween", &GoodGame::tween);
    t.Method("ShowGoodGame", &GoodGame::ShowGoodGame);
}

const std::vector<std::string>& ObjectiveTextPrint::ObjectiveDialogues() {
    // One objective per school day.
    static const std::vector<std::string> v = {
        "Take the bus to school and find your classroom.",
        "Go to class, then eat your lunch in the canteen.\nHint: Follow the arrow.",
        "Answer the quiz at the blackboard, then play in the sports hall.",
        "Solve the picture puzzle and hand in your assignment.",
        "Pop the right balloons in the balloon quiz.",
        "Play freeze tag with your friends in the playground.\nHint: Press Grab to freeze a friend.",
        "Find the lost book and take it to your teacher.",
        "Name the pictures, then have lunch with your friends.",
        "A busy day: quiz, puzzle and freeze tag.",
        "The last day of the week: do every task and have fun!",
    };
    return v;
}

std::string ObjectiveTextPrint::DayText() const {
    int i = Global::Level - 1;
    const auto& v = ObjectiveDialogues();
    return i >= 0 && i < int(v.size()) ? v[size_t(i)] : std::string();
}

void ObjectiveTextPrint::OnActivate() {
    text1 = Get<Text>();
    Text* t = text1.Get();
    if (t && t->text == "O") {
        t->SetText("");
        StartRoutine(TypeObjective(DayText()));
    }
}

Routine ObjectiveTextPrint::TypeObjective(std::string s) {
    // One character per frame; frames go on while the game is paused.
    for (char c : s) {
        if (Text* t = text1.Get()) t->text.push_back(c);
        co_await NextFrame();
    }
}

void ObjectiveTextPrint::OnDeactivate() {
    if (Text* t = text1.Get()) t->SetText(DayText());
}

}  // namespace game
