/*
 * Holds back an action until a multiplication has been answered, through the gate that was created
 * last. Ask hands its callback to Open, which stops game time and draws a question; Digit and
 * Erase edit the typed text, and Submit compares it with the product. A right answer, the last
 * wrong one, Close and deactivation all end in Finish, which restores the time scale and runs the
 * callback only on a pass. OnCreate has to set Instance before Ask can open anything.
 */
#include "game/frontend/ParentalGate.h"

#include <chrono>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Settings.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Text.h"
#include "game/core/Language.h"

namespace game {

Ref<ParentalGate> ParentalGate::Instance;

namespace {
std::mt19937& Rng() {
    static std::mt19937 rng(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return rng;
}
}  // namespace

void ParentalGate::Seed(uint32_t seed) { Rng().seed(seed); }

void ParentalGate::ResetStatics() { Instance = nullptr; }

void ParentalGate::Reflect(TypeBuilder<ParentalGate>& t) {
    t.Field("Panel", &ParentalGate::Panel);
    t.Field("Question", &ParentalGate::Question);
    t.Field("Answer", &ParentalGate::Answer);
    t.Field("Tries", &ParentalGate::Tries);
    t.Method("Digit", &ParentalGate::Digit);
    t.Method("Erase", &ParentalGate::Erase);
    t.Method("Submit", &ParentalGate::Submit);
    t.Method("Close", &ParentalGate::Close);
    t.Method("OpenPrivacy", &ParentalGate::OpenPrivacy);
}

std::string ParentalGate::NumberWord(int n) {
    static const char* kNumberWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    return n >= 0 && n <= 10 ? kNumberWords[n] : std::to_string(n);
}

void ParentalGate::OnCreate() {
    Instance = this;
    if (Panel) Panel->SetActive(false);
}

void ParentalGate::OnDeactivate() {
    // A scene change while the gate is up: nothing waits behind it any more.
    if (open_) Finish(false);
}

void ParentalGate::Ask(std::function<void()> onPass) {
    ParentalGate* gate = Instance.Get();
    if (!gate || !gate->IsRunning()) {
        Log::Warning("No grown-ups' gate in this scene: nothing opened.");
        return;
    }
    gate->Open(std::move(onPass));
}

void ParentalGate::OpenOutside(const std::string& settingKey) {
    // The address is read before the gate opens and copied into the callback, so it outlives this
    // call.
    std::string url = engine::Settings().GetString(settingKey);
    if (url.empty()) return;
    Ask([url] { UrlOpener::OpenUrl(url); });
}

void ParentalGate::OpenPrivacy() { OpenOutside("urls.privacy"); }

void ParentalGate::Open(std::function<void()> onPass) {
    // A second ask while one is up replaces it: only the last press is answered.
    pending_ = std::move(onPass);
    // Only the first ask saves the time scale. A second one would read the 0 set here, and Finish
    // would then leave the game standing still.
    if (!open_) {
        open_ = true;
        // Play stands still behind the gate and goes on exactly as it was.
        scaleBefore_ = Time::TimeScale();
        Time::SetTimeScale(0);
    }
    triesLeft_ = kTries;
    NewQuestion();
    if (Panel) Panel->SetActive(true);
}

void ParentalGate::NewQuestion() {
    // Both factors from 3 to 9: a sum a pre-reader cannot guess, never the same one twice running.
    std::uniform_int_distribution<int> pick(3, 9);
    int a, b;
    // Pairs are compared in order, so 3 times 4 may be followed by 4 times 3, but not by 3 times 4
    // again.
    do {
        a = pick(Rng());
        b = pick(Rng());
    } while (a == a_ && b == b_);
    a_ = a;
    b_ = b;
    typed_.clear();
    Show();
}

void ParentalGate::Show() {
    if (Text* q = Question.Get())
        q->SetText(Language::Tr(NumberWord(a_)) + " " + Language::Tr("times") + " " + Language::Tr(NumberWord(b_)));
    if (Text* t = Answer.Get()) t->SetText(typed_.empty() ? "?" : typed_);
    if (Text* t = Tries.Get()) {
        std::string dots;
        for (int i = 0; i < kTries; ++i) dots += i < triesLeft_ ? "\xE2\x97\x8F " : "\xE2\x97\x8B ";  // filled / hollow
        t->SetText(dots);
    }
}

void ParentalGate::Digit(int d) {
    // Three digits are enough, as the largest product is 9 times 9, or 81.
    if (!open_ || d < 0 || d > 9 || int(typed_.size()) >= kMaxDigits) return;
    // A lone zero is replaced, so 0 then 7 gives "7" and not "07".
    if (typed_ == "0") typed_.clear();
    typed_ += char('0' + d);
    Show();
}

void ParentalGate::Erase() {
    if (!open_ || typed_.empty()) return;
    typed_.pop_back();
    Show();
}

void ParentalGate::Submit() {
    if (!open_ || typed_.empty()) return;
    // The text holds one to three digits here, so stoi can neither throw nor overflow.
    if (std::stoi(typed_) == Expected()) {
        Finish(true);
        return;
    }
    // A wrong answer that leaves a try brings a new question, so the old product is of no more
    // use.
    if (--triesLeft_ <= 0) {
        Finish(false);
        return;
    }
    NewQuestion();
}

void ParentalGate::Close() {
    if (open_) Finish(false);
}

void ParentalGate::Finish(bool passed) {
    open_ = false;
    if (Panel) Panel->SetActive(false);
    Time::SetTimeScale(scaleBefore_);
    // The callback is moved out and the state reset before it runs, so it may itself call Ask
    // without its new request being wiped.
    std::function<void()> run = std::move(pending_);
    pending_ = nullptr;
    typed_.clear();
    if (passed && run) run();
}

}  // namespace game
