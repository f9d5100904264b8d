/*
 * Runs one day in the level scene, from the opening cutscene to failure, completion, skipping or
 * restart. LevelBegin prepares the scene, waits for the cutscene to end and then switches on the
 * day's root object and the chosen character. Failure and completion are scheduled with a delay,
 * then stop game time, show their panel and save what was earned. Moving to another day means
 * storing its number in Global::Level and loading the same scene again. Whatever stops time with
 * scale 0 relies on a later button handler to set it back to 1.
 */
#include "game/core/Manager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Settings.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager1.h"
#include "game/ads/GA_Analytics.h"
#include "game/core/Global.h"
#include "game/core/SoundManager.h"
#include "game/frontend/ParentalGate.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/core/ProgressLog.h"

namespace game {

namespace {
// Adds in 64 bits and clamps to the int range: 2147483600 + 200 gives 2147483647 instead of
// overflowing.
int SaturatingAdd(int a, int b) {
    long long sum = (long long)a + b;
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
}  // namespace

Ref<Manager> Manager::manager;

// OnCreate claims the static only while it is empty, so clearing it lets the next manager take
// over.
void Manager::ResetStatics() { manager = nullptr; }

void Manager::OnCreate() {
    if (!manager) manager = this;
    Log::Info("Level is  " + std::to_string(Global::Level));
}

void Manager::OnFirstFrame() { StartRoutine(LevelBegin()); }

// A coroutine, because the second half must wait for the cutscene, which may last many frames.
Routine Manager::LevelBegin() {
    int quality = Prefs().GetInt("Quality");
    // Values other than 0 and 1 leave the light and the ambient colour as the scene has them.
    if (quality == 1) {
        if (DirectionalLight) DirectionalLight->SetActive(true);
    } else if (quality == 0) {
        if (DirectionalLight) DirectionalLight->SetActive(false);
        SceneLighting::ambientLight = Color::White();
    }
    if (!showCutscene) {
        // Setting the flag here lets the wait below pass without a call to EndStarterCutScene.
        EndCutScene = true;
        if (CutScene) CutScene->SetActive(false);
    }
    if (SoundPlayer* m = GamePlayMusic.Get()) m->Play();
    LevelCompSoundPlay = false;
    // A day number set in the scene wins; 0 means take the day chosen in Global::Level.
    if (LevelNum == 0) LevelNum = Global::Level;
    // The on-screen interface and the arrow stay hidden until the cutscene is over.
    if (canvas) canvas->SetActive(false);
    if (Arrow) Arrow->SetActive(false);

    co_await WaitUntil([this] { return EndCutScene; });

    if (Camera* cam = Camera::main()) cam->farClipPlane = 100;
    if (canvas) canvas->SetActive(true);
    if (CutScene) CutScene->SetActive(false);
    if (Arrow) Arrow->SetActive(true);
    // Days count from 1 and the list from 0, so day 3 switches on levels[2]. A day outside the
    // list switches on nothing.
    if (LevelNum >= 1 && LevelNum <= int(levels.size())) {
        if (SceneObject* root = levels[size_t(LevelNum - 1)].Get()) root->SetActive(true);
    }
    ProgressLog::DayBegan(LevelNum);

    // The saved choice replaces the index set in the scene.
    CharacterIndex = Prefs().GetInt("SelectedCharacter");
    if (CharacterIndex < 0 || CharacterIndex >= int(Characters.size()) || !Characters[size_t(CharacterIndex)]) {
        // A saved index the scene has no character for would crash the day; play character 0.
        Log::Warning("Manager: \"SelectedCharacter\" " + std::to_string(CharacterIndex) + " has no character (the scene has " +
                     std::to_string(Characters.size()) + "); using character 0");
        CharacterIndex = 0;
    }
    // The range is tested again because the fallback index 0 is still out of range when Characters
    // is empty.
    if (CharacterIndex < int(Characters.size())) {
        if (Transform* player = Characters[size_t(CharacterIndex)].Get()) {
            player->object()->SetActive(true);
            if (OrbitCamera* cam = TPSCamControl.Get()) {
                // The camera gets its player before it is enabled, so it does not start without
                // one to follow.
                cam->player = player;
                cam->SetEnabled(true);
            }
        }
    }
    // Until this line has run, PlayOnSource has no source and drops its sounds silently.
    source = Get<SoundPlayer>();
    if (Prefs().GetInt("Volume") == 0) {
        if (Button* b = Volume.Get())
            if (Image* img = b->Get<Image>()) img->sprite = volOff;
        Global::SoundOff();
    }
    if (Application::IsAndroid()) GA_Analytics::LogScreen("Level # " + std::to_string(LevelNum) + " Started.");
}

void Manager::OnFrame() {
    // The flag stays set after completion, so the sound starts again each time the source falls
    // idle, until the next LevelBegin clears it.
    if (LevelCompSoundPlay) {
        SoundPlayer* s = source.Get();
        if (s && !s->isPlaying()) s->PlayOnce(levelCompleteSound);
    }
    // Read from the saved settings on every frame, so the label follows cash changed by other
    // code.
    TotalCash = Prefs().GetInt("TotalCash");
    if (Text* t = CashText.Get()) t->SetText(TotalCash);
}

// The index can come from scene data, so it is checked on each call; callers must handle null.
Transform* Manager::Player() const {
    if (CharacterIndex < 0 || CharacterIndex >= int(Characters.size())) return nullptr;
    return Characters[size_t(CharacterIndex)].Get();
}

void Manager::EndStarterCutScene() { EndCutScene = true; }

// A missing source or clip means silence, not an error, so callers need no checks of their own.
void Manager::PlayOnSource(const std::shared_ptr<SoundClip>& clip) {
    if (SoundPlayer* s = source.Get()) {
        if (clip) s->PlayOnce(clip);
    }
}

// Unlike CollectAndPauseSources, this keeps no list of what it paused, so Resume cannot bring
// these sounds back.
void Manager::PauseSceneAudio() {
    for (SoundPlayer* s : FindAll<SoundPlayer>())
        if (s->IsRunning()) s->Pause();
    if (SoundPlayer* m = GamePlayMusic.Get()) m->Pause();
}

// Zero or a negative time becomes half a second.
void Manager::LevelFailed(float time) { CallLater(&Manager::LevelFailProcessing, time > 0 ? time : 0.5f); }

void Manager::LevelFailProcessing() {
    CancelCall(&Manager::LevelFailProcessing);  // a scheduled failure that meets a direct one runs once
    // Pausing comes before the fail sound; the other way round, the new sound would be paused with
    // the rest.
    PauseSceneAudio();
    PlayOnSource(levelFailSound);
    Time::SetTimeScale(0);
    if (LevelFailPenal) LevelFailPenal->SetActive(true);
    if (Application::IsAndroid()) {
        if (AdManager1* ads = AdManager1::instance.Get()) ads->showInterstitial();
        GA_Analytics::LogScreen("Level # " + std::to_string(LevelNum) + " Failed.");
    }
    if (SoundManager* sm = SoundManager::Instance.Get()) sm->PlayIndex(1);
}

// Only a delay of exactly 0 is replaced, by 0.2; the 2 that LevelManager passes is used as it is.
void Manager::LevelComplete(float delay) { CallLater(&Manager::LevelCompleteProcessing, delay == 0 ? 0.2f : delay); }

// With 5 saved, finishing day 3 again leaves 5; with 2 saved, it becomes 3.
void Manager::RecordProgress() {
    // Progress is never lowered.
    if (!Prefs().HasKey("CompletedLevels") || Prefs().GetInt("CompletedLevels") < Global::Level)
        Prefs().SetInt("CompletedLevels", Global::Level);
}

void Manager::LevelCompleteProcessing() {
    PauseSceneAudio();
    // Set after the pause, so that OnFrame starts the completion sound on a source that is no
    // longer playing.
    LevelCompSoundPlay = true;
    // Two balances are kept apart: Global::Cash grows by a fixed 200 a day, while the saved
    // TotalCash grows by the day's entry in the Cash list.
    Global::Cash = SaturatingAdd(Global::Cash, 200);
    Prefs().SetInt("Cash", Global::Cash);
    Time::SetTimeScale(0);
    // The button is hidden on day 10, which has no day after it.
    if (nextLevelBtn) nextLevelBtn->SetActive(Global::Level != kLastDay);
    if (LevelCompletePenal) LevelCompletePenal->SetActive(true);
    RecordProgress();
    if (Application::IsAndroid()) {
        if (AdManager1* ads = AdManager1::instance.Get()) ads->showInterstitial();
        GA_Analytics::LogScreen("Level # " + std::to_string(LevelNum) + " Completed.");
    }
    int reward = 0;
    // Day 3 earns Cash[2]. A day without an entry earns 0 but is still logged as completed.
    if (LevelNum >= 1 && LevelNum <= int(Cash.size())) {
        reward = Cash[size_t(LevelNum - 1)];
    } else {
        Log::Warning("Manager: Cash has no reward for day " + std::to_string(LevelNum) + " (it holds " + std::to_string(Cash.size()) +
                     " days); no cash added");
    }
    // A saved total near the int limit (an edited or damaged file) stays at the limit instead of
    // wrapping to a negative balance.
    int total = SaturatingAdd(Prefs().GetInt("TotalCash"), reward);
    Prefs().SetInt("TotalCash", total);
    Log::Info("Total cash is  " + std::to_string(total));
    ProgressLog::DayCompleted(LevelNum, reward);
}

// With day 4 in play, a saved progress of 4 or more gives 5 and a lower one gives 0. Day 1 leads
// to 2 whatever is saved. The last day is not capped here: skipNextLevel handles it before asking,
// and completion hides the next-level button.
int Manager::NextTarget() const {
    if (Prefs().GetInt("CompletedLevels") >= LevelNum) return LevelNum + 1;
    return LevelNum == 1 ? 2 : 0;
}

void Manager::NextLevel() {
    if (SoundPlayer* s = source.Get()) s->Stop();
    int target = NextTarget();
    if (target == 0) return;
    // Must be set before the load: the scene is the same for each day, and LevelBegin reads the
    // day from here when LevelNum is 0.
    Global::Level = target;
    Time::SetTimeScale(1);
    Scenes::Get().LoadScene(Scenes::Get().GetActiveScene().buildIndex);
}

// Progress is recorded first because NextTarget reads it to decide whether the next day is open.
void Manager::skipNextLevel() {
    RecordProgress();  // the skipped day counts as completed, without cash
    if (LevelNum == kLastDay) {
        Time::SetTimeScale(1);
        Scenes::Get().LoadScene("MainMenu");
        return;
    }
    int target = NextTarget();
    if (target == 0) return;
    Global::Level = target;
    Time::SetTimeScale(1);  // before scheduling: delayed calls stand still at scale 0
    // The loading panel stays up for one second before snl reloads the scene.
    if (loading) loading->SetActive(true);
    CallLater(&Manager::snl, 1);
}

void Manager::snl() { Scenes::Get().LoadScene(Scenes::Get().GetActiveScene().buildIndex); }

// Global::Level is left alone, so the same day starts again. RestartLCLF does the same without
// showing an ad.
void Manager::Restart() {
    if (SoundPlayer* s = source.Get()) s->Stop();
    Time::SetTimeScale(1);
    if (AdManager1* ads = AdManager1::instance.Get()) ads->showInterstitial();
    Scenes::Get().LoadScene(Scenes::Get().GetActiveScene().buildIndex);
}

void Manager::RestartLCLF() {
    if (SoundPlayer* s = source.Get()) s->Stop();
    Time::SetTimeScale(1);
    Scenes::Get().LoadScene(Scenes::Get().GetActiveScene().buildIndex);
}

void Manager::MainMenu() {
    if (SoundPlayer* s = source.Get()) s->Stop();
    Global::GP_MM += 1;
    Scenes::Get().LoadScene("MainMenu");
}

void Manager::Days() { Scenes::Get().LoadScene("LevelSelection"); }

void Manager::OffControls() {
    for (auto& c : ControlsToOff)
        if (c) c->SetActive(false);
}

void Manager::OnControls() {
    for (auto& c : ControlsToOff)
        if (c) c->SetActive(true);
    // The axes are zeroed so that a direction held when the controls went off does not move the
    // player when they come back.
    InputAxes::SetAxisZero("Horizontal");
    InputAxes::SetAxisZero("Vertical");
}

void Manager::BellSoundPlay() { PlayOnSource(BellSound); }
void Manager::PlayWrongQuestionBuzzer() { PlayOnSource(WrongQuesetionBuzzer); }
void Manager::buttonClickSoundPlay() { PlayOnSource(buttonClickSound); }
void Manager::QuizTypeSoundPlay() { PlayOnSource(QuizTypeSound); }
void Manager::playEffect(std::shared_ptr<SoundClip> effect) { PlayOnSource(effect); }

void Manager::ShiftToClassCam(Transform* target, Transform* position) {
    if (ClassCameraController* c = CCamCont.Get()) {
        // Target and position are set before the controller is enabled, so it does not run with
        // those of an earlier shot.
        c->Target = target;
        c->Position = position;
        c->SetEnabled(true);
    }
    // The controls go off even when there is no class camera; OnControls brings them back.
    OffControls();
}

// Only sources that were running are paused and remembered, so resuming does not start others. The
// list is emptied first, so it describes the latest pause alone.
void Manager::CollectAndPauseSources() {
    audioSources.clear();
    for (SoundPlayer* s : FindAll<SoundPlayer>()) {
        if (!s->IsRunning()) continue;
        audioSources.push_back(s);
        s->Pause();
    }
}

void Manager::Pause() {
    CollectAndPauseSources();
    if (SoundPlayer* m = GamePlayMusic.Get()) m->Pause();
    Time::SetTimeScale(0);
    if (PausePenal) PausePenal->SetActive(true);
}

// Undoes Pause: the remembered sources go on where they stopped, skipping those destroyed since.
void Manager::Resume() {
    for (auto& s : audioSources)
        if (s) s->UnPause();
    if (SoundPlayer* m = GamePlayMusic.Get()) m->Play();
    // Comes after the loop, which may just have resumed this source, so a one-shot cut off by the
    // pause is not heard again.
    if (SoundPlayer* s = source.Get()) s->Stop();
    Time::SetTimeScale(1);
    if (PausePenal) PausePenal->SetActive(false);
}

// Works like Pause, but with the objective panel and no separate step for the music; OK is its
// counterpart.
void Manager::obj() {
    CollectAndPauseSources();
    Time::SetTimeScale(0);
    if (ObjectivePenal) ObjectivePenal->SetActive(true);
}

void Manager::OK() {
    for (auto& s : audioSources)
        if (s) s->UnPause();
    if (SoundPlayer* s = source.Get()) s->Stop();
    Time::SetTimeScale(1);
    if (ObjectivePenal) ObjectivePenal->SetActive(false);
}

void Manager::ResumeLevel() {
    if (LevelFailPenal) LevelFailPenal->SetActive(false);
    // Day 9 is left out of the notification; its clock still restarts below.
    if (LevelNum != kNoResumeNotificationDay && LevelNum >= 1 && LevelNum <= int(levels.size())) {
        // No receiver is required: a day root may answer it.
        if (SceneObject* root = levels[size_t(LevelNum - 1)].Get()) root->CallByName("EnemiesOffOnLevelResume", Value{}, false);
    }
    Time::SetTimeScale(1);
}

void Manager::checking() {
    if (SoundPlayer* m = GamePlayMusic.Get()) m->Play();
    Time::SetTimeScale(1);
    if (ResumePanel) ResumePanel->SetActive(false);
}

void Manager::RateUs() { if (RateUsPenal) RateUsPenal->SetActive(true); }
void Manager::RatePanel() { RateUs(); }
void Manager::Later() { if (RateUsPenal) RateUsPenal->SetActive(false); }

void Manager::Rate_yes() {
    ParentalGate::OpenOutside("urls.store");  // a grown-up rates, never the child
    // The panel closes as soon as the call above returns, whatever the grown-up decides.
    Later();
}

void Manager::VolumeOffOn() {
    // The returned state is the one after the switch, so the icon shows the new setting.
    const bool on = Global::SwitchVolume();
    if (Button* b = Volume.Get())
        if (Image* img = b->Get<Image>()) img->sprite = on ? volOn : volOff;
}

void Manager::showVidNotPanel() {
    SceneObject* p = vidNotPanel.Get();
    // While the panel is showing, further calls do nothing, so each showing schedules one hide.
    if (!p || p->IsActive()) return;
    p->SetActive(true);
    if (auto* tw = p->Get<MoveTween>()) {
        // Rewinding first makes the slide play from its start each time the panel appears.
        tw->Rewind();
        tw->Forward();
    }
    CallLater(&Manager::vidNotPanelOff, 3);
}

void Manager::vidNotPanelOff() { if (vidNotPanel) vidNotPanel->SetActive(false); }

void Manager::Reflect(TypeBuilder<Manager>& t) {
    // Run state such as source, audioSources, TotalCash and LevelCompSoundPlay is left out, since
    // the code fills it while the day runs.
    t.Field("CharacterIndex", &Manager::CharacterIndex);
    t.Field("Characters", &Manager::Characters);
    t.Field("TPSCamControl", &Manager::TPSCamControl);
    t.Field("LevelNum", &Manager::LevelNum);
    t.Field("levels", &Manager::levels);
    t.Field("showCutscene", &Manager::showCutscene);
    t.Field("CutScene", &Manager::CutScene);
    t.Field("canvas", &Manager::canvas);
    t.Field("EndCutScene", &Manager::EndCutScene);
    t.Field("LevelCompletePenal", &Manager::LevelCompletePenal);
    t.Field("LevelFailPenal", &Manager::LevelFailPenal);
    t.Field("loading", &Manager::loading);
    t.Field("levelCompleteSound", &Manager::levelCompleteSound);
    t.Field("levelFailSound", &Manager::levelFailSound);
    t.Field("buttonClickSound", &Manager::buttonClickSound);
    t.Field("nextLevelBtn", &Manager::nextLevelBtn);
    t.Field("GamePlayMusic", &Manager::GamePlayMusic);
    t.Field("volOn", &Manager::volOn);
    t.Field("volOff", &Manager::volOff);
    t.Field("Volume", &Manager::Volume);
    t.Field("freezeBtn", &Manager::freezeBtn);
    t.Field("PuzzleElementStickSound", &Manager::PuzzleElementStickSound);
    t.Field("QuizTypeSound", &Manager::QuizTypeSound);
    t.Field("BellSound", &Manager::BellSound);
    t.Field("Arrow", &Manager::Arrow);
    t.Field("DirectionalLight", &Manager::DirectionalLight);
    t.Field("WrongQuesetionBuzzer", &Manager::WrongQuesetionBuzzer);
    t.Field("ControlsToOff", &Manager::ControlsToOff);
    t.Field("Cash", &Manager::Cash);
    t.Field("CashText", &Manager::CashText);
    t.Field("CCamCont", &Manager::CCamCont);
    t.Field("ObjectivePenal", &Manager::ObjectivePenal);
    t.Field("PausePenal", &Manager::PausePenal);
    t.Field("RateUsPenal", &Manager::RateUsPenal);
    t.Field("vidNotPanel", &Manager::vidNotPanel);
    t.Field("ResumePanel", &Manager::ResumePanel);
    // LevelBegin takes source from this same object, so the component is declared as required.
    t.Requires<SoundPlayer>();
    // These strings are the names the methods are registered under, so renaming a C++ method must
    // leave its string unchanged for callers that use the name.
    t.Method("EndStarterCutScene", &Manager::EndStarterCutScene);
    t.Method("LevelComplete", &Manager::LevelComplete);
    t.Method("LevelCompleteProcessing", &Manager::LevelCompleteProcessing);
    t.Method("LevelFailed", &Manager::LevelFailed);
    t.Method("LevelFailProcessing", &Manager::LevelFailProcessing);
    t.Method("NextLevel", &Manager::NextLevel);
    t.Method("skipNextLevel", &Manager::skipNextLevel);
    t.Method("snl", &Manager::snl);
    t.Method("Restart", &Manager::Restart);
    t.Method("RestartLCLF", &Manager::RestartLCLF);
    t.Method("MainMenu", &Manager::MainMenu);
    t.Method("Days", &Manager::Days);
    t.Method("OffControls", &Manager::OffControls);
    t.Method("OnControls", &Manager::OnControls);
    t.Method("BellSoundPlay", &Manager::BellSoundPlay);
    t.Method("PlayWrongQuestionBuzzer", &Manager::PlayWrongQuestionBuzzer);
    t.Method("buttonClickSoundPlay", &Manager::buttonClickSoundPlay);
    t.Method("QuizTypeSoundPlay", &Manager::QuizTypeSoundPlay);
    t.Method("playEffect", &Manager::playEffect);
    t.Method("Pause", &Manager::Pause);
    t.Method("Resume", &Manager::Resume);
    t.Method("obj", &Manager::obj);
    t.Method("OK", &Manager::OK);
    t.Method("ResumeLevel", &Manager::ResumeLevel);
    t.Method("WatchVideoToResume", &Manager::WatchVideoToResume);
    t.Method("checking", &Manager::checking);
    t.Method("RateUs", &Manager::RateUs);
    t.Method("RatePanel", &Manager::RatePanel);
    t.Method("Later", &Manager::Later);
    t.Method("Rate_yes", &Manager::Rate_yes);
    t.Method("VolumeOffOn", &Manager::VolumeOffOn);
    t.Method("showVidNotPanel", &Manager::showVidNotPanel);
    t.Method("vidNotPanelOff", &Manager::vidNotPanelOff);
}

}  // namespace game
