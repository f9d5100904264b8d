/*
 * Feeds scripted right and wrong answers to the static Learner functions and checks what they
 * conclude: a difficulty level, an easier next question, and pictures that return on a later day.
 * The record lives in the preferences store, so tests reset, reopen or write that store directly
 * to reach a given state. The day only moves on when DayBegan is called, and the order of calls
 * matters throughout. The last test sets the level through the main menu's panels instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/learning/DifficultySetting.h"
#include "game/learning/Learner.h"
#include "support/GameFixture.h"
#include "support/Gate.h"

namespace gametest {
using namespace game;

class LearnerTest : public GameFixture {
protected:
    // Answers oldest first: 'R' right, 'W' wrong.
    static void Play(const std::string& answers, const std::string& picture = "") {
        // Every answer in the string goes to the same picture, and any letter but 'R' counts as
        // wrong.
        for (char c : answers) Learner::Answer(picture, c == 'R');
    }
};

// The cases sit on both sides of each limit: five answers are enough to judge and four are not, 9
// of 10 is hard, 8 and 7 are middle, 6 is easy. With fewer than ten the share is of what there is,
// so WRWRW is 2 of 5 and easy. In the last case the final ten are WWWWWRRRRR, 5 of 10, and the
// older right answers do not help.
TEST_F(LearnerTest, LevelFollowsTheShareRightOfTheLastTenAnswers) {
    struct Case {
        const char* answers;  // oldest first
        int level;
    } cases[] = {
        {"", Learner::kMiddle},
        {"RRRR", Learner::kMiddle},        // too few to tell
        {"WWWW", Learner::kMiddle},
        {"RRRRR", Learner::kHard},
        {"RRRRRRRRRW", Learner::kHard},    // 9 of 10
        {"RRRRRRRRWW", Learner::kMiddle},  // 8 of 10
        {"RRRRRRRWWW", Learner::kMiddle},  // 7 of 10
        {"RRRRRRWWWW", Learner::kEasy},    // 6 of 10
        {"WRWRW", Learner::kEasy},
        {"WWWWWWWWWW", Learner::kEasy},
        // Only the last ten count: ten misses long ago, then ten right.
        {"WWWWWWWWWWRRRRRRRRRR", Learner::kHard},
        {"RRRRRRRRRRWWWWWRRRRR", Learner::kEasy},
    };
    for (const Case& c : cases) {
        // Without this reset WWWW would follow the RRRR of the case before, making eight answers,
        // no longer too few to tell.
        Prefs().SetInt("learn.count", 0);  // a fresh record
        Play(c.answers);
        EXPECT_EQ(Learner::AutoLevel(), c.level) << "answers " << c.answers;
        EXPECT_EQ(DifficultyLevel(), c.level) << "answers " << c.answers << " with the setting on Auto";
    }
}

// NextQuestionLevel is not a plain query: it uses up a pending easing, so two calls with the same
// argument can differ. The answers run on from step to step, and the single W below makes two in a
// row with the W that ended "RW".
TEST_F(LearnerTest, TwoMissesInARowEaseTheNextQuestionOnly) {
    Play("W");
    EXPECT_EQ(Learner::NextQuestionLevel(Learner::kMiddle), Learner::kMiddle) << "one miss is not enough";
    Play("RW");
    EXPECT_EQ(Learner::NextQuestionLevel(Learner::kMiddle), Learner::kMiddle) << "a right answer between starts the count again";
    Play("W");
    EXPECT_TRUE(Learner::EasingPending());
    // The easing outlives the right answer that ends the question: it is for the next one.
    Play("R");
    EXPECT_EQ(Learner::NextQuestionLevel(Learner::kHard), Learner::kMiddle);
    EXPECT_EQ(Learner::NextQuestionLevel(Learner::kHard), Learner::kHard) << "one question, then the quiz's level again";
    Play("WW");
    // At the lowest level the easing changes nothing but is still used up, so it cannot leak into
    // a later, harder question.
    EXPECT_EQ(Learner::NextQuestionLevel(Learner::kEasy), Learner::kEasy) << "easy is as easy as it gets";
    EXPECT_FALSE(Learner::EasingPending());
    Play("WWWW");
    EXPECT_EQ(Learner::NextQuestionLevel(Learner::kHard), Learner::kMiddle) << "four misses: still one step";
    EXPECT_EQ(Learner::NextQuestionLevel(Learner::kHard), Learner::kHard);
}

TEST_F(LearnerTest, MissedPictureComesBackOnLaterDaysUntilRightOnOne) {
    Learner::DayBegan();
    Play("W", "cat");
    Play("WR", "dog");  // missed, then right on the same day
    EXPECT_FALSE(Learner::ComesBack("cat")) << "not on the day it was missed";
    Learner::DayBegan();
    EXPECT_TRUE(Learner::ComesBack("cat"));
    EXPECT_TRUE(Learner::ComesBack("dog")) << "right on the day of the miss still comes back";
    EXPECT_FALSE(Learner::ComesBack("pig"));
    // First among the candidates, whatever the list and the shuffle.
    for (int run = 0; run < 50; ++run) {
        // Both missed pictures start in the middle of the list, and either may come out first.
        // Repeating the call makes a lucky shuffle very unlikely to pass.
        std::vector<std::string> pics{"apple", "bus", "cat", "pig", "dog", "pear"};
        Learner::ComingBackFirst(pics, [](const std::string& s) { return s; });
        ASSERT_EQ(pics.size(), 6u);
        EXPECT_TRUE((pics[0] == "cat" && pics[1] == "dog") || (pics[0] == "dog" && pics[1] == "cat")) << pics[0] << " " << pics[1];
    }
    Play("R", "cat");
    EXPECT_FALSE(Learner::ComesBack("cat")) << "right once on a later day: learnt";
    EXPECT_TRUE(Learner::ComesBack("dog"));
    // The record is in prefs.db: a new run of the game still knows.
    Prefs().Close();
    // Reopening from the same folder means the checks below read what was saved, not what was held
    // in memory.
    Prefs().Open(dataDir.string());
    Learner::DayBegan();
    EXPECT_TRUE(Learner::ComesBack("dog"));
    EXPECT_FALSE(Learner::ComesBack("cat"));
    // Three DayBegan calls so far, two before the store was reopened and one after, so the count
    // carries over too.
    EXPECT_EQ(Learner::Plays(), 3);
    Prefs().ClearProgress();
    EXPECT_TRUE(Learner::ComesBack("dog")) << "clearing the grown-ups' progress page keeps the record, as it keeps the settings";
}

TEST_F(LearnerTest, GrownUpSettingFixesTheLevelOverTheAnswers) {
    Play("RRRRRRRRRR");
    ASSERT_EQ(DifficultyLevel(), Learner::kHard);
    struct Case {
        Learner::Setting setting;
        int level;
    } cases[] = {{Learner::Setting::Easy, Learner::kEasy}, {Learner::Setting::Middle, Learner::kMiddle},
                 {Learner::Setting::Hard, Learner::kHard}, {Learner::Setting::Auto, Learner::kHard}};
    // Auto comes last on purpose: it must give hard again from the ten right answers, which shows
    // that the fixed settings left the record alone.
    for (const Case& c : cases) {
        Learner::SetSetting(c.setting);
        EXPECT_EQ(DifficultyLevel(), c.level) << Learner::SettingName(c.setting);
    }
    Learner::SetSetting(Learner::Setting::Easy);
    Play("RRRRRRRRRR");
    EXPECT_EQ(DifficultyLevel(), Learner::kEasy) << "right answers do not move a fixed level";
    // Written past SetSetting, to put a number in the store that matches no setting.
    Prefs().SetInt(Learner::kSettingKey, 9);
    EXPECT_EQ(Learner::SavedSetting(), Learner::Setting::Auto) << "a value no build wrote reads as Auto";
}

TEST_F(LearnerTest, SettingsPanelSetsTheLevelOnlyBehindTheGate) {
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneNow("MainMenu", &err)) << err;
    Frames(2);
    SceneObject::FindAny("SettingsPanel")->SetActive(true);
    Seconds(1);
    SceneObject* button = SceneObject::FindAny("LevelButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->tag, "GrownUps") << "never spoken";
    auto* setting = SceneObject::FindAny("DifficultySetting")->Get<DifficultySetting>();
    EXPECT_EQ(setting->Caption->text, "Level: Auto");
    ASSERT_TRUE(UiSystem::Get().Tap(button));
    Frames(2);
    EXPECT_FALSE(Active("LevelPanel")) << "a child meets the gate first";
    ASSERT_TRUE(PassGate());
    Frames(1);
    ASSERT_TRUE(Active("LevelPanel"));
    EXPECT_EQ(SceneObject::FindAny("LevelPanel")->tag, "GrownUps");
    ASSERT_TRUE(UiSystem::Get().Tap(SceneObject::FindAny("ChooseHard")));
    Frames(2);
    // The choice is saved as the number 3, and the mark at that same index is the one shown below.
    EXPECT_EQ(Key(Learner::kSettingKey), 3);
    EXPECT_EQ(DifficultyLevel(), Learner::kHard);
    EXPECT_EQ(setting->Caption->text, "Level: Hard");
    EXPECT_TRUE(setting->Marks[3]->IsActive());
    EXPECT_FALSE(setting->Marks[0]->IsActive());
    EXPECT_EQ(setting->Now->text, "Fixed at hard: 4 answers, names of any length, 16 puzzle pieces");
}

}  // namespace gametest
