/*
 * Drives the day selection: it takes off locks, carries the chosen day and loads the school scene
 * behind a progress bar. Level stores the day and calls Play, which starts the LoadScene routine
 * unless one is already running. UnlockPass works from Global::compLevels, so it runs on the first
 * frame and again after UnlockNextLevel raises that count. The remaining handlers are bound by
 * name and deal with sound, the way back and the video offer.
 */
#include "game/frontend/EnvoirnmentSelection.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/ads/GA_Analytics.h"
#include "game/core/Global.h"

namespace game {

Ref<EnvoirnmentSelection> EnvoirnmentSelection::Instance;

void EnvoirnmentSelection::Reflect(TypeBuilder<EnvoirnmentSelection>& t) {
    t.Field("PlayBtn", &EnvoirnmentSelection::PlayBtn);
    t.Field("buttonClip", &EnvoirnmentSelection::buttonClip);
    t.Field("loading", &EnvoirnmentSelection::loading);
    t.Field("lodingBar", &EnvoirnmentSelection::lodingBar);
    t.Field("bgm", &EnvoirnmentSelection::bgm);
    t.Field("LevelNum", &EnvoirnmentSelection::LevelNum);
    t.Field("locks", &EnvoirnmentSelection::locks);
    t.Field("positionTweenObjects", &EnvoirnmentSelection::positionTweenObjects);
    t.Field("volOn", &EnvoirnmentSelection::volOn);
    t.Field("volOff", &EnvoirnmentSelection::volOff);
    t.Field("Volume", &EnvoirnmentSelection::Volume);
    t.Field("WathBtn", &EnvoirnmentSelection::WathBtn);
    t.Field("VideoPanel", &EnvoirnmentSelection::VideoPanel);
    t.Field("Msg", &EnvoirnmentSelection::Msg);
    t.Field("Watch_btn", &EnvoirnmentSelection::Watch_btn);
    t.Method("Level", &EnvoirnmentSelection::Level);
    t.Method("Play", &EnvoirnmentSelection::Play);
    t.Method("Back", &EnvoirnmentSelection::Back);
    t.Method("playSound", &EnvoirnmentSelection::playSound);
    t.Method("VolumeOffOn", &EnvoirnmentSelection::VolumeOffOn);
    t.Method("WatchVideoToUnlockLevel", &EnvoirnmentSelection::WatchVideoToUnlockLevel);
    t.Method("UnlockNextLevel", &EnvoirnmentSelection::UnlockNextLevel);
    t.Method("RewwardedOption", &EnvoirnmentSelection::RewwardedOption);
}

void EnvoirnmentSelection::OnCreate() { Instance = this; }

void EnvoirnmentSelection::ShowVolume(const std::shared_ptr<Sprite>& icon) {
    if (Button* b = Volume.Get())
        if (Image* img = b->Get<Image>()) img->sprite = icon;
}

void EnvoirnmentSelection::OnFirstFrame() {
    // Only the off state is applied here; with another stored value the icon and the sound are
    // left as they are.
    if (Prefs().GetInt("Volume") == 0) {
        ShowVolume(volOff);
        Global::SoundOff();
    }
    for (auto& t : positionTweenObjects)
        if (MoveTween* p = t.Get()) {
            // Rewound first so the move plays from its beginning.
            p->Rewind();
            p->Forward();
        }
    // OnFrame copies LevelNum into Global::Level, so an unset 0 would become the current day.
    if (LevelNum == 0) LevelNum = 1;
    // Lifts a pause that may still be in force, such as the scale of 0 set when a day's time runs
    // out.
    Time::SetTimeScale(1);
    UnlockPass();
    source = Get<SoundPlayer>();
    if (SoundPlayer* s = source.Get()) {
        s->clip = bgm;
        s->Play();
    }
    // The same bound as in UnlockNextLevel: from 4 completed levels on the offer would open
    // nothing, so its button goes.
    if (Global::compLevels > 3 && WathBtn) WathBtn->SetActive(false);
    GA_Analytics::LogScreen("Level Selection");
}

void EnvoirnmentSelection::OnFrame() {
    // Escape is ignored while the loading screen is up, so it cannot ask for the menu in the
    // middle of a load.
    if (Input::GetKeyDown(KeyCode::Escape) && !(loading && loading->IsActive())) Scenes::Get().LoadScene("MainMenu");
    // LevelNum is the master copy: a day written only to Global::Level is overwritten on the next
    // frame.
    Global::Level = LevelNum;
}

// Locks only ever come off: lock i covers level i + 2.
void EnvoirnmentSelection::UnlockPass() {
    for (size_t i = 0; i < locks.size(); ++i) {
        // With 2 levels completed, locks 0 and 1 come off, which opens days 2 and 3.
        if (int(i) >= Global::compLevels) continue;
        SceneObject* lock = locks[i].Get();
        if (!lock) continue;
        lock->SetActive(false);
        Transform* parent = lock->transform()->parent();
        // The button is searched for from the lock's parent upward. Hiding the lock alone would
        // not make the day playable, as the button has its own interactable flag.
        if (Button* b = parent ? parent->object()->GetInParent<Button>() : nullptr) b->interactable = true;
    }
}

void EnvoirnmentSelection::Level(int levelnum) {
    Log::Info(std::to_string(levelnum));
    LevelNum = levelnum;
    // Set at once rather than left to the next OnFrame, because Play starts the load straight
    // away.
    Global::Level = levelnum;
    Play();
}

void EnvoirnmentSelection::Play() {
    // A second tap while the school is already loading must not start another load.
    if (loadRoutine_.IsRunning()) return;
    if (loading) loading->SetActive(true);
    if (SoundPlayer* s = source.Get()) s->Stop();
    loadRoutine_ = StartRoutine(LoadScene());
}

Routine EnvoirnmentSelection::LoadScene() {
    if (loading) loading->SetActive(true);
    op_ = Scenes::Get().LoadInBackground("SchoolSceneDay");
    // This copy shares ownership, so the progress object stays alive across the waits even if op_
    // is changed meanwhile.
    std::shared_ptr<LoadProgress> op = op_;
    // Failure ends the loop as well as completion, so a load that failed is not polled forever.
    while (op && !op->isDone() && !op->failed()) {
        if (Image* bar = lodingBar.Get()) bar->SetFillAmount(op->progress());
        co_await NextFrame();
    }
}

void EnvoirnmentSelection::Back() { Scenes::Get().LoadScene("MainMenu"); }

void EnvoirnmentSelection::playSound() {
    if (SoundPlayer* s = Get<SoundPlayer>()) s->PlayOnce(buttonClip);
}

void EnvoirnmentSelection::VolumeOffOn() { ShowVolume(Global::SwitchVolume() ? volOn : volOff); }

// The reward of the video offer; the offer opens days up to the fifth only.
void EnvoirnmentSelection::UnlockNextLevel() {
    // From 3 the count goes to 4, and UnlockPass then takes off locks 0 to 3, the last of them
    // covering day 5. At 4 or more nothing is granted, but the panel still closes.
    if (Global::compLevels <= 3) {
        ++Global::compLevels;
        // Stored along with the global count because the day buttons read the saved value for
        // their star and pulse.
        Prefs().SetInt("CompletedLevels", Global::compLevels);
        UnlockPass();
    }
    if (VideoPanel) VideoPanel->SetActive(false);
}

// Answers the offer with a message and removes the button; no day is unlocked on this path.
void EnvoirnmentSelection::RewwardedOption() {
    if (Text* m = Msg.Get()) m->SetText(kNoVideoText);
    if (Watch_btn) Watch_btn->SetActive(false);
}

}  // namespace game
