#pragma once
// Registration of the two quizzes (blackboard and name-the-picture): their types, class-wide
// resets and task bindings. Idempotent.
namespace game {

void RegisterQuizTypes();

// Seated task code of the name-the-picture quiz (the blackboard quiz is 1).
constexpr int kNamePictureTask = 6;

}  // namespace game
