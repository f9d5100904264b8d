#pragma once
// Registration of the two quizzes (blackboard and name-the-picture): their types, class-wide
// resets and task bindings. Idempotent.
namespace game {

void RegisterQuizTypes();

}  // namespace game
