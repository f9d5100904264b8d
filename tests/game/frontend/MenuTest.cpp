// The front end through its real scenes: consent, splash video, main menu, carousel, level
// selection, and the menu interstitial.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/InterstitialSdk.h"
#include "engine/services/Settings.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/video/VideoPlayer.h"
#include "game/ads/Interstitial.h"
#include "game/core/Global.h"
#include "game/frontend/DayButtonFace.h"
#include "game/frontend/Character_Selection.h"
#include "game/frontend/EnvoirnmentSelection.h"
#include "game/frontend/FrontendTypes.h"
#include "game/frontend/Main_Menu.h"
#include "game/frontend/splashscreen.h"
#include "FrontendFixture.h"
#include "support/Gate.h"

namespace gametest {
using namespace game;

// Starts each test as a returning player whose terms are answered, with engine quality and screen
// size reset. Helpers that use ASSERT must return void, so callers wrap them in
// ASSERT_NO_FATAL_FAILURE to stop when one fails, and results such as the player or the load count
// are left in members.
class MenuTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        // A grown-up answered yes on an earlier start (the consent tests start afresh).
        Prefs().SetInt("TermsShown", 1);
        Prefs().SetInt("userConsent", 1);
        // Quality and screen size are reached through static calls and outlast a scene, so a level
        // or size set by one test would otherwise leak into the next.
        QualityLevels::Reset();
        Screen::Reset();
    }
    void Load(const char* name) {
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneNow(name, &err)) << err;
    }
    static std::string Scene() { return Scenes::Get().GetActiveScene().name; }
    // Holds the key down for one frame and lets it go without a further step. Two calls in a row
    // still count as two presses, which the exit panel tests rely on.
    static void PressBack() {
        Input::SetKey(KeyCode::Escape, true);
        Frames(1);
        Input::SetKey(KeyCode::Escape, false);
    }
    // Steps until the active scene is `name` (or the budget runs out).
    static bool RunUntilScene(const std::string& name, double seconds) {
        // The budget is turned into frames at sixty per second, so 1.5 seconds allows 90 steps.
        // The scene is compared before each step, so nothing is stepped when it is already the
        // active one.
        for (long i = 0; i < long(seconds * 60) && Scene() != name; ++i) Frames(1);
        return Scene() == name;
    }
    // A first start on fresh data, the grown-up answering yes or no on the terms panel.
    void FirstStartAnswering(bool yes) {
        // The store is closed before its folder is wiped and opened again on the empty one. This
        // drops the answers that SetUp stored, without which the terms panel would not come up.
        Prefs().Close();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        Prefs().Open(dataDir.string());
        Load("Consent");
        Frames(2);
        ASSERT_TRUE(Active("TermsPanel"));
        ASSERT_TRUE(UiSystem::Get().TapPath(yes ? "ConsentCanvas/TermsPanel/Box/Yes" : "ConsentCanvas/TermsPanel/Box/No"));
        Frames(2);
    }
    void SecondStart() {
        Prefs().SetInt("TermsShown", 1);
        // The stored answer is a no, which shows that the panel is skipped because the terms were
        // shown, whatever was answered.
        Prefs().SetInt("userConsent", 0);
        Load("Consent");
        Frames(2);
    }
    // Half a second of the splash video, then a tap on the screen.
    void TapDuringTheVideo() {
        Load("Splash");
        Seconds(0.5);
        video = FindFirst<splashscreen>()->Player();
        // The tap must land while the video is running. Otherwise the tests that expect a stopped
        // player could pass without the tap having done anything.
        ASSERT_TRUE(video->isPlaying());
        UiSystem::Get().PointerDown(0, {640, 360});
        UiSystem::Get().PointerUp(0, {640, 360});
        Frames(1);
    }
    // A splash whose player is pointed at a file that is not there.
    void PlayAMissingVideo() {
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("Splash", R"({"objects": [
        {"name": "Splash", "components": [{"type": "VideoPlayer"}, {"type": "splashscreen"}]}]})", &err)) << err;
        // One frame lets the splash make its own request first, so that the missing file asked for
        // below replaces it and not the other way round.
        Frames(1);
        video = FindFirst<VideoPlayer>();
        ASSERT_TRUE(video);
        video->Play("NOSUCH.mp4");
    }
    // The main menu after its settings were opened and cancelled.
    Main_Menu* MenuAfterTheSettings() {
        Load("MainMenu");
        Frames(2);
        // The menu may be missing if the scene did not come up, so null is handed back and the
        // callers assert on it.
        Main_Menu* m = Main_Menu::Instance.Get();
        if (m) {
            m->Settings();
            m->SeetingsCancel();
        }
        return m;
    }
    void OpenTheCharacterPanel() {
        Load("MainMenu");
        Frames(2);
        ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/ChooseButton"));
        // Gives the panel time to come in before a test looks at the previews or taps a child.
        Seconds(0.4);
    }
    void TapPlay() {
        Load("MainMenu");
        Frames(2);
        // Counted once the menu is up, so a request made while it loads is not mistaken for the
        // one that Play makes.
        loadsBefore = InterstitialSdk::LoadCount();
        ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/PlayButton"));
        Frames(2);
    }
    EnvoirnmentSelection* DaysWithThreeDone() {
        Prefs().SetInt("CompletedLevels", 3);
        Load("LevelSelection");
        Frames(2);
        return EnvoirnmentSelection::Instance.Get();
    }
    // Day 3 tapped with two days done; the school builds over several frames.
    void ChooseDayThree() {
        // Two finished days make day 3 the highest open one. The short build slice set below stays
        // in the shared Scenes object, so the tests that call this put it back to 0.004 at their
        // end.
        Prefs().SetInt("CompletedLevels", 2);
        Load("LevelSelection");
        Frames(2);
        Scenes::Get().asyncSliceSeconds = 0.0001;  // several frames of building, even on a fast machine
        ASSERT_TRUE(UiSystem::Get().TapPath("LevelCanvas/Days/Day3"));
        Frames(1);
    }
    // Steps while the level selection is up; returns the loading bar's fill at each frame.
    static std::vector<float> FillsUntilTheSchool() {
        std::vector<float> fills;
        // The fill is read before each step, while the selection scene and its bar are still
        // there. The cap of 600 frames keeps a load that does not finish from hanging the test.
        for (int i = 0; i < 600 && Scene() == "LevelSelection"; ++i) {
            if (EnvoirnmentSelection* e = EnvoirnmentSelection::Instance.Get()) fills.push_back(e->lodingBar->fillAmount());
            Frames(1);
        }
        return fills;
    }
    VideoPlayer* video = nullptr;
    int loadsBefore = 0;
};

