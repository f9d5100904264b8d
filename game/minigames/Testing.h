#pragma once
// The balloon quiz: a prompt names a balloon, the child taps it; five right taps finish it.
// Two to four balloons rise for each prompt (three at the middle level), one of them the one
// asked for; the scene's other balloons stay hidden and the row is centred.
// A wrong tap leads to the end zone's offer, and after the one granted retry to failure.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {
using namespace engine;

class Testing : public Behaviour {
public:
    static constexpr int kKeysAsked = 5;

    static Ref<Testing> Instance;
    std::vector<Ref<Transform>> Baloons;
    std::vector<std::shared_ptr<Sprite>> Balonns_Images;
    // The balloons carry pictures of the picture library instead (the day's theme and the
    // teachers' packs, topped up from Balonns_Images), one each, and the prompts ask those.
    bool LibraryPictures = false;
    std::vector<Ref<Transform>> Positions;
    Ref<AnimationController> Bg;
    std::vector<std::string> All_Anims;
    Ref<Text> Qstn;
    std::vector<std::string> Questions;
    std::vector<std::shared_ptr<Sprite>> Designs;
    bool Quiz_Completed = false;
    int Baloon_Chance = 0;
    // Beside the prompt: the picture of the balloon asked for, so the prompt needs no reading.
    Ref<Image> QstnPic;

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    // The prompt said again (the screen's speaker button).
    void SayPrompt();
    // The balloon asked for pulses after two wrong taps on the same prompt.
    bool RightBalloonPulses() const { return wrongTries_ >= 2; }

    void StartQuiz();
    void Begin();
    void Swap();
    void ChangeBgrnd();
    void Reassign();
    void WrongClick();
    void Baloon_BtnClick(Button* value);
    void Assign_Question();
    void StopBaloons();
    void BaloonReward();

    int QuestionNumber() const { return QstnNbr; }
    // Balloons rising for the prompt on screen.
    int BalloonsShown() const { return shown_; }
    // The key a picture gives its balloon: the last part of the picture's name.
    static std::string KeyOf(const Sprite& picture);

    static void Reflect(TypeBuilder<Testing>& t);

private:
    void ShowPrompt();
    // Puts the asked picture and others on as many balloons as the level gives, hides the rest
    // and centres the row.
    void SetUpBalloons();
    int QstnNbr = 0;
    int quizLevel_ = 1;
    int shown_ = 0;
    struct Home {
        float x = 0, y = 0;
    };
    std::vector<Home> homes_;  // each balloon's start in the scene, same index as Baloons
    float spacing_ = 200;
    int wrongTries_ = 0;
};

// The sequencer's step routine for the balloon task: 2 s after sitting down the quiz appears,
// and since nothing else starts the balloons, it starts them.
Routine Start_BaloonQuiz(Ref<SceneObject> BaloonQuiz);

}  // namespace game
