#pragma once
// The task codes a trigger point gives in `taskIndex`. A code names one task at a seat and
// another on foot: the sequencer looks it up in the dispatcher of the point's kind.

namespace game {

enum class SeatedTask : int {
    Quiz = 1,         // multiple-choice quiz at the blackboard
    Puzzle = 3,       // picture puzzle
    BalloonQuiz = 4,  // balloon quiz
    Lunch = 5,
    NameQuiz = 6,  // name the picture; opened only by a seated point with this code
};

enum class OnFootTask : int {
    FreezeTag = 2,
    Assignment = 5,  // hand in the assignment
    PickUp = 6,      // pick up an object
    SportsHall = 7,  // play in the sports hall
};

}  // namespace game