// ---- Consent and splash ----------------------------------------------------------------------

TEST_F(MenuTest, FirstStartStoresTheGrownUpsAnswer) {
    // Both answers mark the terms as shown and differ in the consent value alone. Each round wipes
    // the data first, so the second does not see what the first stored.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ASSERT_NO_FATAL_FAILURE(FirstStartAnswering(yes));
        EXPECT_FALSE(Active("TermsPanel"));
        EXPECT_EQ(Key("TermsShown"), 1);
        EXPECT_EQ(Key("userConsent"), yes ? 1 : 0);
    }
}

TEST_F(MenuTest, FirstStartGoesOnThroughTheSplashToTheMenu) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ASSERT_NO_FATAL_FAILURE(FirstStartAnswering(yes));
        // Together with the next wait this brackets the delay: the scene is still Consent about
        // 0.4 seconds after the answer and must have changed within a further 0.3. That is much
        // shorter than the two seconds of a later start.
        Seconds(0.4);
        EXPECT_EQ(Scene(), "Consent");
        ASSERT_TRUE(RunUntilScene("Splash", 0.3));
        // The splash's video ends, a second passes, and the menu loads behind the bar.
        ASSERT_TRUE(RunUntilScene("MainMenu", 8));
        Frames(2);
        EXPECT_TRUE(HasDesignEvent("LogScreen:Main Menu"));
    }
}

TEST_F(MenuTest, FirstStartSavesTheDefaultSettings) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ASSERT_NO_FATAL_FAILURE(FirstStartAnswering(yes));
        Seconds(0.4);
        ASSERT_TRUE(RunUntilScene("Splash", 0.3));
        ASSERT_TRUE(RunUntilScene("MainMenu", 8));
        Frames(2);
        EXPECT_EQ(Key("Volume"), 1);
        EXPECT_EQ(Key("Quality"), 0);
        // Checked for presence and not for a value, since the point is that a first run writes the
        // key at all.
        EXPECT_TRUE(Prefs().HasKey("CompletedLevels"));
    }
}

TEST_F(MenuTest, SecondStartSkipsTheTerms) {
    SecondStart();
    EXPECT_FALSE(Active("TermsPanel"));
}

TEST_F(MenuTest, SecondStartLoadsTheSplashAfterTwoSeconds) {
    SecondStart();
    // Stops just short of two seconds, counting the two frames already stepped in SecondStart. The
    // next wait then crosses the mark, so a load that comes too early fails as well as one that
    // comes too late.
    Seconds(1.9);
    EXPECT_EQ(Scene(), "Consent");
    EXPECT_TRUE(RunUntilScene("Splash", 0.3));
}

