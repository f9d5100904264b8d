/*
 * Counts seconds down and mirrors them in a fill bar and a text label. Start_timer sets the length
 * and raises IsStart; OnFrame then subtracts each frame's time until nothing is left, and clears
 * the flag one frame later.
 */
#include "game/minigames/QuizTimer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

Ref<QuizTimer> QuizTimer::Instance;

void QuizTimer::OnCreate() { Instance = this; }

float QuizTimer::BarFill() const { return Bar ? Bar->fillAmount() : 1.0f; }

void QuizTimer::OnActivate() {
    IsStart = false;
    // With total_time 20 and a half-filled bar this gives 10 seconds; without a bar BarFill
    // answers 1, so the full time counts.
    Percentage = BarFill() * total_time;
}

void QuizTimer::Start_timer(float value) {
    total_time = value;
    if (Bar) Bar->SetFillAmount(1);
    Percentage = BarFill() * total_time;
    IsStart = true;
}

std::string QuizTimer::Format(float seconds) {
    // 2.4 gives "2". The last frame may overshoot to -0.01, which rounds to 0 and empties the
    // label.
    long r = std::lround(seconds);
    return r == 0 ? std::string() : std::to_string(r);
}

void QuizTimer::OnFrame() {
    if (!IsStart) return;
    if (Percentage > 0) {
        Percentage -= Time::DeltaTime();
        if (Bar && total_time > 0) Bar->SetFillAmount(Percentage / total_time);
        if (Time_Txt) Time_Txt->text = Format(Percentage);
        Log::Info("Time is ticking....");
    } else {
        Log::Info("failed........");
        IsStart = false;
    }
}

void QuizTimer::Reflect(TypeBuilder<QuizTimer>& t) {
    t.Field("total_time", &QuizTimer::total_time);
    t.Field("IsStart", &QuizTimer::IsStart);
    t.Field("Time_Txt", &QuizTimer::Time_Txt);
    t.Field("Bar", &QuizTimer::Bar);
    t.Method("Start_timer", &QuizTimer::Start_timer);
}

}  // namespace game
