// The grown-ups' progress view after a scripted two-day run: its figures are what happened,
// and clearing it leaves the game's progress alone.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/frontend/FrontendTypes.h"
#include "game/frontend/ProgressView.h"
#include "game/minigames/Testing.h"
#include "FrontendFixture.h"
#include "support/Gate.h"

namespace gametest {
using namespace game;

class ProgressViewTest : public FrontendFixture {
protected:
    // Plays a day in the level scene: the balloon quiz gets `wrong` taps on a balloon that was
    // not asked for and one right tap, and the day completes after about `seconds` of play.
    // Gives the picture asked for when the wrong taps were made.
    std::string PlayDay(int day, int wrong, double seconds) {
        Global::Level = day;
        Time::SetTimeScale(1);  // as the next-day button does before it loads the day
        LoadLevelSkippingTheBus();
        Frames(2);
        const double t0 = Time::GameTime();
        SceneObject::FindAny("BalloonQuiz")->SetActive(true);
        Frames(1);
        Testing* quiz = Testing::Instance.Get();
        const std::string asked = quiz->Questions[size_t(quiz->QuestionNumber())];
        Button *right = nullptr, *other = nullptr;
        for (auto& b : quiz->Baloons) {
            Button* btn = b->object()->Get<Button>();
            (b->object()->name == asked ? right : other) = btn;
        }
        for (int i = 0; i < wrong; ++i) quiz->Baloon_BtnClick(other);
        quiz->Baloon_BtnClick(right);
        Seconds(seconds - (Time::GameTime() - t0) - 0.2);
        Manager::manager->LevelComplete(0);  // completion 0.2 s later
        Seconds(0.5);
        return asked;
    }
    static int P(int day, const std::string& what) { return Prefs().GetProgress("d" + std::to_string(day) + "." + what); }
    // Day 1 in 90 s with one miss, day 2 in 150 s with two.
    void PlayTwoDays() {
        missed1 = PlayDay(1, 1, 90);
        missed2 = PlayDay(2, 2, 150);
        cash = Manager::manager->Cash;
    }
    // The view in the main menu, behind the gate: shut until a grown-up answers.
    void OpenTheView() {
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneNow("MainMenu", &err)) << err;
        Frames(2);
        ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/GrownUpsButton"));
        Frames(1);
        EXPECT_FALSE(Active("ProgressPanel"));
        ASSERT_TRUE(PassGate());
        ASSERT_TRUE(Active("ProgressPanel"));
        view = SceneObject::FindAny("ProgressView")->Get<ProgressView>();
        ASSERT_TRUE(view);
    }
    void ClearTheView() {
        ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/ProgressPanel/Box/Clear"));
        Frames(1);
    }
    std::string missed1, missed2;
    std::vector<int> cash;
    ProgressView* view = nullptr;
};

TEST_F(ProgressViewTest, FiguresOfATwoDayRunAreWhatHappened) {
    PlayTwoDays();
    EXPECT_NEAR(P(1, "seconds"), 90, 1);
    EXPECT_NEAR(P(2, "seconds"), 150, 1);
    EXPECT_EQ(ProgressView::DayText(1), "Day 1: done in 2 min, " + std::to_string(cash[0]) + " cash\nBalloons: 2 tries, 1 miss");
    EXPECT_EQ(ProgressView::DayText(2), "Day 2: done in 3 min, " + std::to_string(cash[1]) + " cash\nBalloons: 3 tries, 2 misses");
    EXPECT_EQ(ProgressView::DayText(3), "Day 3: not done yet");
    ASSERT_EQ(ProgressView::Missed(2).size(), 1u);
    EXPECT_EQ(ProgressView::Missed(2)[0], std::make_pair(missed2, 2));
}