TEST_F(MenuTest, SplashPlaysTheRealVideoThenLoadsTheMenu) {
    Load("Splash");
    Frames(1);
    auto* s = FindFirst<splashscreen>();
    ASSERT_TRUE(s && s->Player());
    VideoPlayer* v = s->Player();
    ASSERT_TRUE(v->isPlaying());
    EXPECT_NEAR(v->Duration(), 3.0, 0.05);
    EXPECT_TRUE(v->Cover() && v->Cover()->IsActiveInTree());
    const VideoFrame& f = v->CurrentFrame();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 360);
    // The corner shows the coloured background, not black.
    EXPECT_GT(int(f.rgba[2]), 150);
    Seconds(2.5);
    EXPECT_TRUE(v->isPlaying());
    // The video holds 72 pictures over three seconds, which is 24 a second. After 2.5 seconds
    // about 60 should have been shown, so 55 leaves room for a few that the decoder still holds
    // back.
    EXPECT_GT(v->FramesShown(), 55);
    // Brings the total to a little over 3.1 seconds, just past the end of the video, so the player
    // must have stopped by itself and not as cancelled.
    Seconds(0.6);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_FALSE(v->cancelled());
    EXPECT_EQ(v->FramesShown(), 72);  // the held-back pictures come out at the end too
    Frames(2);
    EXPECT_EQ(Scene(), "Splash");
    EXPECT_TRUE(RunUntilScene("MainMenu", 1.5));
}

TEST_F(MenuTest, TapDuringTheVideoEndsIt) {
    ASSERT_NO_FATAL_FAILURE(TapDuringTheVideo());
    EXPECT_FALSE(video->isPlaying());
    EXPECT_TRUE(video->cancelled());
}

TEST_F(MenuTest, MenuLoadsASecondAfterATapEndsTheVideo) {
    ASSERT_NO_FATAL_FAILURE(TapDuringTheVideo());
    Seconds(0.9);
    // An empty pending name shows that the load has not even been asked for yet, which is stricter
    // than checking that the active scene is still the splash.
    EXPECT_EQ(Scenes::Get().PendingSceneName(), "");
    EXPECT_TRUE(RunUntilScene("MainMenu", 1.0));
}

