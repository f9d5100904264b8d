#pragma once
// The autoplay's hands for the two quizzes: called every frame, it reads the shown pictures'
// names and answers through taps and typing, as a child would.
#include <map>

namespace schoolday {

struct QuizPlayState {
    double nextMcqTap = 0;            // game time before which the blackboard quiz is left alone
    const void* lastPicture = nullptr;  // the picture last answered
    std::map<int, double> slotBusyUntil;  // name quiz: slot -> game time of its pending answer test
    int taps = 0;                     // answers given, for the log and the tests
};

// Returns true when it acted this frame.
bool PlayQuizzes(QuizPlayState& state);

}  // namespace schoolday
