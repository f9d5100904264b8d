/*
 * Runs the day's clock down and handles the panels around it. Starter fills Percentage from the
 * day's limit and OnFrame spends it, but only while GamePlayUIController exists with isTime on.
 * When it falls below zero, isTimeOver latches and the game is either paused behind a panel or
 * silenced, until MoreTime or Starter clears the latch. Rewarded_timer is a separate countdown in
 * frames that ends in the Manager's LevelFailProcessing.
 */
#include "game/core/TimeController.h"

#include <algorithm>
#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/world/ThirdPersonUserControl.h"

namespace game {

Ref<TimeController> TimeController::Instance;
bool TimeController::isTimeOver = false;
Ref<GamePlayUIController> GamePlayUIController::Instance;
Ref<Rewarded_timer> Rewarded_timer::Instance;
bool Rewarded_timer::PanelOff = true;

void TimeController::OnCreate() { Instance = this; }
void TimeController::OnFirstFrame() { Starter(); }

// Day N reads entry N - 1. A day off either end of the list takes the last entry, so with ten
// entries both day 0 and day 12 get the tenth; an empty list gives 0.
int TimeController::Limit() const {
    int i = Global::Level - 1;
    if (i >= 0 && i < int(timeToCompleteLevels.size())) return timeToCompleteLevels[size_t(i)];
    return timeToCompleteLevels.empty() ? 0 : timeToCompleteLevels.back();
}

void TimeController::Starter() {
    int i = Global::Level - 1;
    if (i < 0 || i >= int(timeToCompleteLevels.size()))
        Log::Warning("TimeController: timeToCompleteLevels has no limit for day " + std::to_string(Global::Level) + " (it holds " +
                     std::to_string(timeToCompleteLevels.size()) + "); using the last one");
    // Despite its name this holds the seconds left: 580 at the start of day 1 with the default
    // limits.
    Percentage = float(Limit());
    isTimeOver = false;
}

void TimeController::OnFrame() {
    GamePlayUIController* ui = GamePlayUIController::Instance.Get();
    if (!ui || !ui->isTime) return;
    int limit = Limit();
    // Once below zero the count stops, and the clamp has already put the bar at empty and the sun
    // at its end.
    if (Percentage >= 0) {
        if (!TaskRunning()) Percentage -= Time::DeltaTime();
        const float fill = limit > 0 ? std::clamp(Percentage / float(limit), 0.0f, 1.0f) : 0;
        if (Image* b = Bar.Get()) b->SetFillAmount(fill);
        // A full bar puts the sun at half of SunTravel to the right, an empty one at half to the
        // left. With a travel of 400 and three quarters of the time left, x is (0.75 - 0.5) * 400
        // = 100; the height is kept.
        if (SceneObject* sun = Sun.Get())
            if (UiRect* r = sun->uiRect()) SetAnchoredPosition(r, Vec2((fill - 0.5f) * SunTravel, r->anchoredPosition.y));
    }
    // The latch makes this run once per expiry rather than on each frame the clock stays below
    // zero.
    if (Percentage < 0 && !isTimeOver) {
        isTimeOver = true;
        Log::Info("Time is Up...");
        // With a panel, scaled time stops and MoreTime has to start it again. Without one, game
        // time goes on and only the sound players are paused.
        if (SceneObject* panel = TimeUpPanel.Get()) {
            // A child of five is never stopped by a clock: the panel offers more time.
            Time::SetTimeScale(0);
            panel->SetActive(true);
        } else {
            for (SoundPlayer* s : FindAll<SoundPlayer>())
                if (s->IsRunning()) s->Pause();
            if (Manager* m = Manager::manager.Get())
                if (SoundPlayer* music = m->GamePlayMusic.Get()) music->Pause();
        }
    }
    int shown = int(Percentage);  // truncated toward zero: -0.01 shows as 0
    // Formatting only when the number changes keeps the frame free of work and allocations.
    if (shown != lastShown_) {
        lastShown_ = shown;
        if (Text* t = timeText.Get()) t->SetText(std::to_string(shown) + "/" + std::to_string(limit));
    }
}

void TimeController::MoreTime() {
    if (SceneObject* panel = TimeUpPanel.Get()) panel->SetActive(false);
    // At least one second, so that an extraSeconds of 0 does not count as expired again at once.
    // The bar still measures against the day's full limit: 180 extra seconds on a limit of 580
    // refill it to about 0.31.
    Percentage = float(std::max(1, extraSeconds));
    isTimeOver = false;
    Time::SetTimeScale(1);
}

// Infers the task from the player: an active player object whose ThirdPersonUserControl is
// disabled counts as busy. With no manager, no player, an inactive player or no such control the
// answer is false, and the clock runs.
bool TimeController::TaskRunning() {
    Manager* m = Manager::manager.Get();
    Transform* p = m ? m->Player() : nullptr;
    if (!p || !p->object()->IsActiveInTree()) return false;
    ThirdPersonUserControl* uc = p->object()->Get<ThirdPersonUserControl>();
    return uc && !uc->enabled();
}

void TimeController::Reflect(TypeBuilder<TimeController>& t) {
    t.Field("timeText", &TimeController::timeText);
    t.Field("Sun", &TimeController::Sun);
    t.Field("SunTravel", &TimeController::SunTravel);
    t.Field("TimeUpPanel", &TimeController::TimeUpPanel);
    t.Field("extraSeconds", &TimeController::extraSeconds);
    t.Method("MoreTime", &TimeController::MoreTime);
    t.Field("timeToCompleteLevels", &TimeController::timeToCompleteLevels);
    t.Field("Bar", &TimeController::Bar);
    t.Method("Starter", &TimeController::Starter);
}

void GamePlayUIController::OnCreate() { Instance = this; }

void GamePlayUIController::Show_Hide_Controls(bool value) {
    if (GameControls) GameControls->SetActive(value);
    if (PlayerControls) PlayerControls->SetActive(value);
}

void GamePlayUIController::AttemptsEnd() {
    Time::SetTimeScale(0);
    if (FreezeVid_Panel) FreezeVid_Panel->SetActive(true);
}

void GamePlayUIController::Reflect(TypeBuilder<GamePlayUIController>& t) {
    t.Field("GameControls", &GamePlayUIController::GameControls);
    t.Field("PlayerControls", &GamePlayUIController::PlayerControls);
    t.Field("FreezeVid_Panel", &GamePlayUIController::FreezeVid_Panel);
    t.Field("isTime", &GamePlayUIController::isTime);
    t.Method("Start_Stop_Time", &GamePlayUIController::Start_Stop_Time);
    t.Method("Show_Hide_Controls", &GamePlayUIController::Show_Hide_Controls);
    t.Method("AttemptsEnd", &GamePlayUIController::AttemptsEnd);
}

void Rewarded_timer::OnCreate() { Instance = this; }

// Refills the circle but leaves the countdown stopped until StartCountdown clears PanelOff. A
// StartCountdown made before the activation is undone here, so it has to come after.
void Rewarded_timer::OnActivate() {
    PanelOff = true;
    framesLeft_ = kCountdownFrames;
    if (Image* c = Circle.Get()) c->SetFillAmount(1);
}

void Rewarded_timer::OnFrame() {
    Image* c = Circle.Get();
    if (!c || PanelOff) return;
    // 0.002 of the circle a frame, counted in whole frames: float steps of 0.002 reach zero a
    // frame late. A fixed step per frame, so it runs on while the game is paused.
    if (framesLeft_ > 0) --framesLeft_;
    // After 125 of the 500 frames the fill is 375 / 500 = 0.75. Counting frames also means the
    // length in seconds depends on the frame rate.
    c->SetFillAmount(float(framesLeft_) / float(kCountdownFrames));
    if (framesLeft_ == 0) {
        // Set before the call so the failure is processed once; with the count resting at 0 it
        // would otherwise fire again on the next frame.
        PanelOff = true;
        if (Manager* m = Manager::manager.Get()) m->LevelFailProcessing();
    }
}

void Rewarded_timer::Reflect(TypeBuilder<Rewarded_timer>& t) {
    t.Field("Circle", &Rewarded_timer::Circle);
    t.Method("StartCountdown", &Rewarded_timer::StartCountdown);
}

// Both are set on each activation, so a changed message or a hidden button does not carry over
// from the last showing.
void Video_Panel::OnActivate() {
    if (Text* m = Msg.Get()) m->SetText("Watch Video Ad To Skip A Day..");
    if (Btn) Btn->SetActive(true);
}

void Video_Panel::Reflect(TypeBuilder<Video_Panel>& t) {
    t.Field("Msg", &Video_Panel::Msg);
    t.Field("Btn", &Video_Panel::Btn);
}

}  // namespace game
