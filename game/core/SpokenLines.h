#pragma once
// Every line the game's code says. The scenes' own texts (dialogue lines, labels, prompts) are
// read from the scene files; these are the ones only the code knows. tools/voice reads the string
// literals of the two lists below to make their speech, so keep one literal per entry.
#include <cstddef>

namespace game {

inline constexpr const char* kCodeLines[] = {
    "Play With Balls. After Playing Go Out of The Sports Hall.",
    "Its Your Turn. Freeze All Your Friend.",
    "Guess Again !",
    "Watch Video Ad To Get A Guess...",
    "Watch Video Ad To Skip A Day..",
};

// The day's objective, entry N - 1 for day N.
inline constexpr const char* kObjectiveLines[] = {
    "Take the bus to school and find your classroom.",
    "Go to class, then eat your lunch in the canteen.\nHint: Follow the arrow.",
    "Answer the quiz at the blackboard, then play in the sports hall.",
    "Solve the picture puzzle and hand in your assignment.",
    "Pop the right balloons in the balloon quiz.",
    "Play freeze tag with your friends in the playground.\nHint: Press Grab to freeze a friend.",
    "Find the lost book and take it to your teacher.",
    "Name the pictures, then have lunch with your friends.",
    "A busy day: quiz, puzzle and freeze tag.",
    "The last day of the week: do every task and have fun!",
};

inline constexpr const char* kHelpLines[] = {
    "Put each piece in its place.",
    "Say it again",
};

// Lines said about one picture; %s is the picture's name ("cat"). Made for every picture.
inline constexpr const char* kPictureLines[] = {
    "%s",
    "That's the %s.",
    "Find the %s!",
    "Yes! The %s!",
    "Tap the %s Balloon",
    "Tap the %s Baloon",
};

inline constexpr std::size_t kCodeLineCount = sizeof(kCodeLines) / sizeof(kCodeLines[0]);
inline constexpr std::size_t kObjectiveLineCount = sizeof(kObjectiveLines) / sizeof(kObjectiveLines[0]);
inline constexpr std::size_t kHelpLineCount = sizeof(kHelpLines) / sizeof(kHelpLines[0]);
inline constexpr std::size_t kPictureLineCount = sizeof(kPictureLines) / sizeof(kPictureLines[0]);

}  // namespace game
