// The game's voice in the level scene: a line is spoken when it appears, the dialogue box shows
// its words as they are spoken, one line at a time, and the sound switch silences it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"
#include "engine/ui/Text.h"
#include "game/core/Dialogue.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/core/LevelManager.h"
#include "game/core/Narration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

// Drives the dialogue box and its speech through loaded scenes, stepping time by frames, and
// checks what is said, heard and shown. Lines go in through Dialogue::UpdateDlg, and a hook in
// Narration::onLine appends the text of what is spoken to said, which tests compare with the lines
// they expect. Begin loads a level before it sets that hook. A second fixture further down needs
// no scene: it writes small speech indexes to a temporary folder and checks which lines Narration
// keeps from them.
class NarrationTest : public GameFixture {
protected:
    // Preferences, time scale and level are set before the load so that the scene wakes with them.
    // The hook goes in after the load and said is cleared last, so a line the level speaks while
    // loading is not counted among a test's own.
    void Begin() {
        Prefs().SetInt("Volume", 1);  // as the main menu leaves it
        Time::SetTimeScale(1);
        Global::Level = 1;
        LoadLevelSkippingTheBus();
        Frames(2);
        Narration::onLine = [this](const SpokenLine& l) { said.push_back(l.text); };
        said.clear();
    }
    // The hook captures this, and Narration::onLine outlives the fixture, so it has to be cleared
    // here; a line spoken later would otherwise be pushed into a said that is gone.
    void TearDown() override {
        Narration::onLine = nullptr;
        GameFixture::TearDown();
    }
    // What the box shows as said: up to the end of its coloured words (the whole text when it
    // has none, as a line without speech is typed).
    static std::string Shown() {
        const Text& t = *Dialogue::DLG->dlgTxt;
        size_t end = 0;
        // A run's end is the byte offset just past its last character. With "Good" and "morning!"
        // coloured in kLine the furthest end is 13, which gives "Good morning!". Taking the
        // maximum means the order of the runs does not matter.
        for (int i = 0; i < t.RunCount(); ++i) end = std::max<size_t>(end, t.Run(i).end);
        return t.RunCount() == 0 ? t.text : t.text.substr(0, end);
    }
    // Counts the places where a word begins, so repeated spaces and spaces at either end add
    // nothing and an empty text gives 0. "Good morning! Walk" gives 3, and a word cut short still
    // counts as one.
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
        // A failed ASSERT returns from this helper alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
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
        // No frame runs after this call, so the caller can check what the call itself does before
        // time moves on.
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
    // Set by SayTheLine and compared by address: Find and Current hand out pointers to the same
    // stored line.
    const SpokenLine* line = nullptr;
};

// Both texts must be in the speech index. Changing this one also means changing the word count in
// SayTheLine and the byte offsets in the test of lit words.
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
    // The loop ends on the first frame in which the line is no longer current, so the music gets
    // no extra time to recover: the duck factor must be exactly 1 by then.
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
        // Counts the words whose start has been reached. With starts at 0.1, 0.4 and 0.9 s and t
        // at 0.5 s, due is 2 and the box may show one to three words.
        for (auto& w : line->words) due += w.start <= t ? 1 : 0;
        EXPECT_NEAR(n, due, 1) << "at " << t << " s: '" << Shown() << "'";
        Frames(1);
    }
    EXPECT_EQ(Shown(), kLine);
}

TEST_F(NarrationTest, NewLineStopsTheOldOne) {
    ASSERT_NO_FATAL_FAILURE(ReplaceTheLine(kLine, kOther));
    // No frame has run since the second text was put in, so the silence comes from UpdateDlg
    // itself and not from a later update.
    EXPECT_FALSE(Narration::Audible()) << "the old line stops at once";
    Frames(2);
    EXPECT_EQ(Narration::Current(), Narration::Find(kOther));
    EXPECT_TRUE(Narration::Audible());
    // Two frames are about 0.03 s, while the old line had run for half a second, so a clock
    // carried over from it would fail here.
    EXPECT_LT(Narration::Elapsed(), 0.1);
}

