/*
 * The tests write a quiz scene as JSON text, load it through the fixture and then drive
 * NamePictureQuiz by direct calls, with game time advanced by hand. NameScene joins two slots from
 * Slot with the references from ElementOf, and the numbered ids are what ties the two together.
 * Answer then types into a slot, asks for the check and waits for the verdict, after which a test
 * reads the slot's fields, the row of marks or the log. A refill comes later than the verdict, so
 * tests that depend on it wait a further 0.4 s. The last two groups cover help after two tries and
 * Spanish names.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "app/autoplay/QuizPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "game/minigames/FlipQstnHandler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/QuizTypes.h"
#include "QuizScenes.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

// Builds the objects of slot i: field, hint text, picture, tick, cross, check button and a row of
// three boxes. Slot 0 sits at y = 200 and slot 1 at 200 - 250 = -50, with the hint text 50 higher.
// The ids carry the slot's number, and ElementOf must spell them the same way. The button hands
// that number to OnEdit as its argument. Tick, Cross and the Marks start inactive, so finding one
// active means that the quiz switched it on.
std::string Slot(int i) {
    std::string n = std::to_string(i);
    std::string y = std::to_string(200 - 250 * i);
    return R"({"id": "field)" + n + R"(", "name": "Field)" + n + R"(", "rect": {"anchor": "center", "pos": [0, )" + y + R"(], "size": [300, 60]},
        "components": [{"type": "Image"}, {"type": "InputField", "textComponent": "@typed)" + n + R"("}],
        "children": [{"id": "typed)" + n + R"(", "name": "Typed", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]}]},
      {"id": "hint)" + n + R"(", "name": "Hint)" + n + R"(", "rect": {"anchor": "center", "pos": [0, )" + std::to_string(250 - 250 * i) +
           R"(], "size": [300, 40]}, "components": [{"type": "Text", "text": "Enter Name..."}, {"type": "VanishingEffect", "myType": 1}]},
      {"id": "img)" + n + R"(", "name": "Img)" + n + R"(", "rect": {"anchor": "center", "pos": [-300, )" + y + R"(], "size": [120, 120]}, "components": [{"type": "Image"}]},
      {"id": "tick)" + n + R"(", "name": "Tick)" + n + R"(", "active": false, "rect": {"anchor": "center", "size": [40, 40]}, "components": [{"type": "Image"}]},
      {"id": "cross)" + n + R"(", "name": "Cross)" + n + R"(", "active": false, "rect": {"anchor": "center", "size": [40, 40]}, "components": [{"type": "Image"}, {"type": "AnimationController"}]},
      {"name": "Check)" + n + R"(", "rect": {"anchor": "center", "pos": [250, )" + y + R"(], "size": [100, 60]}, "components": [{"type": "Image"},
         {"type": "Button", "onClick": [{"target": "@quiz", "component": "NamePictureQuiz", "method": "OnEdit", "arg": )" + n + R"(}]}]},
      {"id": "row)" + n + R"(", "name": "Row)" + n + R"(", "rect": {}, "children": [
         {"name": "Box0", "rect": {}, "children": [{"name": "Mark", "active": false, "rect": {}}]},
         {"name": "Box1", "rect": {}, "children": [{"name": "Mark", "active": false, "rect": {}}]},
         {"name": "Box2", "rect": {}, "children": [{"name": "Mark", "active": false, "rect": {}}]}]})";
}

// The quiz's own record of slot i, pointing by id at what Slot(i) creates. The hintDuration of 2
// is built into the waits of the hint tests, so a change here means changing those too.
std::string ElementOf(int i) {
    std::string n = std::to_string(i);
    return R"({"input": "@field)" + n + R"(", "Hint": "@hint)" + n + R"(", "hintDuration": 2, "Img": "@img)" + n + R"(", "Tick": "@tick)" + n +
           R"(", "Cross": "@cross)" + n + R"("})";
}

// Five pictures, more than most tests ask for, because the flip tests need spares beyond the
// questions still due. Apple alone has a second name, which the matching test types as "Red
// Apple".
const char* kPool = R"([{"Pic": "pics/apple", "Name": "Apple", "Name1": "red apple"}, {"Pic": "pics/cat", "Name": "Cat"},
  {"Pic": "pics/dog", "Name": "Dog"}, {"Pic": "pics/bus", "Name": "Bus"}, {"Pic": "pics/pear", "Name": "Pear"}])";

// The total is the number of questions to be asked, not the size of the pool: NameScene(3, 1) asks
// three of the five pictures and starts with one hint. There are two slots whatever the total, so
// a total of 0 or 1 leaves slots empty. The pool goes into the text as it is and must be a
// complete JSON array.
std::string NameScene(int total, int hints, const std::string& pool = kPool) {
    return R"({"objects": [
      {"name": "Host", "components": [{"type": "CentralizedRoutineHost"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
        {"id": "cbs", "name": "CheckBoxes", "active": false, "rect": {}, "children": [)" + Slot(0) + "," + Slot(1) + R"(]},
        {"id": "flips", "name": "Flips", "active": false, "rect": {}, "children": [
           {"id": "flip1", "name": "Flip1", "rect": {}, "components": [{"type": "FlipQstnHandler"}]}]},
        {"id": "hintBtn", "name": "HintBtn", "rect": {}},
        {"id": "videoBtn", "name": "VideoBtn", "rect": {}},
        {"id": "hints", "name": "HintCount", "rect": {"anchor": "topLeft", "size": [80, 40]}, "components": [{"type": "Text"}]},
        {"id": "quiz", "name": "NameQuiz", "rect": {}, "components": [{"type": "NamePictureQuiz", "TotalNumQuestion": )" +
           std::to_string(total) + R"(, "NumOfHints": )" + std::to_string(hints) + R"(, "AllQuestions": )" + pool + R"(,
           "Elements": [)" + ElementOf(0) + "," + ElementOf(1) + R"(], "checkBoxes": [{"Inputfld_CheckBox": "@row0"}, {"Inputfld_CheckBox": "@row1"}],
           "hintBtn": "@hintBtn", "videoBtn": "@videoBtn", "hintCountTxt": "@hints", "CheckBoxPanel": "@cbs", "FlipPanel": "@flips"}]}]}
    ]})";
}

class NameQuizTest : public QuizFixture<NamePictureQuiz> {
protected:
    void Load(const std::string& text) { LoadQuiz("Names", text, 3); }
    // Returns a reference, so reading E(i) again after a refill or a flip shows the slot's present
    // question.
    QuizUIElements& E(int i) { return quiz->Elements[size_t(i)]; }
    // Calls OnEdit directly with the slot's number, as the check button's onClick would. The text
    // has to be set first, since OnEdit judges what stands in the field. The wait of 1.05 s is
    // part of the helper: on return the verdict is in.
    void Answer(int slot, const std::string& text) {
        E(slot).input->SetText(text);
        quiz->OnEdit(slot);
        Seconds(1.05);
    }
    // Reads the first child of each box in the row, in child order, so entry k tells whether the
    // Mark of box k is showing. A box without a child would break the lookup.
    std::vector<bool> Marks(int slot) {
        std::vector<bool> out;
        for (Transform* box : quiz->checkBoxes[size_t(slot)].Inputfld_CheckBox->transform()->children())
            out.push_back(box->children()[0]->object()->IsActive());
        return out;
    }
    // Three questions and one hint; slot 1 being edited when the hint is asked for.
    void UseTheOnlyHint() {
        Load(NameScene(3, 1));
        // Kept before the hint is asked for, because callers work out from the name's length how
        // long the hint takes to type.
        hintedName = E(0).curQuestion->Name;
        // Text without a check: slot 1 counts as being edited, yet nothing there is judged.
        E(1).input->SetText("x");
        quiz->ShowHint();
    }
    std::string hintedName;
};

TEST_F(NameQuizTest, StartHandsOutAPicturePerSlot) {
    Load(NameScene(3, 1));
    EXPECT_TRUE(E(0).Assigned && E(1).Assigned);
    // Compares the question pointers, so the two slots must hold different entries of the pool.
    EXPECT_NE(E(0).curQuestion, E(1).curQuestion);
    EXPECT_EQ(E(0).Img->sprite, E(0).curQuestion->Pic);
    // Two of the three questions are out; the third waits for a slot to be answered right.
    EXPECT_EQ(quiz->NumQuestionAsked, 2);
}

TEST_F(NameQuizTest, StartShowsThePanels) {
    Load(NameScene(3, 1));
    // The scene text has both panels inactive, so it is the quiz that opens them. The video button
    // is the other way round: it is written active and must have been hidden, because a hint is
    // still left.
    EXPECT_TRUE(Active("CheckBoxes"));
    EXPECT_TRUE(Active("Flips"));
    EXPECT_TRUE(Active("HintBtn"));
    EXPECT_FALSE(Active("VideoBtn"));
    EXPECT_EQ(quiz->hintCountTxt->text, "1");
}

TEST_F(NameQuizTest, AnswersMatchWholeTextIgnoringCaseOnly) {
    struct Case { const char* typed; bool right; };
    // Letter case is ignored, and either of the picture's names will do. Spaces are not trimmed,
    // and neither a part of the name nor a longer word passes.
    for (const Case& c : {Case{"APPLE", true}, Case{"apple", true}, Case{"Red Apple", true}, Case{"apple ", false}, Case{" apple", false},
                          Case{"appl", false}, Case{"apples", false}}) {
        // A fresh scene for each case, since a right answer empties or refills the slot and a
        // wrong one leaves marks and a counted try.
        Load(NameScene(3, 1));
        E(0).curQuestion->Asked = true;
        // Put the apple question into slot 0 by hand so that every case judges the same picture.
        for (auto& q : quiz->AllQuestions)
            if (q.Name == "Apple") E(0).curQuestion = &q;
        Answer(0, c.typed);
        // A slot without a question reads as right here. If a wrong answer cleared the slot, the
        // two sides would differ and the case would fail.
        EXPECT_EQ(E(0).curQuestion ? E(0).curQuestion->Status : true, c.right) << c.typed;
        EXPECT_EQ(E(0).Tick->object()->IsActive(), c.right) << c.typed;
        EXPECT_EQ(E(0).input->text().empty(), c.right) << "a wrong answer stays in the field: " << c.typed;
    }
}

TEST_F(NameQuizTest, WrongAnswersFillTheRowInOrderARightOneEmptiesIt) {
    Load(NameScene(3, 1));
    // Read before the misses and kept for the right answer at the end.
    std::string right = E(0).curQuestion->Name;
    // No picture in the pool is called zebra, so this is wrong whichever one slot 0 was dealt.
    Answer(0, "zebra");
    EXPECT_EQ(Marks(0), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(E(0).Cross->IsActive());
    // After the second miss the quiz itself writes the name into the field. Answer replaces that
    // text before the next check, so the third and fourth tries are still judged as zebra.
    Answer(0, "zebra");
    Answer(0, "zebra");
    EXPECT_EQ(Marks(0), (std::vector<bool>{true, true, true}));
    // Started only after three misses, so the line looked for below comes from the fourth one,
    // when no box is left to mark.
    LogCapture log;
    Answer(0, "zebra");
    EXPECT_EQ(quiz->checkBoxes[0].currvalue, 3) << "a full row marks nothing more";
    EXPECT_THAT(log.Lines(), ::testing::Contains("Wrong Answer..."));
    EXPECT_EQ(Marks(1), (std::vector<bool>{false, false, false}));
    Answer(0, right);
    // The row is emptied and the hint text put back with the slot's refill, a little after the
    // tick, hence the extra wait.
    Seconds(0.4);
    EXPECT_EQ(Marks(0), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(quiz->checkBoxes[0].currvalue, 0);
    EXPECT_EQ(E(0).Hint->text, "Enter Name...");
}

TEST_F(NameQuizTest, CheckOfAnEmptyFieldJudgesNothing) {
    Load(NameScene(2, 1));
    LogCapture log;
    Answer(0, "");
    EXPECT_EQ(quiz->checkBoxes[0].currvalue, 0);
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "Wrong Answer..."), 0);
}

// After the last refill a slot answered right stays empty; a check there judges nothing.
TEST_F(NameQuizTest, CheckInAnEmptiedSlotJudgesNothing) {
    // Two questions for two slots: both are dealt at the start and none is left for a refill, so
    // slot 1 stays empty once it is answered.
    Load(NameScene(2, 1));
    LogCapture log;
    Answer(1, E(1).curQuestion->Name);
    Seconds(0.4);
    ASSERT_FALSE(E(1).Assigned);
    // The slot has no question to take a name from, so a fixed word is typed. It must leave
    // neither a mark nor a log line.
    E(1).input->SetText("cat");
    quiz->OnEdit(1);
    Seconds(1.1);
    EXPECT_EQ(quiz->checkBoxes[1].currvalue, 0);
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "Wrong Answer..."), 0);
}

TEST_F(NameQuizTest, HintTypesTheNameInTheLowestSlot) {
    UseTheOnlyHint();
    const std::string name = hintedName;
    // The hint is typed at 0.1 s a letter, so "Apple" takes 0.5 s. The extra 0.05 s carries the
    // clock just past the last letter while the full name is still held.
    Seconds(0.05 + 0.1 * double(name.size()));
    EXPECT_EQ(E(0).Hint->text, name);
    EXPECT_EQ(E(1).Hint->text, "Enter Name...") << "the hint goes to slot 0 though slot 1 was being edited";
    Seconds(2.1);  // hintDuration 2: 1 s hold, then the 1 s blink
    EXPECT_EQ(E(0).Hint->text, "Enter Name...");
}

TEST_F(NameQuizTest, UsingTheLastHintOffersTheVideo) {
    UseTheOnlyHint();
    EXPECT_EQ(quiz->NumOfHints, 0);
    EXPECT_EQ(quiz->hintCountTxt->text, "0");
    EXPECT_FALSE(Active("HintBtn"));
    EXPECT_TRUE(Active("VideoBtn"));
}

TEST_F(NameQuizTest, HintWithNoneLeftSpendsNothing) {
    UseTheOnlyHint();
    // Lets the first hint finish typing, hold and blink before the next is asked for: with "Cat"
    // that is 0.05 + 0.3 + 2.1 = 2.45 s. Otherwise a hint still running could be the reason that
    // nothing happens.
    Seconds(0.05 + 0.1 * double(hintedName.size()) + 2.1);
    quiz->ShowHint();
    EXPECT_EQ(quiz->NumOfHints, 0) << "no hint left, none spent";
}

TEST_F(NameQuizTest, VideoRewardGivesTwoHints) {
    UseTheOnlyHint();
    Seconds(0.05 + 0.1 * double(hintedName.size()) + 2.1);
    // From 0 the reward brings the count to 2, and the two buttons change back.
    quiz->AddVideoReward();
    EXPECT_EQ(quiz->NumOfHints, 2);
    EXPECT_TRUE(Active("HintBtn"));
    EXPECT_FALSE(Active("VideoBtn"));
}

TEST_F(NameQuizTest, HintWithNoFilledSlotStillSpendsOne) {
    // With a total of 0 no slot gets a picture, so there is no name to type. The count still goes
    // from 2 to 1.
    Load(NameScene(0, 2));
    quiz->ShowHint();
    EXPECT_EQ(quiz->NumOfHints, 1);
}

TEST_F(NameQuizTest, FlipSwapsThePictureUncountedOnlyWithASpare) {
    Load(NameScene(3, 1));
    PictureNameQuestion* before = E(1).curQuestion;
    auto* flip = SceneObject::Find("Flip1")->Get<FlipQstnHandler>();
    // The swap takes two calls, Flip with the slot's number and then Reward. The new picture is in
    // the slot 0.15 s later. Further down the quiz's own FlipQstn is called directly.
    flip->Flip(1);
    flip->Reward();
    Seconds(0.15);
    EXPECT_NE(E(1).curQuestion, before);
    // The picture swapped out stays marked as asked, so it is used up, but without Status it does
    // not count as a right answer. The count of questions asked stays at 2, as a flip replaces a
    // question and does not add one.
    EXPECT_TRUE(before->Asked);
    EXPECT_FALSE(before->Status);
    EXPECT_EQ(quiz->NumQuestionAsked, 2);
    // Five questions: three out, one still due to a refill: one is spare.
    EXPECT_TRUE(quiz->CanFlip());
    // This takes the only spare. Four of the five pictures have now been out, and 3 - 2 = 1
    // question is still due, so the fifth must be kept for it.
    quiz->FlipQstn(0);
    Seconds(0.15);
    EXPECT_EQ(quiz->NumQuestionAsked, 2);
    EXPECT_FALSE(quiz->CanFlip()) << "the last unasked question is the refill's";
    EXPECT_FALSE(Active("Flips"));
    PictureNameQuestion* now = E(1).curQuestion;
    // With no spare left the call changes nothing, and the slot keeps the picture it had.
    quiz->FlipQstn(1);
    Seconds(0.15);
    EXPECT_EQ(E(1).curQuestion, now);
}

TEST_F(NameQuizTest, CompletesWithinThreeSecondsOfTheLastRightAnswer) {
    Load(NameScene(3, 1));
    // The first round answers both slots and the refill brings the third question into one of
    // them. The second round answers that one and skips the slot that stayed empty.
    for (int round = 0; round < 2; ++round) {
        for (int s = 0; s < 2; ++s)
            if (E(s).Assigned) Answer(s, E(s).curQuestion->Name);
        Seconds(0.4);
    }
    EXPECT_EQ(quiz->NumQuestionAsked, 3);
    EXPECT_EQ(quiz->RightAnswers(), 3);
    Seconds(3.05);
    EXPECT_TRUE(quiz->Quizecompleted);
}

TEST_F(NameQuizTest, ZeroQuestionsCompleteOnTheFirstFrame) {
    // No right answers already meet a target of zero, so the quiz completes without any input.
    Load(NameScene(0, 1));
    EXPECT_TRUE(quiz->Quizecompleted);
    EXPECT_FALSE(E(0).Assigned);
}

TEST_F(NameQuizTest, OneQuestionForTwoSlotsHandsOutOneOnly) {
    // The target limits the dealing, although the pool has four more pictures to offer.
    Load(NameScene(1, 1));
    EXPECT_EQ(quiz->NumQuestionAsked, 1);
    EXPECT_TRUE(E(0).Assigned);
    EXPECT_FALSE(E(1).Assigned);
}

TEST_F(NameQuizTest, FlipIntoAnEmptySlotCannotStallTheCompletion) {
    Load(NameScene(1, 1));
    quiz->FlipQstn(1);  // a spare picture into the empty slot
    Seconds(0.15);
    // Stops the test here if the flip did not fill the slot, because its question is read through
    // a pointer below.
    ASSERT_TRUE(E(1).Assigned);
    Answer(0, E(0).curQuestion->Name);
    Answer(1, E(1).curQuestion->Name);
    Seconds(3.5);
    // The flipped picture was not counted as asked but does count when answered, so two right
    // stand against a target of one. Completion must therefore accept more than the target, not
    // just an equal number.
    EXPECT_EQ(quiz->RightAnswers(), 2);
    EXPECT_TRUE(quiz->Quizecompleted) << "two right of a target of one still completes";
}

TEST_F(NameQuizTest, AutoplayTypesEveryNameToTheEnd) {
    Load(NameScene(4, 1));
    schoolday::QuizPlayState play;
    // The limit of 60 * 30 = 1800 frames ends the loop even if the autoplayer gets stuck. The
    // checks after it then fail instead of the test running for ever.
    for (int f = 0; f < 60 * 30 && !quiz->Quizecompleted; ++f) {
        schoolday::PlayQuizzes(play);
        Frames(1);
    }
    EXPECT_TRUE(quiz->Quizecompleted);
    // One tap for each of the four questions, so no name was checked twice.
    EXPECT_EQ(play.taps, 4);
}

}  // namespace gametest

namespace gametest {

// A child who cannot spell yet: a check with nothing typed is not judged, but it and a wrong
// answer each count as a try; after two the name stands written in the field, pulsing, and the
// next check gets it right.
TEST_F(NameQuizTest, TwoChecksThatAreNotRightWriteTheNameForTheChild) {
    Load(NameScene(3, 1));
    PictureNameQuestion* asked = E(0).curQuestion;
    ASSERT_TRUE(asked);
    Answer(0, "");
    EXPECT_EQ(Marks(0), (std::vector<bool>{false, false, false})) << "an empty check marks nothing";
    EXPECT_FALSE(quiz->AnswerShown(0));
    EXPECT_TRUE(E(0).input->text().empty());
    Answer(0, "xyz");
    EXPECT_EQ(Marks(0), (std::vector<bool>{true, false, false})) << "a wrong answer is marked as before";
    EXPECT_TRUE(quiz->AnswerShown(0));
    EXPECT_EQ(E(0).input->text(), asked->Name);
    // The bounds start the wrong way round, so the first sample replaces both. Thirty frames are
    // sampled because a single one could not tell a pulse from a fixed scale.
    float lo = 10, hi = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        lo = std::min(lo, E(0).input->transform()->localScale().x);
        hi = std::max(hi, E(0).input->transform()->localScale().x);
    }
    EXPECT_GT(hi - lo, 0.03f) << "the written name pulses";
    EXPECT_FALSE(quiz->AnswerShown(1)) << "the other slot is left alone";
    // OnEdit is called without Answer, which would type over the field. The point is that the name
    // already written there is accepted as it stands.
    quiz->OnEdit(0);
    Seconds(1.05);
    EXPECT_TRUE(asked->Status);
}

}  // namespace gametest

namespace gametest {

// In Spanish the quiz takes the picture's Spanish name, with or without its accents, and its
// other Spanish names; the English name is not the answer there.
TEST_F(NameQuizTest, SpanishGameAcceptsSpanishNamesWithOrWithoutAccents) {
    const char* pool = R"([{"Pic": "pics/lion", "Name": "lion"}, {"Pic": "pics/bicycle", "Name": "bicycle"}])";
    struct Case {
        const char* picture;
        const char* typed;
        bool right;
    };
    // Accents and capitals may be missing, but a cut-off "leó" is still wrong. "bici" passes as
    // another Spanish name of the bicycle, not as the start of "bicicleta".
    for (const Case& c : {Case{"lion", "león", true}, Case{"lion", "LEON", true}, Case{"lion", "lion", false},
                          Case{"lion", "leó", false}, Case{"bicycle", "bicicleta", true}, Case{"bicycle", "bici", true},
                          Case{"bicycle", "bicycle", false}}) {
        // The language is set before the scene loads, so the quiz starts in Spanish. The pictures
        // are still looked up by their English names, which serve as keys in the pool.
        ASSERT_TRUE(Language::Set("es"));
        Load(NameScene(2, 1, pool));
        for (auto& q : quiz->AllQuestions)
            if (q.Name == c.picture) E(0).curQuestion = &q;
        std::vector<std::string> said;
        // The callback holds a reference to the local list. It has to be taken off again before
        // the list goes out of scope at the end of this case, or a later line would write into a
        // dead object.
        Narration::onLine = [&](const SpokenLine& l) { said.push_back(l.text); };
        Answer(0, c.typed);
        Frames(2);
        Narration::onLine = nullptr;
        EXPECT_EQ(E(0).Tick->object()->IsActive(), c.right) << c.typed;
        if (c.right) {
            EXPECT_THAT(said, ::testing::Contains(std::string(c.picture) == "lion" ? "¡Sí! ¡El león!" : "¡Sí! ¡La bicicleta!")) << c.typed;
            Seconds(0.4);
            EXPECT_EQ(E(0).Hint->text, "Escribe el nombre...");
        }
    }
    // The language is shared by the whole program, so it is put back for the tests that follow.
    Language::Set("en");
}

}  // namespace gametest
