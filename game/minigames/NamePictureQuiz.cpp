/*
 * Runs a quiz in which a child types the names of pictures shown in several slots at once.
 * OnFirstFrame settles the question pool and starts one routine per slot, which draws a question
 * whenever its slot is free, until TotalNumQuestion have been handed out. An edit goes through
 * OnEdit to a delayed CheckAnswer, which either frees the slot for the next picture or marks a
 * miss. The shared state is each slot's Assigned flag and each question's Asked and Status flags,
 * which the routines poll instead of calling one another. Slots hold pointers into AllQuestions,
 * so that vector must not be rebuilt or resized once the slot routines run.
 */
#include "game/minigames/NamePictureQuiz.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "game/core/Manager.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "game/frontend/Fade.h"
#include "game/core/ProgressLog.h"
#include "game/core/Global.h"
#include "game/learning/Learner.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/PictureLibrary.h"

namespace game {

Ref<NamePictureQuiz> NamePictureQuiz::Instance;

namespace {
// A letter as a child may type it: lower case, and without its accent (a keyboard without
// "á" or "ñ" still lets the child answer "leon" for "león").
char32_t Plain(char32_t c) {
    // Shifts A to Z by the fixed distance to lower case: 'L' is 76, so 76 - 65 + 97 = 108, 'l'.
    // Accented capitals are handled by the switch, which folds case and accent in one step.
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    switch (c) {
        case U'á': case U'Á': case U'à': case U'À': case U'ä': case U'Ä': case U'â': case U'Â': return 'a';
        case U'é': case U'É': case U'è': case U'È': case U'ë': case U'Ë': case U'ê': case U'Ê': return 'e';
        case U'í': case U'Í': case U'ì': case U'Ì': case U'ï': case U'Ï': case U'î': case U'Î': return 'i';
        case U'ó': case U'Ó': case U'ò': case U'Ò': case U'ö': case U'Ö': case U'ô': case U'Ô': return 'o';
        case U'ú': case U'Ú': case U'ù': case U'Ù': case U'ü': case U'Ü': case U'û': case U'Û': return 'u';
        case U'ñ': case U'Ñ': return 'n';
        case U'ç': case U'Ç': return 'c';
        default: return c;
    }
}

// Letter by letter, case and accents aside, nothing trimmed.
bool SameName(const std::string& a, const std::string& b) {
    // Compares code points, not bytes: "león" is five bytes in UTF-8 but four code points, the
    // same count as "leon", so the two pass the length check and then match letter by letter.
    const std::u32string x = utf8::Decode(a), y = utf8::Decode(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (Plain(x[i]) != Plain(y[i])) return false;
    return true;
}

void SetLabel(const Ref<Text>& t, std::string s) {
    if (Text* x = t.Get()) x->SetText(std::move(s));
}
}  // namespace

// ---- records ----

void PictureNameQuestion::ReflectRecord(RecordBuilder<PictureNameQuestion>& b) {
    // Asked and Status are progress flags kept beside the question's own data: PutIn sets Asked,
    // and a right answer sets Status.
    b.Field("Pic", &PictureNameQuestion::Pic);
    b.Field("Name", &PictureNameQuestion::Name);
    b.Field("Name1", &PictureNameQuestion::Name1);
    b.Field("Asked", &PictureNameQuestion::Asked);
    b.Field("Status", &PictureNameQuestion::Status);
}

void QuizUIElements::ReflectRecord(RecordBuilder<QuizUIElements>& b) {
    b.Field("input", &QuizUIElements::input);
    b.Field("Hint", &QuizUIElements::Hint);
    b.Field("hintDuration", &QuizUIElements::hintDuration);
    b.Field("Img", &QuizUIElements::Img);
    b.Field("Tick", &QuizUIElements::Tick);
    b.Field("Cross", &QuizUIElements::Cross);
    b.Field("Assigned", &QuizUIElements::Assigned);
}

void WrongAns_checkBoxes::ReflectRecord(RecordBuilder<WrongAns_checkBoxes>& b) {
    b.Field("Inputfld_CheckBox", &WrongAns_checkBoxes::Inputfld_CheckBox);
    b.Field("currvalue", &WrongAns_checkBoxes::currvalue);
}

// Hands the host a slot number and a Ref instead of this, because the check outlives the call and
// the quiz may be gone when it resumes. CheckAnswer takes both by value, so its coroutine frame
// has its own copies after the lambda is destroyed. Without the link made in OnCreate, quiz_ is
// null and nothing is checked.
void QuizUIElements::CheckAnswerCall() {
    NamePictureQuiz* q = quiz_.Get();
    if (!q) return;
    Ref<NamePictureQuiz> ref = q;
    int slot = slot_;
    q->Host([ref, slot] { return CheckAnswer(ref, slot); });
}

Routine QuizUIElements::ShowHint() { return TypeHint(quiz_, slot_); }

// Makes the slot live with the question already stored in curQuestion; with none it changes
// nothing. Assigned keeps the slot's routine waiting until the picture is solved, and resetting
// tries_ ends the pulse of an answer shown for the previous picture.
void QuizUIElements::AssignValuesToCurQuestion() {
    if (!curQuestion) return;
    if (Image* img = Img.Get()) {
        img->sprite = curQuestion->Pic;
        img->object()->SetActive(true);
    }
    if (Tick) Tick->object()->SetActive(false);
    Assigned = true;
    tries_ = 0;
}

void QuizUIElements::SetImageToNative() {
    if (Image* img = Img.Get()) img->SetNativeSize();
}

// Judges what is in the slot's field one second after the edit, so the text, question and slot are
// read after the wait and not when the edit arrived. It is static and looks the slot up through
// the Ref, since no pointer into the quiz can be relied on across a wait.
Routine QuizUIElements::CheckAnswer(Ref<NamePictureQuiz> quiz, int slot) {
    co_await WaitSeconds(1);
    NamePictureQuiz* q = quiz.Get();
    if (!q || slot < 0 || slot >= int(q->Elements.size())) co_return;
    QuizUIElements& e = q->Elements[size_t(slot)];
    InputField* field = e.input.Get();
    // A slot without a question (after the last refill, before a flip) has nothing to judge.
    if (!field || !e.Assigned || !e.curQuestion) co_return;
    if (field->text().empty()) {
        // Not judged, no buzzer and no mark; but a child who cannot spell yet is helped on.
        NoteMiss(q, e);
        co_return;
    }
    // Remembers which checkbox row belongs to this check. The right branch clears that row after
    // another wait, by which time curr_inputfld may name a different field.
    e.value = q->curr_inputfld;
    const std::string typed = field->text();
    PictureNameQuestion* cur = e.curQuestion;
    // The picture's name and its second name, in the game's language.
    bool right = SameName(typed, Language::Tr(cur->Name)) || (!cur->Name1.empty() && SameName(typed, Language::Tr(cur->Name1)));
    // Further accepted names only widen the result: once right is true, the short circuit skips
    // the remaining comparisons.
    for (const std::string& other : Language::OtherNames(cur->Name)) right = right || SameName(typed, other);
    // Logs under the picture's own name and falls back to Name without a picture. DrawUnasked
    // builds its key for Learner in the same way, so keep the two alike.
    ProgressLog::Answer(ProgressLog::Task::Names, right, cur->Pic ? QuizPictureName(cur->Pic) : cur->Name);
    if (right) {
        // Status is what RightAnswers counts towards the end of the quiz. It is set before the
        // pause below, so the answer counts even if this routine never resumes.
        cur->Status = true;
        Narration::Say(Language::PictureLine("Yes! The %s!", cur->Name));
        if (e.Img) e.Img->object()->SetActive(false);
        if (e.Tick) e.Tick->object()->SetActive(true);
        field->SetText("");
        q->StopHosted(e.hint_);  // a hint still typing would spell the old name under the next picture
        e.hint_ = {};
        co_await WaitSeconds(0.3);
        // The quiz may have been destroyed during the pause, so the Ref is asked again and the
        // slot fetched anew instead of reusing q and e.
        q = quiz.Get();
        if (!q) co_return;
        QuizUIElements& s = q->Elements[size_t(slot)];
        if (s.Img) s.Img->sprite = nullptr;
        // Frees the slot: AssignValuesToElement waits for exactly this flag. No wait follows in
        // this branch, so the question pointer, the marks and the prompt are also reset before the
        // slot's routine can draw the next picture.
        s.Assigned = false;
        s.curQuestion = nullptr;
        Log::Info("Answer is correct");
        q->ClearCbs(s.value);
        SetLabel(s.Hint, NamePictureQuiz::kPrompt);
    } else {
        if (SceneObject* cross = e.Cross.Get()) {
            cross->SetActive(true);
            if (auto* a = cross->Get<AnimationController>()) {
                a->ResetTrigger("Trigger");
                a->SetTrigger("Trigger");
            }
        }
        if (Manager* m = Manager::manager.Get()) m->PlayWrongQuestionBuzzer();
        // The row comes from the edited field's index and currvalue is the next unmarked box in
        // it. With currvalue 2, the third box gets its mark (its child 0) shown and currvalue
        // becomes 3. ClearCbs sets it back to 0.
        if (e.value >= 0 && e.value < int(q->checkBoxes.size())) {
            WrongAns_checkBoxes& row = q->checkBoxes[size_t(e.value)];
            if (SceneObject* r = row.Inputfld_CheckBox.Get()) {
                auto& boxes = r->transform()->children();
                // A full row has no box left to mark: the tries go on uncounted.
                if (row.currvalue >= 0 && row.currvalue < int(boxes.size())) {
                    auto& marks = boxes[size_t(row.currvalue)]->children();
                    if (!marks.empty()) marks[0]->object()->SetActive(true);
                    ++row.currvalue;
                }
            }
        }
        Log::Info("Wrong Answer...");
        SetLabel(e.Hint, NamePictureQuiz::kPrompt);
        NoteMiss(q, e);
    }
}

// Counts a miss, whether wrong or empty, and helps according to the count. The first raises tries_
// to 1 and only repeats the name to look for; the second raises it to 2 and writes the answer into
// the field. Later misses write it again. From 2 on, AnswerShown is true and OnFrame pulses the
// field.
void QuizUIElements::NoteMiss(NamePictureQuiz* q, QuizUIElements& e) {
    if (!e.curQuestion) return;
    const std::string& name = e.curQuestion->Name;
    if (++e.tries_ < 2) {
        Narration::Say(Language::PictureLine("Find the %s!", name));
        return;
    }
    // Shown, said, and left for the child to check.
    Narration::Say(Language::PictureLine("That's the %s.", name));
    if (InputField* f = e.input.Get()) f->SetText(Language::Tr(name));
}

// Spells the answer into the slot's hint label, holds it, blinks it and puts the prompt back. The
// name and the label's Ref are copied before the first wait, and the slot pointer is not used
// after it, so the routine can finish even if the quiz goes away. The caller keeps the handle in
// hint_ to be able to stop it.
Routine QuizUIElements::TypeHint(Ref<NamePictureQuiz> quiz, int slot) {
    NamePictureQuiz* q = quiz.Get();
    if (!q || slot < 0 || slot >= int(q->Elements.size())) co_return;
    QuizUIElements* e = &q->Elements[size_t(slot)];
    if (!e->curQuestion) co_return;
    if (e->input) e->input->SetText("");
    const std::string name = Language::Tr(e->curQuestion->Name);
    // One second of hintDuration is kept for the blink at the end: a duration of 3 holds for 2
    // seconds, and 1 or less does not hold at all. Typing time comes on top, 0.1 seconds per
    // letter, so "león" adds 0.4.
    const float hold = std::max(0.0f, e->hintDuration - 1.0f);
    Ref<Text> label = e->Hint;
    SetLabel(label, "");
    // One code point at a time, so a name with accents never shows half a letter.
    for (size_t i = 0; i < name.size();) {
        const size_t next = utf8::Next(name, i);
        if (Text* t = label.Get()) t->text += name.substr(i, next - i);
        i = next;
        co_await WaitSeconds(0.1);
    }
    co_await WaitSeconds(hold);
    if (Text* t = label.Get())
        if (auto* blink = t->Get<VanishingEffect>()) blink->Play();
    co_await WaitSeconds(1);
    SetLabel(label, NamePictureQuiz::kPrompt);
}

// ---- the quiz ----

void NamePictureQuiz::OnCreate() {
    // Gives each slot its owner and index. Both are runtime links that are not among the slot's
    // reflected fields, and checks and hints find their slot through them, so they must be set
    // before the first edit or hint.
    Instance = this;
    for (size_t i = 0; i < Elements.size(); ++i) {
        Elements[i].quiz_ = this;
        Elements[i].slot_ = int(i);
    }
}

void NamePictureQuiz::SayPictureName(int slot) {
    if (slot < 0 || slot >= int(Elements.size())) return;
    QuizUIElements& e = Elements[size_t(slot)];
    if (e.Assigned && e.curQuestion) Narration::Say(e.curQuestion->Name);
}

void NamePictureQuiz::SayPrompt() {
    if (Title) Narration::Say(Title->text);
}

// True from the second miss until the slot is freed or given another picture. The Assigned test
// matters because tries_ keeps its old count while a solved slot stands empty.
bool NamePictureQuiz::AnswerShown(int slot) const {
    if (slot < 0 || slot >= int(Elements.size())) return false;
    const QuizUIElements& e = Elements[size_t(slot)];
    return e.Assigned && e.curQuestion && e.tries_ >= 2;
}

void NamePictureQuiz::OnFrame() {
    // The sine is mapped from -1..1 to 0..1 and then to a scale of 1.0 to 1.1. At 9 radians a
    // second, one pulse takes about 0.7 seconds.
    const float pulse = 1.0f + 0.1f * float(0.5 + 0.5 * std::sin(Time::GameTime() * 9.0));
    for (size_t i = 0; i < Elements.size(); ++i) {
        InputField* f = Elements[i].input.Get();
        if (!f) continue;
        const float k = AnswerShown(int(i)) ? pulse : 1.0f;
        // Writes the scale only when it differs, so idle fields are left alone and a field that
        // stops pulsing is set back to 1 once.
        if (f->transform()->localScale().x != k) f->transform()->SetLocalScale(Vec3(k, k, 1));
    }
}

void NamePictureQuiz::OnActivate() {
    SayPrompt();
    Clearall();
    if (CheckBoxPanel) CheckBoxPanel->SetActive(true);
    UpdateFlipPanel();
}

// The two panels are referenced objects of their own, so they are hidden here by hand; OnActivate
// brings them back.
void NamePictureQuiz::OnDeactivate() {
    if (CheckBoxPanel) CheckBoxPanel->SetActive(false);
    if (FlipPanel) FlipPanel->SetActive(false);
}

void NamePictureQuiz::OnFirstFrame() {
    if (LibraryPictures) {
        // Asks for three pictures per question to leave spares for flips, and for at least 12: a
        // target of 5 gives 15, a target of 3 gives 12 instead of 9.
        const size_t count = std::max<size_t>(size_t(std::max(TotalNumQuestion, 0)) * 3, 12);
        std::vector<PictureNameQuestion> pool;
        std::set<std::string> names;
        // A library picture without a sprite is skipped before its name is recorded, so another
        // entry of that name can still be used. The set keeps names unique across the library and
        // the top-up, since two pictures with one name would ask the same answer twice.
        for (const LibraryPicture* p : PictureLibrary::Get().CandidatePictures(Global::Level, count, rng_))
            if (auto s = p->Sprite(); s && names.insert(p->name).second)
                pool.push_back({s, p->name, p->also.empty() ? std::string() : p->also.front()});
        std::shuffle(AllQuestions.begin(), AllQuestions.end(), rng_);  // a different top-up each day
        for (auto& q : AllQuestions)
            if (pool.size() < count && names.insert(q.Name).second) pool.push_back(q);
        // With no usable picture from either source, AllQuestions stays as it was. This
        // replacement has to come before the slot routines start, because PutIn stores addresses
        // of its elements.
        if (!pool.empty()) AllQuestions = std::move(pool);
    }
    // A target above the pool size could never be reached, and StoperCoroutines would wait for it
    // without end. With a target of 5 and 3 questions, the quiz plays 3.
    if (TotalNumQuestion > int(AllQuestions.size())) {
        Log::Error("NamePictureQuiz on '" + name() + "': TotalNumQuestion is " + std::to_string(TotalNumQuestion) + " but AllQuestions holds " +
                   std::to_string(AllQuestions.size()) + "; add questions or lower the count (playing " + std::to_string(AllQuestions.size()) + ")");
        TotalNumQuestion = int(AllQuestions.size());
    }
    quizLevel_ = DifficultyLevel();
    // The list is filled before StoperCoroutines starts, because that routine stops the handles it
    // finds there.
    coroutines.assign(Elements.size(), RoutineRef{});
    for (size_t i = 0; i < Elements.size(); ++i) coroutines[i] = StartRoutine(AssignValuesToElement(int(i)));
    StartRoutine(StoperCoroutines());
    ShowHintButtons();
}

// Shows one of the two buttons: hints while some are left, the video once they are used up.
void NamePictureQuiz::ShowHintButtons() {
    bool none = NumOfHints <= 0;
    if (hintBtn) hintBtn->SetActive(!none);
    if (videoBtn) videoBtn->SetActive(none);
    if (hintCountTxt) hintCountTxt->SetText(NumOfHints);
}

// Allows a flip only when more pictures are unasked than the slot routines still have to hand out.
// With 12 questions, a target of 5 and 3 handed out, 9 are unasked and 2 are reserved, so a flip
// is possible. With 5 questions and a target of 5, it never is.
bool NamePictureQuiz::CanFlip() const {
    int unasked = 0;
    for (auto& q : AllQuestions)
        if (!q.Asked) ++unasked;
    int stillToHandOut = std::max(0, TotalNumQuestion - NumQuestionAsked);
    return !Quizecompleted && unasked > stillToHandOut;
}

void NamePictureQuiz::UpdateFlipPanel() {
    // No flip is offered unless a picture is left over for it.
    if (FlipPanel) FlipPanel->SetActive(object()->IsActiveInTree() && CanFlip());
}

int NamePictureQuiz::RightAnswers() const {
    int n = 0;
    for (auto& q : AllQuestions)
        if (q.Status) ++n;
    return n;
}

// Picks an index into AllQuestions, or -1 when none is unasked. It does not mark its choice; PutIn
// does that, so a draw must be followed by PutIn without a wait between, or two slots could get
// the same picture.
int NamePictureQuiz::DrawUnasked() {
    std::vector<int> unasked;
    for (size_t i = 0; i < AllQuestions.size(); ++i)
        if (!AllQuestions[i].Asked) unasked.push_back(int(i));
    if (unasked.empty()) return -1;
    auto pictureName = [this](int i) {
        const PictureNameQuestion& q = AllQuestions[size_t(i)];
        return q.Pic ? QuizPictureName(q.Pic) : q.Name;
    };
    Learner::ComingBackFirst(unasked, pictureName);
    const int level = Learner::NextQuestionLevel(quizLevel_);
    // A pool with no name of the level's length still plays: the first unasked one.
    // The length a child types: the name in the game's language.
    auto fits = std::find_if(unasked.begin(), unasked.end(),
                             [&](int i) { return Learner::NameFits(level, Language::Tr(AllQuestions[size_t(i)].Name)); });
    // Takes the first fitting entry in list order, so the order left by ComingBackFirst decides
    // between several names of suitable length.
    return fits != unasked.end() ? *fits : unasked.front();
}

// Replaces whatever the slot holds. The old hint is stopped first, as it would go on spelling the
// previous name under the new picture. Both indices must be valid here: slot and question are not
// checked.
void NamePictureQuiz::PutIn(int slot, int question) {
    QuizUIElements& e = Elements[size_t(slot)];
    StopHosted(e.hint_);
    e.hint_ = {};
    e.curQuestion = &AllQuestions[size_t(question)];
    e.AssignValuesToCurQuestion();
    if (setNative) e.SetImageToNative();
    e.curQuestion->Asked = true;
}

// Takes a function that makes the routine, not a finished one, so the central host can create it
// itself. The returned handle belongs to whichever side started it, and StopHosted must choose
// between them by the same test.
RoutineRef NamePictureQuiz::Host(std::function<Routine()> make) {
    if (CentralizedRoutineHost* h = CentralizedRoutineHost::Instance.Get()) return h->StartRoutineDelegate(std::move(make));
    Log::Warning("NamePictureQuiz on '" + name() + "': the scene has no CentralizedRoutineHost; the quiz runs its slot routines itself");
    return StartRoutine(make());
}

void NamePictureQuiz::StopHosted(RoutineRef r) {
    if (!r) return;
    if (CentralizedRoutineHost* h = CentralizedRoutineHost::Instance.Get()) h->StopRoutine(r);
    else StopRoutine(r);
}

// Refills one slot for as long as questions are due. With 3 slots and a target of 5, the first
// three pictures go out at once, the first two slots solved get the fourth and fifth, and slots
// freed later stay empty.
Routine NamePictureQuiz::AssignValuesToElement(int curElement) {
    for (;;) {
        if (NumQuestionAsked >= TotalNumQuestion) co_return;
        co_await WaitUntil([this, curElement] { return !Elements[size_t(curElement)].Assigned; });
        // Another slot may have handed out the last picture in this same frame.
        if (NumQuestionAsked >= TotalNumQuestion) co_return;
        int q = DrawUnasked();
        if (q < 0) {
            Log::Error("NamePictureQuiz on '" + name() + "': no unasked question is left for slot " + std::to_string(curElement) + "; add questions");
            co_return;
        }
        PutIn(curElement, q);
        // Only this routine counts towards the target. Flips do not, so a flipped picture never
        // uses up a question still due.
        ++NumQuestionAsked;
        Log::Info("asking question...");
        Log::Info("Asked qstn " + std::to_string(NumQuestionAsked));
        UpdateFlipPanel();
    }
}

// Ends the quiz in two stages: it waits until the target number has been handed out and stops the
// slot routines, then looks every 3 seconds whether enough answers are right. The end can
// therefore come up to 3 seconds after the last right answer.
Routine NamePictureQuiz::StoperCoroutines() {
    if (NumQuestionAsked < TotalNumQuestion) co_await WaitUntil([this] { return NumQuestionAsked >= TotalNumQuestion; });
    for (auto& r : coroutines) StopRoutine(r);
    for (;;) {
        if (Quizecompleted) co_return;
        // At least, not exactly: flips into empty slots can bring more right answers than the target.
        if (RightAnswers() >= TotalNumQuestion) {
            // Must be set before UpdateFlipPanel, because CanFlip reads it to withdraw the flip
            // offer.
            Quizecompleted = true;
            UpdateFlipPanel();
            if (Manager* m = Manager::manager.Get()) m->OnControls();
            co_return;
        }
        co_await WaitSeconds(3);
    }
}

void NamePictureQuiz::OnEdit(int index) {
    if (index < 0 || index >= int(Elements.size())) {
        Log::Error("NamePictureQuiz on '" + name() + "': OnEdit(" + std::to_string(index) + ") names no slot (there are " +
                   std::to_string(Elements.size()) + "); fix the input field's binding");
        return;
    }
    Elements[size_t(index)].CheckAnswerCall();
    // CheckAnswer reads this after its one-second wait, so setting it after the call is early
    // enough.
    curr_inputfld = index;
}

void NamePictureQuiz::ShowHint() {
    if (NumOfHints > 0) {
        // The hint goes to the first slot that holds a picture, and the loop stops there. Asking
        // again before that slot is solved stops the running hint and starts the same name afresh.
        for (auto& e : Elements) {
            if (!e.Assigned) continue;
            StopHosted(e.hint_);
            Ref<NamePictureQuiz> self = this;
            int slot = e.slot_;
            e.hint_ = Host([self, slot] { return QuizUIElements::TypeHint(self, slot); });
            break;
        }
        --NumOfHints;
        if (hintCountTxt) hintCountTxt->SetText(NumOfHints);
    }
    if (NumOfHints == 0) {
        if (hintBtn) hintBtn->SetActive(false);
        if (videoBtn) videoBtn->SetActive(true);
    }
}

void NamePictureQuiz::AddVideoReward() {
    // Sets the count to 2 and does not add to what is left.
    NumOfHints = 2;
    ShowHintButtons();
}

void NamePictureQuiz::FlipQstn(int value) {
    if (value < 0 || value >= int(Elements.size())) {
        Log::Error("NamePictureQuiz on '" + name() + "': FlipQstn(" + std::to_string(value) + ") names no slot; fix the flip button's Flip value");
        return;
    }
    StartRoutine(Flip_Qstn(value));
}

// A flipped-away question keeps Asked set and is not drawn again; its replacement can still earn
// the right answer the target needs.
Routine NamePictureQuiz::Flip_Qstn(int curElement) {
    co_await WaitSeconds(0.1);
    // Checked after the wait, since a slot routine or another flip may have taken a picture
    // meanwhile. Passing it also means at least one question is unasked, so the draw below cannot
    // return -1.
    if (!CanFlip()) {
        Log::Warning("NamePictureQuiz on '" + name() + "': no spare picture is left to flip slot " + std::to_string(curElement));
        UpdateFlipPanel();
        co_return;
    }
    PutIn(curElement, DrawUnasked());
    UpdateFlipPanel();
}

void NamePictureQuiz::Clearall() {
    for (size_t i = 0; i < checkBoxes.size(); ++i) ClearCbs(int(i));
}

// Empties one row of wrong-answer marks and restarts its count. The count is reset even if the row
// has no scene object, an index outside the list is ignored, and boxes without a child are passed
// over.
void NamePictureQuiz::ClearCbs(int value) {
    if (value < 0 || value >= int(checkBoxes.size())) return;
    WrongAns_checkBoxes& row = checkBoxes[size_t(value)];
    row.currvalue = 0;
    SceneObject* r = row.Inputfld_CheckBox.Get();
    if (!r) return;
    for (Transform* box : r->transform()->children()) {
        auto& marks = box->children();
        if (!marks.empty()) marks[0]->object()->SetActive(false);
    }
}

void NamePictureQuiz::Reflect(TypeBuilder<NamePictureQuiz>& t) {
    t.Field("TotalNumQuestion", &NamePictureQuiz::TotalNumQuestion);
    t.Field("setNative", &NamePictureQuiz::setNative);
    // The validator rejects the list at the first question with an empty Name and reports its
    // index, because answers, hints and spoken lines are built from that field.
    t.Field("AllQuestions", &NamePictureQuiz::AllQuestions,
            std::function<bool(const std::vector<PictureNameQuestion>&, std::string&)>(
                [](const std::vector<PictureNameQuestion>& v, std::string& err) {
                    for (size_t i = 0; i < v.size(); ++i)
                        if (v[i].Name.empty()) {
                            err = "AllQuestions[" + std::to_string(i) + "] has no Name: the name is the answer";
                            return false;
                        }
                    return true;
                }));
    t.Field("LibraryPictures", &NamePictureQuiz::LibraryPictures);
    t.Field("Elements", &NamePictureQuiz::Elements);
    t.Field("NumQuestionAsked", &NamePictureQuiz::NumQuestionAsked);
    t.Field("NumOfHints", &NamePictureQuiz::NumOfHints);
    t.Field("hintCountTxt", &NamePictureQuiz::hintCountTxt);
    t.Field("Quizecompleted", &NamePictureQuiz::Quizecompleted);
    t.Field("hintBtn", &NamePictureQuiz::hintBtn);
    t.Field("videoBtn", &NamePictureQuiz::videoBtn);
    t.Field("checkBoxes", &NamePictureQuiz::checkBoxes);
    t.Field("curr_inputfld", &NamePictureQuiz::curr_inputfld);
    t.Field("CheckBoxPanel", &NamePictureQuiz::CheckBoxPanel);
    t.Field("FlipPanel", &NamePictureQuiz::FlipPanel);
    t.Field("Title", &NamePictureQuiz::Title);
    // These methods are registered by name so that scene bindings, such as an input field's OnEdit
    // or a flip button's FlipQstn, can reach them. Renaming a string here breaks the bindings that
    // use it.
    t.Method("SayPictureName", &NamePictureQuiz::SayPictureName);
    t.Method("SayPrompt", &NamePictureQuiz::SayPrompt);
    t.Method("OnEdit", &NamePictureQuiz::OnEdit);
    t.Method("ShowHint", &NamePictureQuiz::ShowHint);
    t.Method("WatchVideoToGetHints", &NamePictureQuiz::WatchVideoToGetHints);
    t.Method("AddVideoReward", &NamePictureQuiz::AddVideoReward);
    t.Method("FlipQstn", &NamePictureQuiz::FlipQstn);
    t.Method("Clearall", &NamePictureQuiz::Clearall);
    t.Method("ClearCbs", &NamePictureQuiz::ClearCbs);
}

}  // namespace game
