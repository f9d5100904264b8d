/*
 * Puts up an offer panel when something tagged Baloon enters the zone, and takes it down again
 * through Fail or as soon as the level's failure panel shows. Each part of the panel is checked
 * before use, so one that is not set is skipped.
 */
#include "game/minigames/EndPoint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectShape.h"
#include "game/core/Manager.h"

namespace game {

Ref<EndPoint> EndPoint::Instance;

void EndPoint::OnCreate() { Instance = this; }

void EndPoint::OnFrame() {
    // However the level fails (a wrong tap, the day clock), the offer must not stay over the
    // failure panel.
    if (!RewardedPanel || !RewardedPanel->IsActive()) return;
    if (Manager* m = Manager::manager.Get())
        if (m->LevelFailPenal && m->LevelFailPenal->IsActiveInTree()) RewardedPanel->SetActive(false);
}

void EndPoint::OnRectTriggerBegin(RectShape* other) {
    if (other && other->HasTag("Baloon")) Show_RewardedPanel();
}

void EndPoint::Show_RewardedPanel() {
    if (RewardedPanel) RewardedPanel->SetActive(true);
    if (Title) Title->SetText("Guess Again !");
    if (Msg) Msg->SetText("Watch Video Ad To Get A Guess...");
    if (Video_Btn) Video_Btn->SetActive(true);
}

// The offer is hidden here directly rather than left to OnFrame, so it goes in the same call that
// fails the level.
void EndPoint::Fail() {
    if (RewardedPanel) RewardedPanel->SetActive(false);
    if (Manager* m = Manager::manager.Get()) m->LevelFailProcessing();
    // Nothing in this class sets the scale back, so whatever resumes play has to restore it.
    Time::SetTimeScale(0);
}

void EndPoint::Reflect(TypeBuilder<EndPoint>& t) {
    t.Field("RewardedPanel", &EndPoint::RewardedPanel);
    t.Field("Msg", &EndPoint::Msg);
    t.Field("Title", &EndPoint::Title);
    t.Field("Video_Btn", &EndPoint::Video_Btn);
    t.Method("Show_RewardedPanel", &EndPoint::Show_RewardedPanel);
    t.Method("Fail", &EndPoint::Fail);
    t.Method("WatchVideo", &EndPoint::WatchVideo);
}

}  // namespace game
