// The level music goes quiet under the blackboard quiz and the puzzle, smoothly, and comes back
// to its own level after; the pause panel still pauses it.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Scenes.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/core/SoundManager.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/Puzzle.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

class QuietMusicTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Scenes::Get().SetBuildList({"SchoolSceneDay", "MainMenu", "LevelSelection"});
    }
    SoundPlayer* Music() { return Manager::manager->GamePlayMusic.Get(); }
};

TEST_F(QuietMusicTest, MusicFadesQuietUnderTheQuizAndPuzzleThenBack) {
    for (const char* screen : {"QuizScreen", "PuzzleScreen"}) {
        SCOPED_TRACE(screen);
        Time::SetTimeScale(1);
        Global::Level = 4;
        LoadLevelSkippingTheBus();
        Frames(30);
        SoundPlayer* music = Music();
        ASSERT_TRUE(music && music->isPlaying());
        const float own = music->volume;
        ASSERT_GT(own, 0);
        SceneObject* go = SceneObject::FindAny(screen);
        ASSERT_TRUE(go);
        go->SetActive(true);
        Seconds(0.2);
        EXPECT_LT(music->volume, own * 0.95f) << "fading down";
        EXPECT_GT(music->volume, own * 0.3f) << "not at once";
        Seconds(1);
        EXPECT_NEAR(music->volume, own * 0.25f, 1e-4f) << "about -12 dB";
        // What each task does as it starts: the quiz's first question, the puzzle's pieces.
        if (auto* quiz = SceneObject::FindAny("QuizPanel") ? SceneObject::FindAny("QuizPanel")->Get<MyQuiz_Handler>() : nullptr;
            quiz && std::string(screen) == "QuizScreen")
            quiz->Starter();
        if (std::string(screen) == "PuzzleScreen") go->Get<Puzzle_Starter>()->Starter();
        Frames(2);
        EXPECT_TRUE(music->isPlaying()) << "quiet, not paused";
        EXPECT_FALSE(music->isPaused());
        // The pause panel still pauses it; going on keeps it quiet.
        Manager::manager->Pause();
        EXPECT_TRUE(music->isPaused());
        Manager::manager->Resume();
        Frames(2);
        EXPECT_TRUE(music->isPlaying());
        EXPECT_NEAR(music->volume, own * 0.25f, 1e-4f);
        const double at = music->time();
        go->SetActive(false);
        Seconds(0.2);
        EXPECT_GT(music->volume, own * 0.25f) << "coming back up";
        EXPECT_LT(music->volume, own * 0.95f);
        Seconds(1);
        EXPECT_FLOAT_EQ(music->volume, own) << "exactly its own level again";
        EXPECT_GT(music->time(), at) << "it played on through";
    }
}

}  // namespace gametest
