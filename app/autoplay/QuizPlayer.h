#pragma once
// The autoplay's hands for the two quizzes: called every frame, it reads the shown pictures'
// names and answers through taps and typing, as a child would.
#include <map>
#include <string>

namespace schoolday {

struct QuizPlayState {
    double nextMcqTap = 0;            // game time before which the blackboard quiz is left alone
    const void* lastPicture = nullptr;  // the picture last answered
    std::map<int, double> slotBusyUntil;  // name quiz: slot -> game time of its pending answer test
    int taps = 0;                     // answers given, for the log and the tests
    // What the level put on screen, printed once per question (both ways of playing).
    const void* reportedBoard = nullptr;
    int reportedBalloons = -1;
    std::map<int, const void*> reportedSlots;
};

// Prints how many answers each blackboard question and balloon prompt offers, and each name the
// name quiz asks with its length: the runs at each level are checked by these lines.
void ReportQuizLevels(QuizPlayState& state);

// Returns true when it acted this frame.
bool PlayQuizzes(QuizPlayState& state);

}  // namespace schoolday
