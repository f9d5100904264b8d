/*
 * Turns the events of a school day into counters in the progress store. DayBegan notes the day and
 * its game time, and DayCompleted uses that pair to work out the seconds; the answer and puzzle
 * calls take their day from Global::Level instead. Days outside 1 to kDays write nothing to the
 * store, though the learner still hears of their start and their answers.
 */
#include "game/core/ProgressLog.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/services/PrefsStore.h"
#include "game/core/Global.h"
#include "game/learning/Learner.h"

namespace game {
using namespace engine;

double ProgressLog::dayStart_ = 0;
int ProgressLog::dayStarted_ = 0;

void ProgressLog::ResetStatics() {
    dayStart_ = 0;
    dayStarted_ = 0;
}

const char* ProgressLog::TaskKey(Task t) {
    switch (t) {
        case Task::Quiz: return "quiz";
        case Task::Names: return "names";
        case Task::Balloons: return "balloons";
        case Task::Puzzle: return "puzzle";
    }
    return "quiz";
}

namespace {
bool Recorded(int day) { return day >= 1 && day <= ProgressLog::kDays; }
}  // namespace

void ProgressLog::DayBegan(int day) {
    Learner::DayBegan();
    dayStarted_ = day;
    dayStart_ = Time::GameTime();
}

void ProgressLog::DayCompleted(int day, int cash) {
    if (!Recorded(day)) return;
    Prefs().SetProgress(Key(day, "done"), 1);
    // Without a DayBegan for this same day the start time belongs to another day or to none, so no
    // seconds are written. A start at 12.4 and an end at 75.0 store lround(62.6) = 63.
    if (dayStarted_ == day) Prefs().SetProgress(Key(day, "seconds"), int(std::lround(Time::GameTime() - dayStart_)));
    if (cash != 0) Prefs().AddProgress(Key(day, "cash"), cash);
}

void ProgressLog::Answer(Task task, bool right, const std::string& picture) {
    // The learner keeps every answer, on any day: it chooses how hard the next quizzes are.
    Learner::Answer(picture, right);
    const int day = Global::Level;
    if (!Recorded(day)) return;
    const std::string t = TaskKey(task);
    Prefs().AddProgress(Key(day, t + ".tries"), 1);
    if (right) return;
    Prefs().AddProgress(Key(day, t + ".misses"), 1);
    // A miss without a picture name is counted above but gets no key of its own.
    if (!picture.empty()) Prefs().AddProgress(Key(day, "miss." + picture), 1);
}

void ProgressLog::PieceDragged() {
    if (Recorded(Global::Level)) Prefs().AddProgress(Key(Global::Level, "puzzle.tries"), 1);
}

void ProgressLog::PiecePlaced() {
    if (Recorded(Global::Level)) Prefs().AddProgress(Key(Global::Level, "puzzle.placed"), 1);
}

}  // namespace game
