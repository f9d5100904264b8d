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
        // The box follows the voice: each word is typed out while it is spoken, its first letter
        // when the voice reaches it (the first word's at once). Where each word begins and ends
        // in the line as written (its own spacing and line breaks kept).
        std::vector<std::pair<size_t, size_t>> spans;
        for (size_t i = 0; i < dlg.size();) {
            while (i < dlg.size() && std::isspace(static_cast<unsigned char>(dlg[i]))) ++i;
            if (i >= dlg.size()) break;
            const size_t b = i;
            while (i < dlg.size() && !std::isspace(static_cast<unsigned char>(dlg[i]))) ++i;
            spans.emplace_back(b, i);
        }
        const size_t count = std::min(spans.size(), line->words.size());
        size_t shown = 0;
        for (;;) {
            // A line stopped early (a new one, the sound switch) shows the rest at once.
            size_t upto = dlg.size();
            if (Narration::Current() == line) {
                const double t = Narration::Elapsed();
                upto = 0;
                for (size_t w = 0; w < count; ++w) {
                    const double start = w == 0 ? 0.0 : line->words[w].start;
                    if (t < start && w > 0) break;
                    const double end = w + 1 < count ? line->words[w + 1].start : std::max(start + 0.1, line->length - 0.15);
                    const size_t len = spans[w].second - spans[w].first;
                    const double f = end > start ? std::clamp((t - start) / (end - start), 0.0, 1.0) : 1.0;
                    size_t letters = std::max<size_t>(1, size_t(std::ceil(f * double(len))));
                    // Whole UTF-8 characters only.
                    size_t cut = spans[w].first + std::min(letters, len);
                    while (cut < spans[w].second && (static_cast<unsigned char>(dlg[cut]) & 0xC0) == 0x80) ++cut;
                    upto = cut;
                }
            }
            if (upto > shown) {
                if (Text* t = dlgTxt.Get()) t->text.assign(dlg, 0, upto);
                shown = upto;
            }
            if (shown >= dlg.size() || (count > 0 && shown >= spans[count - 1].second && Narration::Current() != line)) break;
            co_await NextFrame();
        }
        if (Text* t = dlgTxt.Get()) t->text = dlg;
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