// The splash asks for its own file; these point the player at one that is not there.
TEST_F(MenuTest, MissingVideoLogsOneLine) {
    // The capture starts before the scene is built so that it sees the line logged inside Play.
    // Lines that do not name the missing file are ignored, as loading the scene may log others.
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(PlayAMissingVideo());
    int lines = 0;
    for (auto& l : log.Lines())
        if (l.find("NOSUCH.mp4") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(MenuTest, MissingVideoEndsAtOnceWithoutACover) {
    // Finished and not playing must both hold at once, with no frame in between, and no cover
    // picture may be left over the screen.
    ASSERT_NO_FATAL_FAILURE(PlayAMissingVideo());
    EXPECT_FALSE(video->isPlaying());
    EXPECT_TRUE(video->finished());
    EXPECT_EQ(video->Cover(), nullptr);
}

TEST_F(MenuTest, SplashGoesOnPastAMissingVideo) {
    ASSERT_NO_FATAL_FAILURE(PlayAMissingVideo());
    EXPECT_TRUE(RunUntilScene("MainMenu", 1.5));
}

TEST_F(MenuTest, UndecodableVideoEndsAtOnce) {
    // The file goes into the video folder of the assets because Play looks names up there. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // Play reads it.
    fs::path bad = fs::path(Assets::Root()) / "video" / "test_not_a_video.mp4";
    { std::ofstream(bad) << "this is not a video"; }
    SceneObject* go = SceneObject::Create("V");
    VideoPlayer* v = go->Add<VideoPlayer>();
    LogCapture log;
    v->Play("test_not_a_video.mp4");
    // The file can go as soon as Play returns, because the player is expected to have given up by
    // then and to need nothing more from it.
    fs::remove(bad);
    EXPECT_TRUE(v->finished());
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
}

// ---- Main menu -------------------------------------------------------------------------------

TEST_F(MenuTest, BackKeyWithSettingsOpenDoesNothing) {
    Load("MainMenu");
    Frames(2);
    Main_Menu* m = Main_Menu::Instance.Get();
    ASSERT_TRUE(m);
    m->Settings();
    // Read after the settings are open, so the later comparison covers the key press alone.
    int loads = InterstitialSdk::LoadCount();
    PressBack();
    EXPECT_FALSE(Active("ExitPanel"));
    EXPECT_EQ(InterstitialSdk::LoadCount(), loads);
}

TEST_F(MenuTest, BackKeyOpensTheExitPanelWithAnAd) {
    // Opening and cancelling the settings first shows that the cancel gives the back key its work
    // again, since an open settings panel blocks it.
    ASSERT_TRUE(MenuAfterTheSettings());
    int loads = InterstitialSdk::LoadCount();
    LogCapture log;
    PressBack();
    EXPECT_TRUE(Active("ExitPanel"));
    EXPECT_FALSE(Active("PrivacyButton"));
    EXPECT_EQ(InterstitialSdk::LoadCount(), loads + 1);
    EXPECT_TRUE(log.Contains("showing exit ad"));
}

TEST_F(MenuTest, BackKeyWithExitOpenAsksAgain) {
    ASSERT_TRUE(MenuAfterTheSettings());
    int loads = InterstitialSdk::LoadCount();
    PressBack();
    PressBack();
    EXPECT_TRUE(Active("ExitPanel"));
    // One request for each press: the second press finds the panel already open, leaves it open
    // and still asks for an ad.
    EXPECT_EQ(InterstitialSdk::LoadCount(), loads + 2);
}

TEST_F(MenuTest, ExitNoClosesThePanelWithoutQuitting) {
    ASSERT_TRUE(MenuAfterTheSettings());
    PressBack();
    PressBack();
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/ExitPanel/Box/ExitNo"));
    Frames(1);
    EXPECT_FALSE(Active("ExitPanel"));
    EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(MenuTest, QualityEntryTwoAfterZeroLeavesEngineAtLevelZero) {
    // The engine starts at 2, so reading 0 after the first entry cannot be a value left from
    // before the menu loaded.
    QualityLevels::SetQualityLevel(2);
    Load("MainMenu");
    Frames(2);
    Dropdown* q = Main_Menu::Instance->QDropDown.Get();
    ASSERT_TRUE(q);
    struct Step { int entry, engine, saved; };
    // The saved entry and the engine level are checked apart because they part ways at the last
    // step. Entries 1, 0 and 2 are saved as 1, 0 and 2, while the engine reads 0 after each one.
    // The order matters, as entry 2 is tried straight after entry 0.
    for (Step s : {Step{1, 0, 1}, Step{0, 0, 0}, Step{2, 0, 2}}) {
        q->SetValue(s.entry);
        EXPECT_EQ(QualityLevels::GetQualityLevel(), s.engine) << s.entry;
        EXPECT_EQ(Key("Quality"), s.saved) << s.entry;
        EXPECT_EQ(Global::QIndex, s.entry);
        EXPECT_EQ(Main_Menu::Instance->QImage->sprite, Main_Menu::Instance->QualitySprites[size_t(s.entry)]);
    }
}

TEST_F(MenuTest, ResolutionEntries) {
    Load("MainMenu");
    Frames(2);
    Dropdown* r = Main_Menu::Instance->RDropDown.Get();
    struct Case { int entry, w, h; };
    // Entry 0 comes right after entry 2 and expects the same 1024 by 600, so the size stays put
    // while the remembered index still moves from 2 to 0.
    for (Case c : {Case{1, 854, 480}, Case{3, 1280, 800}, Case{2, 1024, 600}, Case{0, 1024, 600}}) {
        r->SetValue(c.entry);
        EXPECT_EQ(Screen::Width(), c.w) << c.entry;
        EXPECT_EQ(Screen::Height(), c.h) << c.entry;
        EXPECT_TRUE(Screen::FullScreen());
        EXPECT_EQ(Global::RIndex, c.entry);
    }
}

TEST_F(MenuTest, SoundOffIsRememberedAcrossMenuVisits) {
    Load("MainMenu");
    Frames(2);
    Main_Menu::Instance->VolumeOffOn();
    EXPECT_EQ(Key("Volume"), 0);
    // Loading the scene again builds a new menu, which can know about the silence only from the
    // saved value. Both the button pictures and each sound player must follow it.
    Load("MainMenu");
    Frames(2);
    for (auto& b : Main_Menu::Instance->Volume) EXPECT_EQ(b->Get<Image>()->sprite, Main_Menu::Instance->volOff);
    for (SoundPlayer* s : FindAll<SoundPlayer>()) EXPECT_TRUE(s->mute) << s->object()->name;
}

TEST_F(MenuTest, MenuShowsTheTotalCash) {
    Prefs().SetInt("TotalCash", 450);
    Load("MainMenu");
    Frames(2);
    EXPECT_EQ(Main_Menu::Instance->TotalCash->text, "450");
}

TEST_F(MenuTest, CharacterPanelShowsBothPreviews) {
    ASSERT_NO_FATAL_FAILURE(OpenTheCharacterPanel());
    EXPECT_TRUE(Active("BoyPreview"));
    EXPECT_TRUE(Active("GirlPreview"));
}

TEST_F(MenuTest, PreviewSpinsWithItsStick) {
    ASSERT_NO_FATAL_FAILURE(OpenTheCharacterPanel());
    Quat before = UiSystem::FindPath("BoyPreview")->transform()->localRotation();
    Joystick::SetAxis("BoyH", 10);
    Frames(1);
    // The stick is put back to 0 before the check, since the axis is static state that would go on
    // turning things in a later test.
    Joystick::SetAxis("BoyH", 0);
    EXPECT_NE(UiSystem::FindPath("BoyPreview")->transform()->localRotation(), before);
}

TEST_F(MenuTest, ChoosingACharacterSavesTheChoice) {
    ASSERT_NO_FATAL_FAILURE(OpenTheCharacterPanel());
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/CharacterPanel/Box/Girl"));
    Frames(1);
    EXPECT_EQ(Key("SelectedCharacter"), 1);
}

TEST_F(MenuTest, ChoosingACharacterClosesThePanel) {
    ASSERT_NO_FATAL_FAILURE(OpenTheCharacterPanel());
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/CharacterPanel/Box/Girl"));
    Frames(1);
    // The preview is gone within a frame of the choice, while the panel itself takes longer to
    // leave and is checked after a further 0.6 seconds.
    EXPECT_FALSE(Active("GirlPreview"));
    Seconds(0.6);
    EXPECT_FALSE(Active("CharacterPanel"));
}

// Choosing, then opening the panel again before it has slid away, keeps it open: the pending
// close must not take the reopened panel (and the menu's hidden buttons) with it.
TEST_F(MenuTest, ReopeningTheChoiceWhileItClosesKeepsItOpen) {
    Load("MainMenu");
    Frames(2);
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/ChooseButton"));
    Seconds(0.4);
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/CharacterPanel/Box/Boy"));
    Frames(3);
    // Called directly, three frames after the choice, while the close is still pending. A normal
    // close is done after about 0.6 seconds, so the second waited next is long enough for a stale
    // one to show itself.
    Main_Menu::Instance->ShowCharacterPanel();
    Seconds(1);
    EXPECT_TRUE(Active("CharacterPanel"));
}

// Each page waits for a grown-up at the gate; the empty addresses ask nobody.
TEST_F(MenuTest, MenuPagesOpenOnlyPastTheGate) {
    Load("MainMenu");
    Frames(2);
    Main_Menu* m = Main_Menu::Instance.Get();
    m->Rate_yes();
    // PassGate returns true when a gate was up and got its answer. The empty addresses in the next
    // test use the same call to show that no gate came up.
    EXPECT_TRUE(PassGate());
    m->GPlus();
    EXPECT_TRUE(PassGate());
    ASSERT_EQ(opened.size(), 2u);
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the address begins with this text.
    EXPECT_EQ(opened[0].rfind("https:", 0), 0u);
    EXPECT_EQ(opened[1].rfind("https:", 0), 0u);
}

TEST_F(MenuTest, EmptyMenuAddressesAskNobody) {
    Load("MainMenu");
    Frames(2);
    Main_Menu* m = Main_Menu::Instance.Get();
    m->YouTube();
    EXPECT_FALSE(PassGate());
    m->FaceBook();
    EXPECT_FALSE(PassGate());
    EXPECT_TRUE(opened.empty());
}

TEST_F(MenuTest, OnlyWebOrStoreAddressesOpen) {
    Load("MainMenu");
    Frames(2);
    Main_Menu* m = Main_Menu::Instance.Get();
    struct Case { const char* url; bool opens; };
    for (Case c : {Case{"market://details?id=x", true}, Case{"http://example.org", true}, Case{"file:///etc/passwd", false},
                   Case{"javascript:alert(1)", false}, Case{"", false}}) {
        opened.clear();
        // The developer address is swapped through the settings, so each case takes the same path
        // through MoreApps as a real one.
        ASSERT_TRUE(Settings().LoadFromText(std::string(R"({"urls": {"developer": ")") + c.url + "\"}}", "test settings"));
        m->MoreApps();
        // The result is not checked here, because what counts is whether a page was opened, with
        // or without a gate on the way.
        PassGate();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
}

TEST_F(MenuTest, PlayLoadsTheLevelSelection) {
    ASSERT_NO_FATAL_FAILURE(TapPlay());
    EXPECT_EQ(Scene(), "LevelSelection");
    EXPECT_TRUE(HasDesignEvent("LogScreen:Level Selection"));
}

TEST_F(MenuTest, PlayRequestsAnInterstitial) {
    ASSERT_NO_FATAL_FAILURE(TapPlay());
    EXPECT_EQ(InterstitialSdk::LoadCount(), loadsBefore + 1);
}

// ---- Level selection -------------------------------------------------------------------------

TEST_F(MenuTest, LocksFollowCompletedLevels) {
    struct Case { int completed; int open; };
    for (Case c : {Case{0, 1}, Case{2, 3}}) {
        SCOPED_TRACE(c.completed);
        Prefs().SetInt("CompletedLevels", c.completed);
        Load("LevelSelection");
        Frames(2);
        EnvoirnmentSelection* es = EnvoirnmentSelection::Instance.Get();
        ASSERT_EQ(es->locks.size(), 9u);
        // Day 1 has no lock, so nine locks serve days 2 to 10 and day d uses index d - 2. With two
        // days completed, day 3 is open and locks[1] is off, while day 4 is closed and locks[2] is
        // on.
        for (int day = 2; day <= 10; ++day) {
            bool open = day <= c.open;
            EXPECT_EQ(es->locks[size_t(day - 2)]->IsActive(), !open) << day;
            auto* b = UiSystem::FindPath("LevelCanvas/Days/Day" + std::to_string(day))->Get<Button>();
            EXPECT_EQ(b->interactable, open) << day;
        }
        EXPECT_EQ(Global::Level, 1);  // LevelNum 0 in the scene reads as 1
    }
}

TEST_F(MenuTest, UnlockRewardOpensTheNextDay) {
    EnvoirnmentSelection* es = DaysWithThreeDone();
    ASSERT_TRUE(es);
    EXPECT_TRUE(Active("OpenDayButton"));
    es->UnlockNextLevel();
    EXPECT_EQ(Global::compLevels, 4);
    EXPECT_EQ(Key("CompletedLevels"), 4);
    // Three finished days leave days 1 to 4 open. The reward raises the count to 4 and opens day
    // 5, whose lock is index 5 - 2 = 3.
    EXPECT_FALSE(es->locks[3]->IsActive());
    EXPECT_FALSE(es->VideoPanel->IsActive());
}

TEST_F(MenuTest, WatchSaysThereIsNoVideo) {
    EnvoirnmentSelection* es = DaysWithThreeDone();
    ASSERT_TRUE(es);
    es->UnlockNextLevel();
    es->RewwardedOption();
    EXPECT_EQ(es->Msg->text, EnvoirnmentSelection::kNoVideoText);
    EXPECT_FALSE(es->Watch_btn->IsActive());
}

TEST_F(MenuTest, UnlockRewardStopsAtFour) {
    EnvoirnmentSelection* es = DaysWithThreeDone();
    ASSERT_TRUE(es);
    es->UnlockNextLevel();
    Prefs().SetInt("CompletedLevels", 99);  // a write here would overwrite this
    es->UnlockNextLevel();
    EXPECT_EQ(Global::compLevels, 4);
    EXPECT_EQ(Key("CompletedLevels"), 99);
    // Index 4 is the lock of day 6, which a second reward would have opened if it were not refused
    // at four.
    EXPECT_TRUE(es->locks[4]->IsActive());
    Load("LevelSelection");  // compLevels 4 now hides the offer
    Frames(2);
    EXPECT_FALSE(Active("OpenDayButton"));
}

TEST_F(MenuTest, ChoosingADayLoadsTheSchoolBehindAMovingBar) {
    ASSERT_NO_FATAL_FAILURE(ChooseDayThree());
    EXPECT_EQ(Global::Level, 3);
    EXPECT_TRUE(Active("Loading"));
    EnvoirnmentSelection* es = EnvoirnmentSelection::Instance.Get();
    ASSERT_TRUE(es->Loading());
    es->Play();  // a second tap starts no second load
    std::vector<float> fills = FillsUntilTheSchool();
    EXPECT_EQ(Scene(), "SchoolSceneDay");
    ASSERT_GE(fills.size(), 3u);
    // A bar that stands still would also count as sorted, so the last fill must be above the first
    // as well.
    EXPECT_GT(fills.back(), fills.front());
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_EQ(Global::Level, 3);
    Scenes::Get().asyncSliceSeconds = 0.004;
}

TEST_F(MenuTest, LoadingTheChosenDayIgnoresBack) {
    ASSERT_NO_FATAL_FAILURE(ChooseDayThree());
    ASSERT_TRUE(EnvoirnmentSelection::Instance->Loading());
    // Pressed while the load is running. If the key were obeyed, the run would end in another
    // scene than the school or lose the chosen day.
    PressBack();
    FillsUntilTheSchool();
    EXPECT_EQ(Scene(), "SchoolSceneDay");
    EXPECT_EQ(Global::Level, 3);
    Scenes::Get().asyncSliceSeconds = 0.004;
}

TEST_F(MenuTest, LockedDayCannotBeChosen) {
    Load("LevelSelection");
    Frames(2);
    // The result is not asserted, because the rule under test is what follows: no loading panel,
    // and the level still at 1. With no finished days stored, day 2 is the first locked one.
    UiSystem::Get().TapPath("LevelCanvas/Days/Day2");
    Frames(1);
    EXPECT_FALSE(Active("Loading"));
    EXPECT_EQ(Global::Level, 1);
}

// ---- Character carousel ----------------------------------------------------------------------

TEST_F(MenuTest, CarouselButtonsFollowTheIndex) {
    std::string err;
    // A small scene built from text, where "@a" refers to the object whose id is "a". With three
    // characters the index runs from 0 to 2, and just the first one starts active.
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("Carousel", R"({"objects": [
        {"id": "a", "name": "A"}, {"id": "b", "name": "B", "active": false}, {"id": "c", "name": "C", "active": false},
        {"id": "sel", "name": "Select", "active": false}, {"id": "next", "name": "Next"}, {"id": "prev", "name": "Prev"},
        {"id": "car", "name": "Carousel", "components": [{"type": "Character_Selection",
          "All_Chars": [{"Character": "@a"}, {"Character": "@b"}, {"Character": "@c"}],
          "Select_Btn": "@sel", "Next_Btn": "@next", "Prev_Btn": "@prev"}]}]})", &err)) << err;
    Frames(1);
    auto* cs = Character_Selection::Instance.Get();
    ASSERT_TRUE(cs);
    EXPECT_FALSE(Active("Prev"));
    cs->Next();
    cs->Next();
    EXPECT_EQ(cs->CharIndex(), 2);
    EXPECT_FALSE(Active("Next"));
    EXPECT_TRUE(Active("Prev"));
    EXPECT_TRUE(Active("C"));
    EXPECT_FALSE(Active("A"));
    EXPECT_FALSE(Active("B"));
    {
        // The inner block ends this capture before the next one starts, so the count of one line
        // belongs to the refused step alone.
        LogCapture log;
        cs->Next();  // past the end: refused, no index out of range
        EXPECT_EQ(cs->CharIndex(), 2);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    cs->Prev();
    EXPECT_TRUE(Active("Next"));
    EXPECT_TRUE(Active("B"));
    LogCapture log;
    // Prev moved the index to 1, so this returns it to 2, the value that Select must then save and
    // log.
    cs->Next();
    cs->Select();
    EXPECT_EQ(Key("SelectedCharacter"), 2);
    EXPECT_TRUE(log.Contains("Character 2 Selected..."));
    Frames(1);
    EXPECT_EQ(Scene(), "LevelSelection");
}

TEST_F(MenuTest, CarouselReactivationResetsToFirst) {
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("Carousel", R"({"objects": [
        {"id": "a", "name": "A"}, {"id": "b", "name": "B", "active": false},
        {"id": "next", "name": "Next"}, {"id": "prev", "name": "Prev"},
        {"id": "car", "name": "Carousel", "components": [{"type": "Character_Selection",
          "All_Chars": [{"Character": "@a"}, {"Character": "@b"}], "Next_Btn": "@next", "Prev_Btn": "@prev"}]}]})", &err)) << err;
    Frames(1);
    auto* cs = Character_Selection::Instance.Get();
    cs->Next();
    EXPECT_TRUE(Active("Prev"));
    // Switching the object off and on without reloading the scene must bring the index back to 0,
    // and the Prev and Next buttons must be set again to match it.
    cs->object()->SetActive(false);
    cs->object()->SetActive(true);
    EXPECT_EQ(cs->CharIndex(), 0);
    EXPECT_FALSE(Active("Prev"));
    EXPECT_TRUE(Active("Next"));
}

// ---- Menu interstitial -----------------------------------------------------------------------

TEST_F(MenuTest, SevenFailedLoadsWaitDoublingUpToSixtyFour) {
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("Ads", R"({"objects": [
        {"name": "Interstitial", "components": [{"type": "Interstitial"}]}]})", &err)) << err;
    Frames(3);
    Interstitial* in = Interstitial::instance.Get();
    ASSERT_TRUE(in);
    ASSERT_TRUE(InterstitialSdk::IsInitialized());
    // Set before the first load is asked for, so loads one to seven fail and the eighth succeeds.
    InterstitialSdk::FailNextLoads(7);
    in->LoadInterstitial();
    // Eight loads of one second each, the seven waits that add up to 190 seconds, and two spare
    // seconds make 200 in all.
    Seconds(1 * 8 + 2 + 4 + 8 + 16 + 32 + 64 + 64 + 2);
    std::vector<double> loads;
    for (auto& r : InterstitialSdk::Requests())
        if (r.kind == InterstitialSdkRequest::Kind::Load) loads.push_back(r.time);
    ASSERT_EQ(loads.size(), 8u);
    const double delay = Settings().GetNumber("sdk.loadDelay", 1.0);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // The gap between two loads holds the time the failed load took as well as the wait, so the
    // load delay is taken off first. The wait doubles from 2 and stays at 64 from the sixth
    // failure on.
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(loads[i + 1] - loads[i] - delay, expected[i], 0.05) << i;
    // The eighth load succeeds: the ad shows at once and the count starts again.
    EXPECT_EQ(InterstitialSdk::ShowCount(), 1);
    EXPECT_EQ(in->RetryAttempt(), 0);
    EXPECT_TRUE(InterstitialSdk::Requests().back().childDirected);
}

