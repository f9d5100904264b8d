// The game's voice in the level scene: a line is spoken when it appears, the dialogue box shows
// its words as they are spoken, one line at a time, and the sound switch silences it.
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/ui/Text.h"
#include "game/core/Dialogue.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/core/Narration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

class NarrationTest : public GameFixture {
protected:
    void Begin() {
        Prefs().SetInt("Volume", 1);  // as the main menu leaves it
        Time::SetTimeScale(1);
        Global::Level = 1;
        LoadLevelSkippingTheBus();
        Frames(2);
        Narration::onLine = [this](const SpokenLine& l) { said.push_back(l.text); };
        said.clear();
    }
    void TearDown() override {
        Narration::onLine = nullptr;
        GameFixture::TearDown();
    }
    static std::string Shown() { return Dialogue::DLG->dlgTxt->text; }
    static int WordCount(const std::string& s) {
        int n = 0;
        bool in = false;
        for (char c : s) {
            const bool ws = c == ' ' || c == '\n';
            n += !ws && !in;
            in = !ws;
        }
        return n;
    }
    // Day one with `text` (a recorded line of seven words) put in the dialogue box and spoken.
    void SayTheLine(const char* text) {
        Begin();
        line = Narration::Find(text);
        ASSERT_TRUE(line);
        ASSERT_EQ(line->words.size(), 7u);
        Dialogue::DLG->UpdateDlg(text);
        Frames(2);
        ASSERT_EQ(said, std::vector<std::string>{text});
    }
    // `first` spoken for half a second, then `second` put in the box in its place.
    void ReplaceTheLine(const char* first, const char* second) {
        Begin();
        Dialogue::DLG->UpdateDlg(first);
        Frames(30);
        ASSERT_EQ(Narration::Current(), Narration::Find(first));
        Dialogue::DLG->UpdateDlg(second);
    }
    // The sound switched off while `text` is being spoken.
    void SwitchTheSoundOffDuring(const char* text) {
        Begin();
        Dialogue::DLG->UpdateDlg(text);
        Frames(10);
        ASSERT_TRUE(Narration::Audible());
        Global::SoundOff();
    }
    void ShowAnUnrecordedLine() {
        Begin();
        Dialogue::DLG->UpdateDlg("Nobody recorded this.");
        Frames(2);
    }
    std::vector<std::string> said;
    const SpokenLine* line = nullptr;
};

constexpr const char* kLine = "Good morning! Walk to the school door.";
constexpr const char* kOther = "Say hello to your teacher.";

TEST_F(NarrationTest, LineIsSpokenWhenItAppears) {
    ASSERT_NO_FATAL_FAILURE(SayTheLine(kLine));
    EXPECT_TRUE(Narration::Audible());
}

TEST_F(NarrationTest, MusicIsDuckedWhileALineIsSpoken) {
    ASSERT_NO_FATAL_FAILURE(SayTheLine(kLine));
    EXPECT_LT(AudioSystem::Get().mixer().Duck(), 1.0f) << "the music is ducked under speech";
    while (Narration::Current() == line) Frames(1);
    EXPECT_FALSE(Narration::Audible());
    EXPECT_EQ(AudioSystem::Get().mixer().Duck(), 1.0f) << "the music comes back after the line";
}

TEST_F(NarrationTest, TheBoxShowsEachWordAtItsTime) {
    ASSERT_NO_FATAL_FAILURE(SayTheLine(kLine));
    int shown = 0;
    while (Narration::Current() == line) {
        const double t = Narration::Elapsed();
        const int n = WordCount(Shown());
        EXPECT_GE(n, shown) << "words never go away";
        shown = n;
        // Each word shows from its start, give or take a frame, and not before.
        int due = 0;
        for (auto& w : line->words) due += w.start <= t ? 1 : 0;
        EXPECT_NEAR(n, due, 1) << "at " << t << " s: '" << Shown() << "'";
        Frames(1);
    }
    EXPECT_EQ(Shown(), kLine);
}

TEST_F(NarrationTest, NewLineStopsTheOldOne) {
    ASSERT_NO_FATAL_FAILURE(ReplaceTheLine(kLine, kOther));
    EXPECT_FALSE(Narration::Audible()) << "the old line stops at once";
    Frames(2);
    EXPECT_EQ(Narration::Current(), Narration::Find(kOther));
    EXPECT_TRUE(Narration::Audible());
    EXPECT_LT(Narration::Elapsed(), 0.1);
}

