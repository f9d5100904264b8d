#pragma once
// The blackboard quiz: a picture, two to four answer buttons carrying names (three at the middle
// level; the scene's other buttons are hidden and the row centred), a 10-second countdown per
// question. A right tap moves on after a short background animation; the last one celebrates and
// sets Quizecompleted.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class AnimationController;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

// A picture's own name, which is its answer: "pics/apple" -> "apple".
std::string QuizPictureName(const std::shared_ptr<Sprite>& pic);

class MyQuiz_Handler : public Behaviour {
public:
    static Ref<MyQuiz_Handler> Instance;
    std::vector<std::shared_ptr<Sprite>> Quiz_Images;
    // Asks as many pictures as Quiz_Images holds from the picture library instead: the day's
    // theme and the teachers' packs, topped up from Quiz_Images.
    bool LibraryPictures = false;
    std::vector<Ref<SceneObject>> Btns;
    Ref<Image> Qstn_Img;
    int Qstn_Nbr = 0;
    bool Quizecompleted = false;
    Ref<SceneObject> Effect_Object;
    Ref<SceneObject> Baloons;
    std::vector<std::shared_ptr<Sprite>> Button_Designs;
    std::vector<std::shared_ptr<Sprite>> Panel_Designs;
    Ref<AnimationController> Anim;
    std::vector<std::string> All_Anims;
    int Chance = 0;
    // The spoken prompt's label ("What is this?"); may be empty.
    Ref<Text> Qstn_Txt;
    // Centre to centre of the answer buttons in a row; closer (and the buttons narrower) when
    // four would not fit the panel's width.
    float AnswerSpacing = 380;

    void OnActivate() override;
    void OnFrame() override;

    // The prompt and the three answers read out, left to right, each button pulsing while its
    // word is said: a child who cannot read hears which button says what. Also the quiz
    // screen's speaker button.
    void SayQuestion();
    // Tapping the picture says its name.
    void SayPicture();
    // The button whose word is being read out, or null (the autoplay and tests listen too).
    SceneObject* ReadingOut() const;
    // The right answer pulses after two wrong tries on the same picture.
    bool RightAnswerPulses() const { return wrongTries_ >= 2; }

    void Starter();
    void Btn_Click(SceneObject* button);
    void Ask_Question();
    void AssignAnswer();
    void Btn_Designs();
    void Change_PanelDesign();
    void Animate_Bg();
    void Stop_BgAnim();
    void Right_Answer();
    void Wrong_Answer();
    void CompleteEffect();
    void Complete();
    int RandomExcept_1(int min, int max, int exceptNr);
    int RandomExcept_2(int min, int max, int exceptNr, int Randnbr);

    int WrongIndex1() const { return Random_Nbr_1; }
    int WrongIndex2() const { return Random_Nbr_2; }
    int WrongIndex3() const { return Random_Nbr_3; }
    // How many answers the question on screen offers: Btns[0] to Btns[AnswersShown() - 1].
    int AnswersShown() const { return shown_; }
    // The level the quiz began at (0 easy, 1 middle, 2 hard).
    int QuizLevel() const { return quizLevel_; }
    // The answer label on a button (child 0), or null.
    static Text* LabelOf(SceneObject* button);

    static void Reflect(TypeBuilder<MyQuiz_Handler>& t);

private:
    int Draw(int min, int max);  // uniform in [min, max)
    void PlaySound(int index);
    void SetMusicPaused(bool paused);
    void StopCountdown();
    int RandomExcept_3(int min, int max);
    void LayOutAnswers();
    int Random_Nbr_1 = 0;
    int Random_Nbr_2 = 0;
    int Random_Nbr_3 = 0;
    int quizLevel_ = 1;
    int shown_ = 3;
    // The buttons left to right as the scene places them, with their places and widths there.
    struct Place {
        Ref<SceneObject> button;
        float x = 0, y = 0, width = 0;
    };
    std::vector<Place> places_;
    // Set by a right tap until the next question is up: a second right tap in the 2 s pause
    // would otherwise advance twice and run past the last picture.
    bool rightPending_ = false;
    int wrongTries_ = 0;  // on the picture shown
    // The answer lines of the read-out, one per button in Btns order.
    const void* readOut_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool readingOut_ = false;
    int wrongFor_ = -1;  // the question a pending wrong-answer follow-up belongs to
    std::mt19937 rng_{std::random_device{}()};
};

}  // namespace game