TEST_F(NarrationTest, ReplaySaysTheLineAgain) {
    ASSERT_NO_FATAL_FAILURE(ReplaceTheLine(kLine, kOther));
    // Lets the second line run for about 0.37 s, well past the 0.1 s checked below, so that a
    // replay which did not restart the clock would show.
    Frames(22);
    Dialogue::DLG->SayAgain();  // the speaker button beside the box
    Frames(2);
    EXPECT_EQ(said, (std::vector<std::string>{kLine, kOther, kOther}));
    EXPECT_LT(Narration::Elapsed(), 0.1) << "again from its start";
    EXPECT_NEAR(WordCount(Shown()), Narration::WordsSpoken(), 1) << "the box starts the line over";
}

TEST_F(NarrationTest, SoundSwitchStopsSpeech) {
    ASSERT_NO_FATAL_FAILURE(SwitchTheSoundOffDuring(kLine));
    // Checked without stepping a frame: SoundOff must end the speech and release the music before
    // it returns.
    EXPECT_FALSE(Narration::Speaking());
    EXPECT_EQ(AudioSystem::Get().mixer().Duck(), 1.0f);
}

TEST_F(NarrationTest, LinesAfterTheSoundSwitchRunSilently) {
    ASSERT_NO_FATAL_FAILURE(SwitchTheSoundOffDuring(kLine));
    Dialogue::DLG->UpdateDlg(kOther);
    Frames(2);
    // With the sound off a new line still becomes current and keeps time, so Current and Audible
    // have to be read as separate states.
    EXPECT_EQ(Narration::Current(), Narration::Find(kOther)) << "the line runs its course, for the box's pace";
    EXPECT_FALSE(Narration::Audible());
    Global::SoundOn();
    // A new line is put in after the switch, so this covers speech that starts with the sound on
    // again, not a silent line turning audible halfway.
    Dialogue::DLG->UpdateDlg(kLine);
    Frames(2);
    EXPECT_TRUE(Narration::Audible());
}

TEST_F(NarrationTest, LineWithoutSpeechIsSilent) {
    ShowAnUnrecordedLine();
    EXPECT_FALSE(Narration::Speaking());
    // The hook reports recorded lines, so a text without a recording leaves said empty even though
    // the box shows it.
    EXPECT_TRUE(said.empty());
}

TEST_F(NarrationTest, LineWithoutSpeechIsTypedLetterByLetter) {
    ShowAnUnrecordedLine();
    Seconds(0.5);
    // The text has 21 characters. After roughly half a second more than 3 and fewer than 21 must
    // be out, which rules out both a stalled box and one that shows the text at once.
    EXPECT_GT(Shown().size(), 3u);
    EXPECT_LT(Shown().size(), std::string("Nobody recorded this.").size());
}

TEST_F(NarrationTest, SubtitlesOffHidesTheBoxButNotTheVoice) {
    struct Case {
        int subtitles;
        bool shown;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        // The preference is written before Begin so that the level loads with it already in place.
        Prefs().SetInt("Subtitles", c.subtitles);
        Begin();
        Text* label = Dialogue::DLG->dlgTxt.Get();
        Dialogue::DLG->UpdateDlg(kLine);
        Frames(2);
        EXPECT_EQ(label->object()->IsActiveInTree(), c.shown) << "Subtitles " << c.subtitles;
        EXPECT_TRUE(Narration::Audible()) << "spoken whatever the subtitles";
        // Gives the next case a fresh fixture. SetUp follows the last case too, because the
        // framework calls TearDown once more when the test body ends.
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
    // The volume given as a fraction is stored as a whole percentage: 0.5 becomes 50.
    EXPECT_EQ(Key("SpeechVolume"), 50);
    EXPECT_TRUE(Narration::Audible());
}

TEST_F(NarrationTest, HeldMenuButtonSaysItsNameThenActsOnRelease) {
    // Begin is not used here because it would load a level, so the volume and the hook are set by
    // the test itself.
    Prefs().SetInt("Volume", 1);
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("MainMenu", &err)) << err;
    Frames(3);
    Narration::onLine = [this](const SpokenLine& l) { said.push_back(l.text); };
    SceneObject* play = SceneObject::Find("PlayButton");
    ASSERT_TRUE(play);
    // The layout is brought up to date before the button's position is read; the press has to land
    // on where the button really is.
    UiSystem::Get().UpdateLayout();
    const Vec2 at = CanvasToScreen(CanvasOf(play), Vec2(play->transform()->position()));
    UiSystem::Get().PointerDown(0, at);
    Frames(20);  // a third of a second: a tap, not a hold
    EXPECT_TRUE(said.empty());
    // Brings the press to 40 frames, about 0.67 s. The hold must therefore be recognised somewhere
    // between 20 and 40 frames.
    Frames(20);
    EXPECT_EQ(said, std::vector<std::string>{"Play"}) << "held for a moment, it says its name";
    EXPECT_EQ(Scenes::Get().GetActiveScene().name, "MainMenu") << "and does nothing yet";
    UiSystem::Get().PointerUp(0, at);
    Frames(3);
    EXPECT_EQ(Scenes::Get().GetActiveScene().name, "LevelSelection") << "it acts on release";
}

