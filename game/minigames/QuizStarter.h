#pragma once
// Opens the blackboard quiz for the day's sequencer: aims the classroom camera at the board,
// shows the quiz screen, waits for the quiz, closes the screen and gives the camera back.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class ClassCameraController;
class MyQuiz_Handler;

class QuizStarter : public Behaviour {
public:
    Ref<Transform> blackBoardTarget;
    Ref<Transform> blackBoardCamPosition;
    Ref<ClassCameraController> CCamCont;
    Ref<SceneObject> QuizScreen;
    Ref<MyQuiz_Handler> Quiz;

    void StartQuiz();
    void TurnOnQuizScreen();
    Routine WaitUntilQuizComplete();
    static void Reflect(TypeBuilder<QuizStarter>& t);
};

}  // namespace game
