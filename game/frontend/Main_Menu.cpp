/*
 * Runs the main menu: it restores saved settings into the controls, keeps the music going, and
 * answers the buttons by showing panels, changing settings or leaving the scene. The first frame
 * sets up everything the per-frame code relies on, above all the sound player. Saved choices live
 * in Prefs, while Global holds values that last for this run. Panels and controls are tested
 * before use, so a menu lacking some of them still works. Delayed calls let a panel slide out
 * before it is switched off.
 */
#include "game/frontend/Main_Menu.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/ads/AdManager1.h"
#include "game/ads/GA_Analytics.h"
#include "game/ads/Interstitial.h"
#include "game/core/Global.h"
#include "game/frontend/ParentalGate.h"

namespace game {

Ref<Main_Menu> Main_Menu::Instance;

// The strings are the names by which members are found from outside this code, so renaming a
// member in C++ should leave its string alone.
void Main_Menu::Reflect(TypeBuilder<Main_Menu>& t) {
    t.Field("panel", &Main_Menu::panel);
    t.Field("RateUsPanel", &Main_Menu::RateUsPanel);
    t.Field("SettingsPanel", &Main_Menu::SettingsPanel);
    t.Field("CharacterPanel", &Main_Menu::CharacterPanel);
    t.Field("BoyCharacter", &Main_Menu::BoyCharacter);
    t.Field("GirlCharacter", &Main_Menu::GirlCharacter);
    t.Field("buttonClip", &Main_Menu::buttonClip);
    t.Field("bgm", &Main_Menu::bgm);
    t.Field("positionTweenObjects", &Main_Menu::positionTweenObjects);
    t.Field("scaleTweenObjects", &Main_Menu::scaleTweenObjects);
    t.Field("volOn", &Main_Menu::volOn);
    t.Field("volOff", &Main_Menu::volOff);
    t.Field("Volume", &Main_Menu::Volume);
    t.Field("QDropDown", &Main_Menu::QDropDown);
    t.Field("QImage", &Main_Menu::QImage);
    t.Field("QualitySprites", &Main_Menu::QualitySprites);
    t.Field("RDropDown", &Main_Menu::RDropDown);
    t.Field("NotePenal", &Main_Menu::NotePenal);
    t.Field("TotalCash", &Main_Menu::TotalCash);
    t.Field("ExitPanel", &Main_Menu::ExitPanel);
    t.Field("PrivacyBtn", &Main_Menu::PrivacyBtn);
    t.Method("ShowCharacterPanel", &Main_Menu::ShowCharacterPanel);
    t.Method("CharactersOnOff", &Main_Menu::CharactersOnOff);
    t.Method("SelectCharacter", &Main_Menu::SelectCharacter);
    t.Method("HideCharacterPanel", &Main_Menu::HideCharacterPanel);
    t.Method("HideNote", &Main_Menu::HideNote);
    t.Method("Play", &Main_Menu::Play);
    t.Method("Back", &Main_Menu::Back);
    t.Method("No", &Main_Menu::No);
    t.Method("Yes", &Main_Menu::Yes);
    t.Method("OpenExitPanel", &Main_Menu::OpenExitPanel);
    t.Method("Exit", &Main_Menu::Exit);
    t.Method("buttonClickSound", &Main_Menu::buttonClickSound);
    t.Method("RateUs", &Main_Menu::RateUs);
    t.Method("Later", &Main_Menu::Later);
    t.Method("Rate_yes", &Main_Menu::Rate_yes);
    t.Method("MoreApps", &Main_Menu::MoreApps);
    t.Method("YouTube", &Main_Menu::YouTube);
    t.Method("FaceBook", &Main_Menu::FaceBook);
    t.Method("GPlus", &Main_Menu::GPlus);
    t.Method("VolumeOffOn", &Main_Menu::VolumeOffOn);
    t.Method("Settings", &Main_Menu::Settings);
    t.Method("SeetingsCancel", &Main_Menu::SeetingsCancel);
    t.Method("QualitySetting", &Main_Menu::QualitySetting);
    t.Method("ResolutionSetting", &Main_Menu::ResolutionSetting);
}

// A panel that is not set counts as closed.
static bool IsActive(const Ref<SceneObject>& go) { return go && go->IsActive(); }

// Looks on the object itself first and then among its children. Callers accept null and show or
// hide the panel without movement.
MoveTween* Main_Menu::PositionTweenOf(SceneObject* go) {
    if (!go) return nullptr;
    if (auto* t = go->Get<MoveTween>()) return t;
    return go->GetInChildren<MoveTween>(true);
}

// The newest menu takes over the reference, even if another is still set.
void Main_Menu::OnCreate() { Instance = this; }

void Main_Menu::ShowVolume(const std::shared_ptr<Sprite>& icon) {
    for (auto& b : Volume)
        if (Button* btn = b.Get())
            if (Image* img = btn->Get<Image>()) img->sprite = icon;
}

void Main_Menu::OnFirstFrame() {
    // The drop-downs show the last choice of this run; setting them here must not re-apply it.
    if (Dropdown* r = RDropDown.Get()) r->SetValueWithoutNotify(Global::RIndex);
    // This run's value is only a first guess; a valid saved "Quality" replaces it below.
    if (Dropdown* q = QDropDown.Get()) q->SetValueWithoutNotify(Global::QIndex);
    // Without a saved choice the sound counts as on. Only a saved 0 needs action, since the icons
    // and the sound are otherwise left as they are.
    if (!Prefs().HasKey("Volume")) Prefs().SetInt("Volume", 1);
    if (Prefs().GetInt("Volume") == 0) {
        ShowVolume(volOff);
        Global::SoundOff();
    }
    if (Prefs().HasKey("Quality")) {
        // A saved value outside 0 to 2 is ignored and the drop-down keeps the entry set from
        // Global. Only the display is restored here; the engine's quality level is not touched.
        int q = Prefs().GetInt("Quality");
        if (q >= 0 && q <= 2)
            if (Dropdown* d = QDropDown.Get()) d->SetValueWithoutNotify(q);
    } else {
        Prefs().SetInt("Quality", 0);
        if (Dropdown* d = QDropDown.Get()) d->SetValueWithoutNotify(0);
    }
    if (Dropdown* d = QDropDown.Get()) {
        // Read back from the drop-down after all the restoring, so the picture matches the entry
        // finally shown. A sprite list that is too short leaves the picture alone.
        int q = d->value();
        if (Image* img = QImage.Get(); img && q >= 0 && q < int(QualitySprites.size())) img->sprite = QualitySprites[size_t(q)];
    }
    for (auto& t : scaleTweenObjects)
        if (ScaleTween* s = t.Get()) {
            // Rewound first, so the animation plays from its start.
            s->Rewind();
            s->Forward();
        }
    // The menu runs at normal speed whatever time scale was in force before.
    Time::SetTimeScale(1);
    // Must come before PlayMusic, which does nothing while source is null.
    source = Get<SoundPlayer>();
    PlayMusic();
    if (AdManager1* ads = AdManager1::instance.Get()) ads->showInterstitial();
    if (Global::GP_MM == 1) Global::GP_MM = 2;
    GA_Analytics::LogScreen("Main Menu");
}

void Main_Menu::PlayMusic() {
    // Played once and again when it ends; it is the screen's background all the same, so a
    // spoken name is heard over it.
    if (SoundPlayer* s = source.Get(); s && bgm) AudioSystem::Get().mixer().SetBackground(s->PlayOnce(bgm), true);
}

void Main_Menu::OnFrame() {
    // With the rating, settings or note panel open, the back key does not bring up the exit
    // question.
    if (Input::GetKeyDown(KeyCode::Escape) && !IsActive(RateUsPanel) && !IsActive(SettingsPanel) && !IsActive(NotePenal))
        OpenExitPanel();
    // The clip is not looped by the player, so its end is noticed here and it is started again.
    if (SoundPlayer* s = source.Get())
        if (!s->isPlaying() && bgm) PlayMusic();
    // The axis value is this frame's turn about the vertical axis, negated.
    if (SceneObject* boy = BoyCharacter.Get()) boy->transform()->Rotate(Vec3(0, -Joystick::GetAxis("BoyH"), 0));
    if (SceneObject* girl = GirlCharacter.Get()) girl->transform()->Rotate(Vec3(0, -Joystick::GetAxis("GirlH"), 0));
    // Read from the store each frame, so a change in cash shows without anyone telling the menu.
    if (Text* t = TotalCash.Get()) t->SetText(std::to_string(Prefs().GetInt("TotalCash")));
}

void Main_Menu::ShowCharacterPanel() {
    // A choice made a moment ago is still closing the panel: opening it again must win, or the
    // panel (and with it the menu's buttons, hidden while it is up) would vanish.
    CancelCall(&Main_Menu::HideCharacterPanel);
    if (SceneObject* p = CharacterPanel.Get()) {
        p->SetActive(true);
        if (MoveTween* t = PositionTweenOf(p)) t->Forward();
    }
    // The previews are separate objects, switched 0.3 s after the panel starts sliding in.
    CallLater(&Main_Menu::CharactersOnOff, 0.3f);
}

void Main_Menu::CharactersOnOff() {
    // Decided when the call runs, not when it was scheduled. A missing panel counts as closed and
    // turns both previews off.
    bool on = CharacterPanel && CharacterPanel->IsActive();
    if (BoyCharacter) BoyCharacter->SetActive(on);
    if (GirlCharacter) GirlCharacter->SetActive(on);
}

// The choice is saved at once and the previews vanish immediately, but the panel stays active for
// another 0.5 s so that its slide back can be seen. ShowCharacterPanel cancels that pending call
// when it reopens the panel.
void Main_Menu::SelectCharacter(int selectedCharacterIndex) {
    Prefs().SetInt("SelectedCharacter", selectedCharacterIndex);
    if (MoveTween* t = PositionTweenOf(CharacterPanel.Get())) t->Backward();
    if (BoyCharacter) BoyCharacter->SetActive(false);
    if (GirlCharacter) GirlCharacter->SetActive(false);
    CallLater(&Main_Menu::HideCharacterPanel, 0.5f);
}

void Main_Menu::HideCharacterPanel() {
    if (CharacterPanel) CharacterPanel->SetActive(false);
}

void Main_Menu::HideNote() {
    if (NotePenal) NotePenal->SetActive(false);
}

Routine Main_Menu::FirstTime() {
    // Waits for the note to be closed before the panel opens; with no note set, the condition
    // holds from the start.
    co_await WaitUntil([this] { return !IsActive(NotePenal); });
    ShowCharacterPanel();
}

void Main_Menu::Play() {
    Scenes::Get().LoadScene("LevelSelection");
    if (Interstitial* i = Interstitial::instance.Get()) i->LoadInterstitial();
}

void Main_Menu::Back() {
    if (Interstitial* i = Interstitial::instance.Get()) i->LoadInterstitial();
    SceneObject* p = panel.Get();
    if (!p) return;
    // Works as a toggle: the same call opens and closes the panel, and the slide plays only on
    // opening. The interstitial is asked for either way, even when there is no panel.
    p->SetActive(!p->IsActive());
    if (p->IsActive())
        if (MoveTween* t = PositionTweenOf(p)) {
            t->Rewind();
            t->Forward();
        }
}

void Main_Menu::No() {
    if (panel) panel->SetActive(false);
}

void Main_Menu::Yes() { Application::Quit(); }

// The privacy button is hidden while the exit panel is up; Exit(false) undoes both changes.
void Main_Menu::OpenExitPanel() {
    if (Interstitial* i = Interstitial::instance.Get()) i->LoadInterstitial();
    if (ExitPanel) ExitPanel->SetActive(true);
    if (PrivacyBtn) PrivacyBtn->SetActive(false);
    Log::Info("showing exit ad");
}

void Main_Menu::Exit(bool value) {
    if (value) {
        Application::Quit();
        return;
    }
    if (ExitPanel) ExitPanel->SetActive(false);
    if (PrivacyBtn) PrivacyBtn->SetActive(true);
}

void Main_Menu::buttonClickSound() {
    // Looks the player up itself instead of using source, so it does not depend on the first frame
    // having run.
    if (SoundPlayer* s = Get<SoundPlayer>()) s->PlayOnce(buttonClip);
}

void Main_Menu::RateUs() {
    if (RateUsPanel) RateUsPanel->SetActive(true);
}

void Main_Menu::Later() {
    if (RateUsPanel) RateUsPanel->SetActive(false);
}

// On the phone the store app opens; elsewhere the store's web page. Every page outside the game
// waits for a grown-up at the gate.
static void OpenSetting(const char* web, const char* app) {
    // Both values are setting keys. Rating uses "urls.storeApp" on Android and "urls.store"
    // elsewhere; a null app key, as for YouTube, means the web key on every platform.
    ParentalGate::OpenOutside(Application::IsAndroid() && app ? app : web);
}

void Main_Menu::Rate_yes() {
    OpenSetting("urls.store", "urls.storeApp");
    // The rating panel closes right after the request, whatever comes of it at the gate.
    Later();
}

void Main_Menu::MoreApps() { OpenSetting("urls.developer", "urls.developerApp"); }
void Main_Menu::YouTube() { OpenSetting("urls.youtube", nullptr); }
void Main_Menu::FaceBook() { OpenSetting("urls.facebook", nullptr); }
void Main_Menu::GPlus() { OpenSetting("urls.social", nullptr); }

// The switch returns the new state, true meaning on, and the icon is picked from it.
void Main_Menu::VolumeOffOn() { ShowVolume(Global::SwitchVolume() ? volOn : volOff); }

void Main_Menu::Settings() {
    if (SceneObject* p = SettingsPanel.Get()) {
        p->SetActive(true);
        if (MoveTween* t = PositionTweenOf(p)) {
            t->Rewind();
            t->Forward();
        }
    }
}

void Main_Menu::SeetingsCancel() {
    if (SettingsPanel) SettingsPanel->SetActive(false);
}

void Main_Menu::QualitySetting() {
    Dropdown* d = QDropDown.Get();
    if (!d) return;
    int entry = d->value();
    // Entries 0 and 1 both run the engine at its lowest level; 2 leaves the level as it is.
    // The saved entry is what the level scene reads for its lighting.
    if (entry == 0 || entry == 1) QualityLevels::SetQualityLevel(0, true);
    // Picking entry 1 sets engine level 0 but saves 1 and shows sprite 1, so entries 0 and 1 stay
    // distinct for whoever reads the saved value. An entry outside 0 to 2 is not saved, only
    // remembered for this run.
    if (entry >= 0 && entry <= 2) {
        Prefs().SetInt("Quality", entry);
        if (Image* img = QImage.Get(); img && entry < int(QualitySprites.size())) img->sprite = QualitySprites[size_t(entry)];
    }
    Global::QIndex = entry;
}

void Main_Menu::ResolutionSetting() {
    Dropdown* d = RDropDown.Get();
    if (!d) return;
    int entry = d->value();
    switch (entry) {
        // Entry 0 passes the current size back in; the others ask for a fixed size. An unknown
        // entry changes nothing on screen but is still remembered.
        case 0: Screen::SetResolution(Screen::Width(), Screen::Height(), true); break;
        case 1: Screen::SetResolution(854, 480, true); break;
        case 2: Screen::SetResolution(1024, 600, true); break;
        case 3: Screen::SetResolution(1280, 800, true); break;
        default: break;
    }
    // Kept in Global only, so unlike the quality this choice is not written to Prefs.
    Global::RIndex = entry;
}

}  // namespace game
