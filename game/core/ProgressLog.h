#pragma once
// What each school day held, for the grown-ups' progress view: whether it is done, how long it
// took, the tries and misses of each quiz and of the puzzle, the pictures missed and the cash
// earned. Kept in the progress table of the saved-settings store (one commit per change).
//
// Keys: "d<day>.done", "d<day>.seconds" (game seconds of the last completion, pauses left out),
// "d<day>.cash", "d<day>.<task>.tries" and ".misses" (the puzzle: ".tries" drags and ".placed"
// pieces), "d<day>.miss.<picture>".
#include <string>

namespace game {

class ProgressLog {
public:
    enum class Task { Quiz, Names, Balloons, Puzzle };
    static constexpr int kDays = 10;

    static const char* TaskKey(Task t);
    static std::string Key(int day, const std::string& what) { return "d" + std::to_string(day) + "." + what; }

    // Play of the day has begun (after the bus): the clock of the day starts.
    static void DayBegan(int day);
    // The day is complete; cash is what it earned.
    static void DayCompleted(int day, int cash);
    // One answer in a quiz of the day being played; picture names what was missed.
    static void Answer(Task task, bool right, const std::string& picture = {});
    // The puzzle: a piece picked up, a piece put in its place.
    static void PieceDragged();
    static void PiecePlaced();

    static void ResetStatics();

private:
    static double dayStart_;
    static int dayStarted_;
};

}  // namespace game
