#pragma once
// What the quizzes have learnt about the child, kept between days so play follows them: the last
// answers (which choose how hard the quizzes are), the pictures missed (which come back first on
// a later day), and a grown-up's fixed level that overrides both.
//
// Kept in prefs.db with the saved settings (each write commits, as every setting does; a picture's
// name is a bound value of the store's prepared statements, never part of its SQL). Clearing the
// grown-ups' progress page leaves the record alone, as it leaves the settings:
//   "Difficulty"          the grown-up's choice: 0 auto, 1 easy, 2 middle, 3 hard
//   "learn.recent"        the last kRecent answers as bits, newest lowest (1 = right)
//   "learn.count"         how many of those bits hold an answer (0 to kRecent)
//   "learn.plays"         school days begun so far (a replayed day counts again)
//   "learn.again.<pic>"   the day (in learn.plays) a picture was last missed; 0 once it has been
//                         answered right on a later day
#include <algorithm>
#include <string>
#include <vector>

#include "game/minigames/ListExtensions.h"

namespace game {

// The level the quizzes and the puzzle play at: 0 easy, 1 middle, 2 hard. A grown-up's fixed
// choice wins; otherwise the last answers choose (Learner::LevelFromAnswers).
int DifficultyLevel();

class Learner {
public:
    enum class Setting { Auto = 0, Easy = 1, Middle = 2, Hard = 3 };
    static constexpr const char* kSettingKey = "Difficulty";
    static constexpr int kRecent = 10;
    static constexpr int kEasy = 0, kMiddle = 1, kHard = 2;

    static Setting SavedSetting();
    static void SetSetting(Setting s);
    static const char* SettingName(Setting s);

    // The level rule, from the last answers (bit i = the i-th newest, 1 = right):
    // fewer than 5 answers keep the middle; 9 or more right in 10 (90 %) make it hard; 6 or fewer
    // right in 10 (60 %) make it easy; anything between is the middle. With fewer than 10 answers
    // the same shares apply to what there is.
    static int LevelFromAnswers(unsigned recent, int count);
    // From the saved record, ignoring the grown-up's choice.
    static int AutoLevel();

    // The level of the question a quiz is about to set up, from the level the quiz began at:
    // after two misses in a row it is one step easier, for that next question only.
    static int NextQuestionLevel(int quizLevel);
    static bool EasingPending() { return easeNext_; }

    // Every answer of the three quizzes (each tap or typed answer), with the picture asked for.
    static void Answer(const std::string& picture, bool right);
    // A school day's play has begun.
    static void DayBegan();
    static int Plays();

    // Missed on an earlier day and not answered right on a day after that miss.
    static bool ComesBack(const std::string& picture);

    // Answers to choose from at a level: 2, 3 or 4.
    static int AnswersAt(int level) { return 2 + std::clamp(level, 0, 2); }
    // Whether a name suits the name quiz at a level: 3-4 letters, 5-6 letters, any.
    static bool NameFits(int level, const std::string& name);
    static int Letters(const std::string& name);

    // The quizzes' one way of ordering their candidate pictures: a fresh shuffle, then the
    // pictures that come back (missed on an earlier day) moved to the front, in shuffled order.
    template <class T, class NameOf>
    static void ComingBackFirst(std::vector<T>& list, NameOf nameOf) {
        ListExtensions::Shuffle(list);
        std::stable_partition(list.begin(), list.end(), [&](const T& x) { return ComesBack(nameOf(x)); });
    }

    static void ResetStatics();

private:
    static int missesInARow_;
    static bool easeNext_;
};

}  // namespace game