TEST_F(NarrationTest, WholeLineShowsAndItsWordsLightInOrderAtTheirTimes) {
    Begin();
    const SpokenLine* line = Narration::Find(kLine);
    ASSERT_TRUE(line);
    Dialogue* box = Dialogue::DLG.Get();
    const Text& label = *box->dlgTxt;
    const Color base = label.color;
    // Byte offsets of the words in the line as written.
    const std::vector<size_t> starts = {0, 5, 14, 19, 22, 26, 33};
    ASSERT_EQ(line->words.size(), starts.size());
    box->UpdateDlg(kLine);
    EXPECT_EQ(label.text, kLine) << "the whole line at once";
    std::vector<int> litOrder;
    // Current must be this line straight after UpdateDlg, with no frame in between. If it were
    // not, the loop would be skipped and the check of litOrder below would fail on an empty list.
    while (Narration::Current() == line) {
        const double t = Narration::Elapsed();
        // Stays -1 until the marked word is found, which splits the walk in two: words before it
        // must have the spoken colour, words after it the base colour. With "Walk" lit, words 0
        // and 1 are spoken and 3 to 6 are still to come.
        int lit = -1;
        for (size_t w = 0; w < starts.size(); ++w) {
            const TextRun* r = label.RunAt(starts[w]);
            const Color shown = r ? r->color : base;
            if (r && r->mark.a > 0) {
                EXPECT_EQ(shown, box->litColor);
                EXPECT_EQ(lit, -1) << "one word is lit at a time";
                lit = int(w);
            } else if (lit < 0) {
                EXPECT_EQ(shown, box->spokenColor) << "word " << w << " is said, at " << t << " s";
            } else {
                EXPECT_EQ(shown, base) << "word " << w << " is still to come, at " << t << " s";
            }
        }
        ASSERT_GE(lit, 0) << "at " << t << " s";
        // The word lit is the last one whose time has come (the first at once), give or take a frame.
        int due = 0;
        // Starts at 1 because the first word is lit even before its own start. The count is then
        // the index of the word due: if words 1 and 2 have started, due is 2.
        for (size_t w = 1; w < starts.size(); ++w) due += line->words[w].start <= t ? 1 : 0;
        EXPECT_NEAR(lit, due, 1) << "at " << t << " s";
        // Records changes only, so a skipped word would be missing from the list and a word lit
        // again later would appear twice.
        if (litOrder.empty() || litOrder.back() != lit) litOrder.push_back(lit);
        EXPECT_EQ(label.text, kLine);
        Frames(1);
    }
    EXPECT_EQ(litOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "every word lit, in order";
    Frames(1);
    ASSERT_EQ(label.RunCount(), 1) << "said to the end, the line stays in the colour of words said";
    EXPECT_EQ(label.Run(0).color, box->spokenColor);
    EXPECT_EQ(label.Run(0).end, std::string(kLine).size());
}

TEST_F(NarrationTest, LineStoppedBySoundSwitchLosesItsLitWords) {
    Begin();
    Dialogue::DLG->UpdateDlg(kLine);
    Frames(40);
    ASSERT_GT(Dialogue::DLG->dlgTxt->RunCount(), 0);
    Global::SoundOff();
    Frames(2);
    // A stopped line loses its runs, unlike a finished one, which keeps a single run over the
    // whole text.
    EXPECT_EQ(Dialogue::DLG->dlgTxt->RunCount(), 0) << "nothing claims to have been said";
    EXPECT_EQ(Dialogue::DLG->dlgTxt->text, kLine);
}

TEST_F(NarrationTest, HeldIconButtonSaysItsNameThenActsOnRelease) {
    Begin();
    Frames(10);  // the day's first line has started
    // Buttons with no word on them; the sound switch says the state it shows.
    struct Case {
        const char* button;
        const char* name;
        std::function<bool()> acted;
    } cases[] = {
        {"VolumeButton", "Sound on", [] { return Narration::Muted(); }},
        {"VolumeButton", "Sound off", [] { return !Narration::Muted(); }},
        {"ObjectiveButton", "What to do", [] { return Time::TimeScale() == 0; }},
    };
    // The cases share one level and depend on their order: the first release mutes the sound,
    // which is the state the second case starts from. The one that stops time comes last.
    for (const Case& c : cases) {
        SceneObject* b = SceneObject::Find(c.button);
        ASSERT_TRUE(b) << c.button;
        UiSystem::Get().UpdateLayout();
        const Vec2 at = ScreenCentreOf(b);
        // Drops the day's own opening line and the name spoken in the case before, so that said
        // holds what this press causes.
        said.clear();
        UiSystem::Get().PointerDown(0, at);
        Frames(20);
        EXPECT_TRUE(said.empty()) << c.button << ": a tap says nothing";
        Frames(20);
        EXPECT_EQ(said, std::vector<std::string>{c.name}) << c.button << ": held, it says its name";
        EXPECT_FALSE(c.acted()) << c.button << ": and does nothing yet";
        UiSystem::Get().PointerUp(0, at);
        Frames(3);
        EXPECT_TRUE(c.acted()) << c.button << ": it acts on release";
    }
}

TEST_F(NarrationTest, DayStartSpeaksOnlyItsFirstPointsLine) {
    // A day's points all wake with the day and each shows its line; only the first one's is said.
    for (int day : {1, 2, 6, 10}) {
        Prefs().SetInt("Volume", 1);
        Time::SetTimeScale(1);
        Global::Level = day;
        // Set before the load, unlike in Begin, because the line spoken as the level starts is the
        // one under test.
        Narration::onLine = [this](const SpokenLine& l) { said.push_back(l.text); };
        said.clear();
        LoadLevelSkippingTheBus();
        // Three seconds leave time for a second point's line to be spoken, which would add an
        // entry to said.
        Seconds(3);
        SceneObject* root = Manager::manager ? Manager::manager->levels[size_t(day - 1)].Get() : nullptr;
        LevelManager* level = root ? root->Get<LevelManager>() : nullptr;
        ASSERT_TRUE(level && !level->ProgressingPositions.empty() && level->ProgressingPositions[0]) << "day " << day;
        // The hook gives the recorded text, which is in normalised form, so the point's text is
        // normalised to match. The box keeps the text as written, hence the plain comparison
        // below.
        EXPECT_EQ(said, std::vector<std::string>{Narration::Normalise(level->ProgressingPositions[0]->Dlg)}) << "day " << day;
        EXPECT_EQ(Dialogue::DLG->curDlg, level->ProgressingPositions[0]->Dlg) << "day " << day;
        TearDown();
        SetUp();
    }
}

// The speech index read from a folder of its own: the lines tools/voice writes are kept with
// their word times; a line without a string text or file, a file outside the voice folder and
// a word that is not [word, ms] are left out; an index that is not one makes every line silent.
class SpeechIndexTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folders.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("sd_speech_index_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(root / "voice"); }
    void TearDown() override {
        Assets::SetRoot("");
        Narration::Reset();
        std::filesystem::remove_all(root);
    }
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // it can be read. Reset then makes Narration read the index anew instead of keeping the one
    // before.
    void Index(const std::string& text) {
        std::ofstream(root / "voice" / "lines.json", std::ios::binary) << text;
        Assets::SetRoot(root.string());
        Narration::Reset();
    }
    // Builds one member of the "lines" object, with the key Narration derives from the text. The
    // body is raw JSON and must repeat the text itself, which lets a case leave it out or give it
    // a wrong type.
    static std::string Line(const char* text, const std::string& body) {
        return "\"" + Narration::LineKey(text) + "\":{" + body + "}";
    }
};

TEST_F(SpeechIndexTest, KeepsWellFormedLinesWithTheirWordTimes) {
    Index("{\"voice\":\"test\",\"other\":[1,{\"a\":[2]}],\"lines\":{\n" +
          Line("Hello there", R"("file":"hello.ogg","length_ms":1200,"text":"Hello there","words":[["Hello",100],["there",600]])") + ",\n" +
          Line("Up", R"("file":"../up.ogg","length_ms":10,"text":"Up","words":[])") + ",\n" +
          Line("Dir", R"("file":"sub/dir.ogg","length_ms":10,"text":"Dir","words":[])") + ",\n" +
          Line("Seven", R"("file":"seven.ogg","length_ms":10,"text":7,"words":[])") + ",\n" +
          Line("No file", R"("length_ms":10,"text":"No file","words":[])") + ",\n" +
          Line("Odd words", R"("extra":{"deep":[[1]]},"file":"odd.ogg","length_ms":900,"text":"Odd words",)"
                            R"("words":[["Odd",50],[3,4],["x"],"y",["x",[1]],["words",400.5]])") + ",\n" +
          Line("Caf\u00e9 \U0001F600 \"ok\"", R"("file":"cafe.ogg","length_ms":700,"text":"Caf\u00e9 \ud83d\ude00 \"ok\"","words":[])") + ",\n" +
          "\"notaline\":[\"a\",{\"b\":-1.5e2,\"c\":[true,false,null]}]\n}}\n");
    LogCapture log;
    std::vector<std::string> texts;
    for (const SpokenLine& l : Narration::AllLines()) texts.push_back(l.text);
    // The expected texts stand in file order. The last one is written in the index with JSON
    // escapes, a surrogate pair among them, and must come out as plain UTF-8.
    EXPECT_EQ(texts, (std::vector<std::string>{"Hello there", "Odd words", "Caf\u00e9 \U0001F600 \"ok\""}));
    EXPECT_TRUE(log.Lines().empty());
    // Three spaces where the recorded text has one: Find normalises what it is given before
    // looking it up.
    const SpokenLine* hello = Narration::Find("Hello   there");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->file, "hello.ogg");
    // The index counts in milliseconds and SpokenLine in seconds, so 1200 becomes 1.2.
    EXPECT_DOUBLE_EQ(hello->length, 1.2);
    ASSERT_EQ(hello->words.size(), 2u);
    EXPECT_EQ(hello->words[1].word, "there");
    EXPECT_DOUBLE_EQ(hello->words[1].start, 0.6);
    const SpokenLine* odd = Narration::Find("Odd words");
    ASSERT_TRUE(odd);
    // Of six entries two survive: the others have a number for the word, no time, no list around
    // them, or a list for the time. Bad entries do not cost the line its good ones.
    ASSERT_EQ(odd->words.size(), 2u);
    EXPECT_EQ(odd->words[0].word, "Odd");
    EXPECT_EQ(odd->words[1].word, "words");
    EXPECT_DOUBLE_EQ(odd->words[1].start, 0.4005);
    EXPECT_EQ(Narration::Find("Up"), nullptr);
}

