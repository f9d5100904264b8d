#include "game/core/Dialogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <iterator>

#include "engine/core/SceneObject.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "engine/services/PrefsStore.h"
#include "game/core/Global.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "game/core/SpokenLines.h"

namespace game {

Ref<Dialogue> Dialogue::DLG;
Ref<GoodGame> GoodGame::goodGame;

void Dialogue::OnCreate() {
    if (!DLG) DLG = this;
    source = Get<SoundPlayer>();
    if (Text* t = dlgTxt.Get()) baseFontSize_ = t->fontSize;
    ApplySubtitles();
}

void Dialogue::ApplySubtitles() {
    // The settings panel's choice ("Subtitles": 0 as they are, 1 larger, 2 off); the line is
    // spoken either way.
    Text* t = dlgTxt.Get();
    if (!t) return;
    const int choice = Prefs().GetInt("Subtitles", 0);
    if (t->object() != object()) t->object()->SetActive(choice != 2);
    t->fontSize = choice == 1 ? int(baseFontSize_ * 1.35f + 0.5f) : baseFontSize_;
}

void Dialogue::UpdateDlg(std::string newDlg) {
    curDlg = std::move(newDlg);
    StopAllRoutines();
    ApplySubtitles();
    if (object()->IsActiveInTree()) {
        Narration::Say(curDlg);
        StartRoutine(WriteDlg(curDlg));
    } else if (Text* t = dlgTxt.Get()) {
        t->SetText(curDlg);  // a hidden box shows the whole line
    }
}

void Dialogue::UpdateDlgAgain() {
    if (!object()->IsActiveInTree()) return;
    Narration::Say(curDlg);
    StartRoutine(WriteDlg(curDlg));
}

void Dialogue::SayAgain() {
    if (curDlg.empty()) return;
    UpdateDlg(curDlg);
}

Routine Dialogue::WriteDlg(std::string dlg) {
    if (Text* t = dlgTxt.Get()) t->SetText("");
    dlg = utf8::Sanitize(Language::Tr(dlg));
    const SpokenLine* line = Narration::Current();
    if (line && !line->words.empty() && line->text == Narration::Normalise(dlg)) {
        // The whole line shows, and its words light up as the voice says them: the words said
        // in the warm colour, the word being said lit on its marker. Where each word begins and
        // ends in the line as written (its own spacing and line breaks kept).
        std::vector<std::pair<size_t, size_t>> spans;
        for (size_t i = 0; i < dlg.size();) {
            while (i < dlg.size() && std::isspace(static_cast<unsigned char>(dlg[i]))) ++i;
            if (i >= dlg.size()) break;
            const size_t b = i;
            while (i < dlg.size() && !std::isspace(static_cast<unsigned char>(dlg[i]))) ++i;
            spans.emplace_back(b, i);
        }
        const size_t count = std::min(spans.size(), line->words.size());
        if (Text* t = dlgTxt.Get()) t->SetText(dlg);
        size_t lit = count;  // none yet
        while (Narration::Current() == line && count > 0) {
            // The first word is lit at once, each next one from its start.
            const double t = Narration::Elapsed();
            size_t now = 0;
            while (now + 1 < count && line->words[now + 1].start <= t) ++now;
            if (now != lit) {
                lit = now;
                if (Text* label = dlgTxt.Get()) {
                    label->ClearRuns();
                    label->AddRun(0, spans[lit].first, spokenColor);
                    label->AddRun(spans[lit].first, spans[lit].second, litColor, litMark);
                }
            }
            co_await NextFrame();
        }
        // Said to its last word, the line stays in the colour of words said; stopped early (the
        // sound switch), nothing claims to have been said.
        if (Text* label = dlgTxt.Get()) {
            label->ClearRuns();
            if (count > 0 && lit + 1 == count) label->AddRun(0, dlg.size(), spokenColor);
        }
        co_return;
    }
    // No speech: one letter at a time, whole UTF-8 characters.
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
    t.Field("spokenColor", &Dialogue::spokenColor);
    t.Field("litColor", &Dialogue::litColor);
    t.Field("litMark", &Dialogue::litMark);
    t.Method("UpdateDlg", &Dialogue::UpdateDlg);
    t.Method("UpdateDlgAgain", &Dialogue::UpdateDlgAgain);
    t.Method("SayAgain", &Dialogue::SayAgain);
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
    // One objective per school day; the list is shared with the speech tool.
    static const std::vector<std::string> v(std::begin(kObjectiveLines), std::end(kObjectiveLines));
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
        Narration::Say(DayText());
        StartRoutine(TypeObjective(Language::Tr(DayText())));
    }
}

Routine ObjectiveTextPrint::TypeObjective(std::string s) {
    // One character per frame (whole UTF-8 characters); frames go on while the game is paused.
    for (size_t i = 0; i < s.size();) {
        const size_t next = utf8::Next(s, i);
        if (Text* t = text1.Get()) t->text.append(s, i, next - i);
        i = next;
        co_await NextFrame();
    }
}

void ObjectiveTextPrint::OnDeactivate() {
    if (Text* t = text1.Get()) t->SetText(DayText());
}

}  // namespace game
