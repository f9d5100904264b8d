#pragma once
// The name-the-picture quiz: several slots, each with a picture, an input field, a hint label,
// a tick, a cross and a row of check boxes counting wrong tries. A slot answered right is
// refilled until TotalNumQuestion pictures are out and all are answered right.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Image;
class InputField;
class Sprite;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class NamePictureQuiz;

struct PictureNameQuestion {
    std::shared_ptr<Sprite> Pic;
    std::string Name;
    std::string Name1;
    bool Asked = false;
    bool Status = false;
    static void ReflectRecord(RecordBuilder<PictureNameQuestion>& b);
};

// One slot. Its routines run on the shared routine host, since a record cannot run any.
struct QuizUIElements {
    Ref<InputField> input;
    Ref<Text> Hint;
    float hintDuration = 1;
    Ref<Image> Img;
    Ref<Image> Tick;
    Ref<SceneObject> Cross;
    bool Assigned = false;
    PictureNameQuestion* curQuestion = nullptr;  // into the quiz's AllQuestions, which never resizes in play

    void CheckAnswerCall();
    Routine ShowHint();
    void AssignValuesToCurQuestion();
    void SetImageToNative();
    static void ReflectRecord(RecordBuilder<QuizUIElements>& b);

private:
    friend class NamePictureQuiz;
    static Routine CheckAnswer(Ref<NamePictureQuiz> quiz, int slot);
    static Routine TypeHint(Ref<NamePictureQuiz> quiz, int slot);
    static void NoteMiss(NamePictureQuiz* q, QuizUIElements& e);
    int value = 0;
    int tries_ = 0;  // checks on this picture that were not right, an empty field included
    Ref<NamePictureQuiz> quiz_;
    int slot_ = 0;
    RoutineRef hint_;  // the running hint, stopped when the slot's question goes
};

struct WrongAns_checkBoxes {
    Ref<SceneObject> Inputfld_CheckBox;
    int currvalue = 0;
    static void ReflectRecord(RecordBuilder<WrongAns_checkBoxes>& b);
};

class NamePictureQuiz : public Behaviour {
public:
    static Ref<NamePictureQuiz> Instance;
    int TotalNumQuestion = 0;
    bool setNative = false;
    std::vector<PictureNameQuestion> AllQuestions;
    // AllQuestions is filled from the picture library as the quiz starts: the day's theme and the
    // teachers' packs (second names taken as answers too), topped up from the scene's own list.
    bool LibraryPictures = false;
    std::vector<QuizUIElements> Elements;
    int NumQuestionAsked = 0;
    int NumOfHints = 0;
    Ref<Text> hintCountTxt;
    std::vector<RoutineRef> coroutines;
    bool Quizecompleted = false;
    Ref<SceneObject> hintBtn;
    Ref<SceneObject> videoBtn;
    std::vector<WrongAns_checkBoxes> checkBoxes;
    int curr_inputfld = 0;
    Ref<SceneObject> CheckBoxPanel;
    Ref<SceneObject> FlipPanel;
    // The quiz's spoken title ("Type the name of each picture!"); may be empty.
    Ref<Text> Title;

    void OnCreate() override;
    void OnFrame() override;
    // Tapping a slot's picture says its name.
    void SayPictureName(int slot);
    // The screen's speaker button: the title again.
    void SayPrompt();
    // After two checks that were not right the slot's name stands written in its field, and the
    // field pulses: tapping the check then gets it right.
    bool AnswerShown(int slot) const;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;

    void OnEdit(int index);
    void ShowHint();
    void WatchVideoToGetHints() {}  // no rewarded video exists; AddVideoReward is the reward
    void AddVideoReward();
    void FlipQstn(int value);
    void Clearall();
    void ClearCbs(int value);
    Routine AssignValuesToElement(int curElement);
    Routine StoperCoroutines();
    Routine Flip_Qstn(int curElement);

    // A flip needs a picture beyond those the refills still have to hand out.
    bool CanFlip() const;
    int RightAnswers() const;
    // The level the quiz began at (0 easy: names of 3-4 letters, 1 middle: 5-6, 2 hard: any).
    int QuizLevel() const { return quizLevel_; }
    static constexpr const char* kPrompt = "Enter Name...";
    static void Reflect(TypeBuilder<NamePictureQuiz>& t);

private:
    friend struct QuizUIElements;
    // -1 when every question has been asked. Names that fit the level first, and among them
    // the pictures missed on an earlier day; any unasked name when none fits.
    int DrawUnasked();
    int quizLevel_ = 1;
    void PutIn(int slot, int question);
    void ShowHintButtons();
    void UpdateFlipPanel();
    RoutineRef Host(std::function<Routine()> make);
    void StopHosted(RoutineRef r);
    std::mt19937 rng_{std::random_device{}()};
};

}  // namespace game
