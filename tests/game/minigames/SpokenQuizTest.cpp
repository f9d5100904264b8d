// The blackboard quiz for a child who cannot read: the answers are read out with their buttons
// pulsing, the picture says its name, a wrong tap names both pictures, two misses make the right
// answer pulse; none of it changes when the quiz moves on or fails.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Narration.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/QuizTypes.h"
#include "QuizScenes.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

class SpokenQuizTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        RegisterQuizTypes();
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("Quiz", McqScene(kSixPictures), &err)) << err;
        Frames(2);
        quiz = MyQuiz_Handler::Instance.Get();
        ASSERT_NE(quiz, nullptr);
        Narration::onLine = [this](const SpokenLine& l) { said.push_back(l.text); };
        quiz->Starter();
    }
    void TearDown() override {
        Narration::onLine = nullptr;
        GameFixture::TearDown();
    }
    // Frames until nothing is said any more (or the limit).
    void UntilQuiet(int limit = 600) {
        for (int i = 0; i < limit && Narration::Speaking(); ++i) Frames(1);
    }
    std::string Shown() { return QuizPictureName(quiz->Qstn_Img->sprite); }
    static std::string LabelOn(SceneObject* b) { return MyQuiz_Handler::LabelOf(b)->text; }
    MyQuiz_Handler* quiz = nullptr;
    std::vector<std::string> said;
};

TEST_F(SpokenQuizTest, AnswersAreReadOutLeftToRightEachButtonPulsingMeanwhile) {
    std::vector<std::string> heard;  // the words of the buttons seen pulsing, in order
    std::string before;              // the line of the frame before (the pulse follows a frame late)
    for (int i = 0; i < 900 && (Narration::Speaking() || heard.empty()); ++i) {
        Frames(1);
        const SpokenLine* now = Narration::Current();
        const std::string line = now ? now->text : "";
        SceneObject* pulsing = nullptr;
        for (auto& b : quiz->Btns)
            if (b->transform()->localScale().x > 1.05f) {
                EXPECT_EQ(pulsing, nullptr) << "one button pulses at a time";
                pulsing = b.Get();
            }
        if (pulsing) {
            const std::string word = LabelOn(pulsing);
            EXPECT_TRUE(word == line || word == before) << "'" << word << "' pulses while '" << line << "' is said";
            if (heard.empty() || heard.back() != word) heard.push_back(word);
        }
        before = line;
    }
    Frames(1);
    std::vector<SceneObject*> byX = {quiz->Btns[0].Get(), quiz->Btns[1].Get(), quiz->Btns[2].Get()};
    std::sort(byX.begin(), byX.end(), [](SceneObject* a, SceneObject* b) { return a->transform()->position().x < b->transform()->position().x; });
    EXPECT_EQ(heard, (std::vector<std::string>{LabelOn(byX[0]), LabelOn(byX[1]), LabelOn(byX[2])}));
    EXPECT_EQ(said.front(), "What is this?");
    for (auto& b : quiz->Btns) EXPECT_EQ(b->transform()->localScale().x, 1.0f) << "no pulse once the read-out is over";
}

TEST_F(SpokenQuizTest, TappedPictureSaysItsName) {
    UntilQuiet();
    said.clear();
    quiz->SayPicture();  // the picture's own tap
    Frames(2);
    EXPECT_EQ(said, std::vector<std::string>{Shown()});
}

TEST_F(SpokenQuizTest, WrongTapNamesBothPictures) {
    UntilQuiet();
    said.clear();
    SceneObject* wrong = quiz->Btns[1].Get();
    const std::string tapped = LabelOn(wrong);
    quiz->Btn_Click(wrong);
    UntilQuiet();
    EXPECT_EQ(said, (std::vector<std::string>{"That's the " + tapped + ".", "Find the " + Shown() + "!"}));
    EXPECT_FALSE(quiz->RightAnswerPulses()) << "one miss: no pulse yet";
}

TEST_F(SpokenQuizTest, TwoMissesMakeTheRightAnswerPulseUntilTheNextPicture) {
    UntilQuiet();
    quiz->Btn_Click(quiz->Btns[1].Get());
    Seconds(2.5);
    quiz->Btn_Click(quiz->Btns[2].Get());
    Seconds(2.5);
    EXPECT_TRUE(quiz->RightAnswerPulses());
    float lo = 10, hi = 0;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const float k = quiz->Btns[0]->transform()->localScale().x;
        lo = std::min(lo, k);
        hi = std::max(hi, k);
        EXPECT_EQ(quiz->Btns[1]->transform()->localScale().x, 1.0f);
    }
    EXPECT_GT(hi - lo, 0.05f) << "the right answer pulses";
    EXPECT_FALSE(quiz->Quizecompleted);
    const int before = quiz->Qstn_Nbr;
    quiz->Btn_Click(quiz->Btns[0].Get());
    Seconds(3);
    EXPECT_EQ(quiz->Qstn_Nbr, before + 1);
    EXPECT_FALSE(quiz->RightAnswerPulses()) << "a new picture starts without help";
}

}  // namespace gametest