TEST_F(SpeechIndexTest, AnIndexThatIsNotOneLeavesEveryLineSilent) {
    // The same valid line goes into each case, so what is refused is the text around it and not
    // the line.
    const std::string good = Line("Hello", R"("file":"hello.ogg","length_ms":500,"text":"Hello","words":[["Hello",100]])");
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut off", "{\"lines\":{" + good},
        {"lines is a list", "{\"lines\":[{" + good + "}]}"},
        {"no lines", "{\"voice\":\"test\",\"other\":{" + good + "}}"},
        {"a list at the top", "[{\"lines\":{" + good + "}}]"},
        {"not text at all", std::string("\x89PNG\r\n", 6)},
        {"a comma after the last line", "{\"lines\":{" + good + ",}}"},
        {"an escape JSON does not have", "{\"lines\":{" + good + ",\"k\":{\"text\":\"a\\qb\"}}}"},
        {"more after the index", "{\"lines\":{" + good + "}} {}"},
    };
    for (const Case& c : cases) {
        Index(c.text);
        // Capturing starts after Index and still sees the message, so the file is read at the
        // first lookup and not in Reset.
        LogCapture log;
        EXPECT_EQ(Narration::Find("Hello"), nullptr) << c.what;
        EXPECT_TRUE(Narration::AllLines().empty()) << c.what;
        // Find and AllLines have both asked by now, yet there is one message: a failed read is
        // remembered and not tried again.
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("is not a speech index; lines play silently")) << c.what;
    }
    Index("{\"lines\":{" + good + "}}");
    EXPECT_NE(Narration::Find("Hello"), nullptr) << "the same line in a whole index";
}

}  // namespace gametest