TEST_F(NarrationTest, ReplaySaysTheLineAgain) {
    ASSERT_NO_FATAL_FAILURE(ReplaceTheLine(kLine, kOther));
    Frames(22);
    Dialogue::DLG->SayAgain();  // the speaker button beside the box
    Frames(2);
    EXPECT_EQ(said, (std::vector<std::string>{kLine, kOther, kOther}));
    EXPECT_LT(Narration::Elapsed(), 0.1) << "again from its start";
    EXPECT_NEAR(WordCount(Shown()), Narration::WordsSpoken(), 1) << "the box starts the line over";
}

TEST_F(NarrationTest, SoundSwitchStopsSpeech) {
    ASSERT_NO_FATAL_FAILURE(SwitchTheSoundOffDuring(kLine));
    EXPECT_FALSE(Narration::Speaking());
    EXPECT_EQ(AudioSystem::Get().mixer().Duck(), 1.0f);
}

TEST_F(NarrationTest, LinesAfterTheSoundSwitchRunSilently) {
    ASSERT_NO_FATAL_FAILURE(SwitchTheSoundOffDuring(kLine));
    Dialogue::DLG->UpdateDlg(kOther);
    Frames(2);
    EXPECT_EQ(Narration::Current(), Narration::Find(kOther)) << "the line runs its course, for the box's pace";
    EXPECT_FALSE(Narration::Audible());
    Global::SoundOn();
    Dialogue::DLG->UpdateDlg(kLine);
    Frames(2);
    EXPECT_TRUE(Narration::Audible());
}

TEST_F(NarrationTest, LineWithoutSpeechIsSilent) {
    ShowAnUnrecordedLine();
    EXPECT_FALSE(Narration::Speaking());
    EXPECT_TRUE(said.empty());
}

TEST_F(NarrationTest, LineWithoutSpeechIsTypedLetterByLetter) {
    ShowAnUnrecordedLine();
    Seconds(0.5);
    EXPECT_GT(Shown().size(), 3u);
    EXPECT_LT(Shown().size(), std::string("Nobody recorded this.").size());
}

TEST_F(NarrationTest, SubtitlesOffHidesTheBoxButNotTheVoice) {
    struct Case {
        int subtitles;
        bool shown;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        Prefs().SetInt("Subtitles", c.subtitles);
        Begin();
        Text* label = Dialogue::DLG->dlgTxt.Get();
        Dialogue::DLG->UpdateDlg(kLine);
        Frames(2);
        EXPECT_EQ(label->object()->IsActiveInTree(), c.shown) << "Subtitles " << c.subtitles;
        EXPECT_TRUE(Narration::Audible()) << "spoken whatever the subtitles";
        TearDown();
        SetUp();
    }
}

TEST_F(NarrationTest, LargerSubtitlesUseABiggerFont) {
    Prefs().SetInt("Subtitles", 1);
    Begin();
    EXPECT_EQ(Dialogue::DLG->dlgTxt->fontSize, 46) << "34 made larger";
}

TEST_F(NarrationTest, TheVoiceHasItsOwnVolume) {
    Prefs().SetInt("Subtitles", 1);
    Begin();
    Narration::SetVolume(0.5f);
    Dialogue::DLG->UpdateDlg(kLine);
    Frames(2);
    EXPECT_EQ(Key("SpeechVolume"), 50);
    EXPECT_TRUE(Narration::Audible());
}

TEST_F(NarrationTest, HeldMenuButtonSaysItsNameThenActsOnRelease) {
    Prefs().SetInt("Volume", 1);
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("MainMenu", &err)) << err;
    Frames(3);
    Narration::onLine = [this](const SpokenLine& l) { said.push_back(l.text); };
    SceneObject* play = SceneObject::Find("PlayButton");
    ASSERT_TRUE(play);
    UiSystem::Get().UpdateLayout();
    const Vec2 at = CanvasToScreen(CanvasOf(play), Vec2(play->transform()->position()));
    UiSystem::Get().PointerDown(0, at);
    Frames(20);  // a third of a second: a tap, not a hold
    EXPECT_TRUE(said.empty());
    Frames(20);
    EXPECT_EQ(said, std::vector<std::string>{"Play"}) << "held for a moment, it says its name";
    EXPECT_EQ(Scenes::Get().GetActiveScene().name, "MainMenu") << "and does nothing yet";
    UiSystem::Get().PointerUp(0, at);
    Frames(3);
    EXPECT_EQ(Scenes::Get().GetActiveScene().name, "LevelSelection") << "it acts on release";
}

}  // namespace gametest