TEST_F(ProgressViewTest, ViewOpensOnTheLastDayPlayed) {
    PlayTwoDays();
    ASSERT_NO_FATAL_FAILURE(OpenTheView());
    ProgressView* v = view;
    EXPECT_EQ(v->ShownDay(), 2);  // the last day played
    EXPECT_EQ(v->Details->text, ProgressView::DayText(2));
    EXPECT_NEAR(v->Bars[0]->fillAmount(), float(P(1, "seconds")) / float(P(2, "seconds")), 1e-4);
    EXPECT_FLOAT_EQ(v->Bars[1]->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(v->Bars[2]->fillAmount(), 0.0f);
    EXPECT_EQ(v->Minutes[0]->text, "2 min");
    for (int d = 0; d < 10; ++d) EXPECT_EQ(v->Marks[size_t(d)]->IsActive(), d < 2) << d;
}

TEST_F(ProgressViewTest, TappedDayShowsWhatHappenedThatDay) {
    PlayTwoDays();
    ASSERT_NO_FATAL_FAILURE(OpenTheView());
    ProgressView* v = view;
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/ProgressPanel/Box/Day1"));
    Frames(1);
    EXPECT_EQ(v->Details->text, ProgressView::DayText(1));
    ASSERT_TRUE(v->MissedPictures[0]->object()->IsActive());
    EXPECT_EQ(v->MissedPictures[0]->sprite->name, "pics/" + missed1);
    EXPECT_FALSE(v->MissedPictures[1]->object()->IsActive());
}

TEST_F(ProgressViewTest, ClearEmptiesTheView) {
    PlayTwoDays();
    ASSERT_NO_FATAL_FAILURE(OpenTheView());
    ProgressView* v = view;
    ASSERT_TRUE(UiSystem::Get().TapPath("MenuCanvas/ProgressPanel/Box/Day1"));
    Frames(1);
    ASSERT_NO_FATAL_FAILURE(ClearTheView());
    EXPECT_EQ(v->Details->text, "Day 1: not done yet");
    EXPECT_FALSE(v->Marks[0]->IsActive());
    EXPECT_EQ(v->MissedMost->text, "Nothing missed so far.");
}

// Clearing is for this page only: the days opened and the cash are the game's.
TEST_F(ProgressViewTest, ClearKeepsTheGamesProgress) {
    PlayTwoDays();
    ASSERT_NO_FATAL_FAILURE(OpenTheView());
    const int completed = Key("CompletedLevels"), total = Key("TotalCash");
    ASSERT_NO_FATAL_FAILURE(ClearTheView());
    Prefs().Close();
    Prefs().Open(dataDir.string());
    EXPECT_EQ(Key("CompletedLevels"), completed);
    EXPECT_EQ(Key("TotalCash"), total);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(total, cash[0] + cash[1]);
}

TEST_F(ProgressViewTest, ClearEmptiesTheSavedFigures) {
    PlayTwoDays();
    ASSERT_NO_FATAL_FAILURE(OpenTheView());
    ASSERT_NO_FATAL_FAILURE(ClearTheView());
    Prefs().Close();
    Prefs().Open(dataDir.string());
    int rows = 0;
    Prefs().ForEachProgress([&](const std::string&, int) { ++rows; });
    EXPECT_EQ(rows, 0);
}

TEST_F(ProgressViewTest, OneMoreDayIsAskedOnceARun) {
    Global::Level = 1;
    LoadLevelSkippingTheBus();
    Frames(2);
    Manager::manager->LevelComplete(0);
    Seconds(0.5);
    SceneObject* panel = SceneObject::FindAny("LevelCompletePanel");
    auto msg = [&] { return panel->transform()->Find("DayDone")->object()->Get<Text>()->text; };
    EXPECT_EQ(msg(), "Day 1 is done! One more day?");
    Manager::manager->NextLevel();
    Frames(2);
    SkipBus();
    Frames(2);
    Manager::manager->LevelComplete(0);
    Seconds(0.5);
    panel = SceneObject::FindAny("LevelCompletePanel");
    EXPECT_EQ(Global::Level, 2);
    EXPECT_EQ(msg(), "Day 2 is done! Well done.");
}

}  // namespace gametest