TEST_F(MenuTest, LaterInterstitialCopiesRemoveThemselves) {
    Load("MainMenu");
    Frames(2);
    Interstitial* first = Interstitial::instance.Get();
    ASSERT_TRUE(first);
    // The first ad object outlives the scene change, so the second visit brings another copy with
    // it. That copy must remove itself and leave the first as the instance.
    Load("MainMenu");
    Frames(2);
    EXPECT_EQ(Interstitial::instance.Get(), first);
    EXPECT_EQ(FindAll<Interstitial>().size(), 1u);
}

TEST_F(MenuTest, ConsentAnswerReachesTheAdSdk) {
    // SetUp stored a yes, and that value is still there when the panel opens. A request without
    // consent can therefore come only from the No tapped here.
    Prefs().SetInt("TermsShown", 0);  // the first start
    Load("Consent");
    Frames(2);
    ASSERT_TRUE(UiSystem::Get().TapPath("ConsentCanvas/TermsPanel/Box/No"));
    Frames(1);
    Interstitial::instance->LoadInterstitial();
    ASSERT_FALSE(InterstitialSdk::Requests().empty());
    EXPECT_FALSE(InterstitialSdk::Requests().back().userConsent);
    EXPECT_TRUE(InterstitialSdk::Requests().back().childDirected);
}

}  // namespace gametest

namespace gametest {

TEST_F(MenuTest, FinishedDaysWearAStarTheNextPulsesALockedOneShakes) {
    // Two finished days give each state a day of its own: 1 and 2 wear a star, 3 is next and
    // pulses, and 4 is locked and shakes when tapped.
    Prefs().SetInt("CompletedLevels", 2);
    Load("LevelSelection");
    Frames(30);
    auto face = [](int d) { return SceneObject::FindAny("Day" + std::to_string(d))->Get<DayButtonFace>(); };
    for (int d : {1, 2, 3, 4}) ASSERT_TRUE(face(d)) << d;
    EXPECT_TRUE(face(1)->Star->IsActiveInTree());
    EXPECT_TRUE(face(2)->Star->IsActiveInTree());
    EXPECT_FALSE(face(3)->Star->IsActiveInTree());
    EXPECT_TRUE(face(3)->Pulsing()) << "the next day to play";
    EXPECT_FALSE(face(2)->Pulsing());
    ASSERT_TRUE(UiSystem::Get().TapPath("LevelCanvas/Days/Day4"));
    Frames(3);
    EXPECT_TRUE(face(4)->Shaking()) << "a locked day answers the tap";
    EXPECT_EQ(Scene(), "LevelSelection");
    EXPECT_FALSE(Active("Loading"));
    // Sixty frames let the shake run out, which shows that it is a short answer to the tap and not
    // a lasting state.
    Frames(60);
    EXPECT_FALSE(face(4)->Shaking());
    ASSERT_TRUE(UiSystem::Get().TapPath("LevelCanvas/Days/Day2"));
    Frames(3);
    EXPECT_FALSE(face(2)->Shaking()) << "an open day just opens";
}

// The boy-or-girl panel shows only the two children: the grown-ups' Privacy button goes away
// with the rest of the menu and comes back once a child is chosen.
TEST_F(MenuTest, PrivacyButtonStepsAsideForTheBoyOrGirlPanel) {
    Load("MainMenu");
    Frames(2);
    // Asserted first, because the later check that the button is hidden would mean nothing if it
    // had not been showing to begin with.
    ASSERT_TRUE(Active("PrivacyButton"));
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/ChooseButton"));
    Seconds(0.4);
    EXPECT_FALSE(Active("PrivacyButton"));
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/CharacterPanel/Box/Boy"));
    Seconds(1);
    EXPECT_TRUE(Active("PrivacyButton"));
}

}  // namespace gametest
