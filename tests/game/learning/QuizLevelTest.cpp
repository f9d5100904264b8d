// The three quizzes at each level: how many answers they offer, the names they ask, the easier
// question after two misses, and the missed pictures they bring back first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Language.h"
#include "game/learning/Learner.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/Testing.h"
#include "PlayFixture.h"
#include "QuizScenes.h"

namespace gametest {
using namespace game;

namespace {
// The blackboard quiz with a fourth button, as the level scene has it.
std::string FourButtonMcq(const std::string& pictures) {
    // Lengthens the scene's button list by swapping its six-character ending for one that also
    // names @b3. The scene text must contain that ending exactly, because a failed search would
    // make replace throw.
    std::string s = McqScene(pictures);
    s.replace(s.find(R"("@b2"])"), 6, R"("@b2", "@b3"])");
    // The list entry needs an object to point at, so the fourth button is put right after the
    // third. This relies on Btn(2) giving the very text that McqScene holds.
    const std::string third = Btn(2);
    s.insert(s.find(third) + third.size(), "," + Btn(3));
    return s;
}

// A balloon named after its key, standing at x 300, 500, 700 or 900 for i from 0 to 3. Its tween
// would take 60 seconds to rise from 100 to 700. The button hands the balloon itself to
// Baloon_BtnClick and expects the quiz object to have the id "quiz".
std::string Balloon(int i, const std::string& key) {
    const std::string id = "b" + std::to_string(i), x = std::to_string(300 + 200 * i);
    return R"({"id": ")" + id + R"(", "name": ")" + key + R"(", "tag": "Baloon", "rect": {"anchor": "bottomLeft", "pos": [)" + x +
           R"(, 100], "size": [130, 150]}, "components": [{"type": "Image"},
        {"type": "MoveTween", "enabled": false, "from": [)" + x + R"(, 100, 0], "to": [)" + x + R"(, 700, 0], "duration": 60, "ignoreTimeScale": false},
        {"type": "Button", "onClick": [{"target": "@quiz", "component": "Testing", "method": "Baloon_BtnClick", "arg": "@)" + id + R"("}]}],
      "children": [{"name": "Right", "active": false}, {"name": "Wrong", "active": false}]})";
}

// Four balloons, five keys with their pictures.
std::string BalloonScene() {
    // "pig" has a question and a picture but no balloon of that name, so it can be shown only if
    // the quiz deals the pictures out anew. The start positions have the same x values as the
    // balloons.
    return R"({"name": "Canvas", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"}], "children": [
        {"id": "quiz", "name": "BalloonQuiz", "rect": {"anchor": "stretch"}, "components": [
          {"type": "Testing", "Baloons": ["@b0", "@b1", "@b2", "@b3"], "Positions": ["@p0", "@p1", "@p2", "@p3"],
           "Balonns_Images": ["pics/cat", "pics/dog", "pics/bird", "pics/fish", "pics/pig"], "Qstn": "@prompt",
           "Questions": ["cat", "dog", "bird", "fish", "pig"]}],
          "children": [
            {"id": "p0", "name": "Start0", "rect": {"anchor": "bottomLeft", "pos": [300, 100]}},
            {"id": "p1", "name": "Start1", "rect": {"anchor": "bottomLeft", "pos": [500, 100]}},
            {"id": "p2", "name": "Start2", "rect": {"anchor": "bottomLeft", "pos": [700, 100]}},
            {"id": "p3", "name": "Start3", "rect": {"anchor": "bottomLeft", "pos": [900, 100]}},
            )" + Balloon(0, "cat") + "," + Balloon(1, "dog") + "," + Balloon(2, "bird") + "," + Balloon(3, "fish") + R"(,
            {"id": "prompt", "name": "Prompt", "rect": {"anchor": "top", "size": [600, 60]}, "components": [{"type": "Text"}]}]}]})";
}

// Gives five sibling objects joined by commas without brackets, ready to be pasted into a children
// list. The number in each id is what NameScene uses to tie the field, hint, picture, tick and
// cross into one element. Slot 0 stands at y 200 and slot 1 at -50.
std::string NameSlot(int i) {
    const std::string n = std::to_string(i), y = std::to_string(200 - 250 * i);
    return R"({"id": "field)" + n + R"(", "name": "Field)" + n + R"(", "rect": {"anchor": "center", "pos": [0, )" + y + R"(], "size": [300, 60]},
        "components": [{"type": "Image"}, {"type": "InputField", "textComponent": "@typed)" + n + R"("}],
        "children": [{"id": "typed)" + n + R"(", "name": "Typed", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]}]},
      {"id": "hint)" + n + R"(", "name": "Hint)" + n + R"(", "rect": {}, "components": [{"type": "Text"}]},
      {"id": "img)" + n + R"(", "name": "Img)" + n + R"(", "rect": {"anchor": "center", "pos": [-300, )" + y + R"(], "size": [120, 120]}, "components": [{"type": "Image"}]},
      {"id": "tick)" + n + R"(", "name": "Tick)" + n + R"(", "active": false, "rect": {}, "components": [{"type": "Image"}]},
      {"id": "cross)" + n + R"(", "name": "Cross)" + n + R"(", "active": false, "rect": {}, "components": [{"type": "Image"}, {"type": "AnimationController"}]})";
}

// Builds a scene with exactly two answer slots, whatever the size of the pool. Each name serves as
// both the question's name and its picture's file name. Pass 2 as the total to have one question
// for each slot.
std::string NameScene(const std::vector<std::string>& names, int total) {
    std::string pool;
    for (const std::string& n : names) pool += std::string(pool.empty() ? "" : ",") + R"({"Pic": "pics/)" + n + R"(", "Name": ")" + n + R"("})";
    std::string elements;
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        elements += std::string(i ? "," : "") + R"({"input": "@field)" + n + R"(", "Hint": "@hint)" + n + R"(", "hintDuration": 2, "Img": "@img)" + n +
                    R"(", "Tick": "@tick)" + n + R"(", "Cross": "@cross)" + n + R"("})";
    }
    return R"({"objects": [
      {"name": "Host", "components": [{"type": "CentralizedRoutineHost"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [)" + NameSlot(0) + "," + NameSlot(1) + R"(,
        {"id": "quiz", "name": "NameQuiz", "rect": {}, "components": [{"type": "NamePictureQuiz", "TotalNumQuestion": )" + std::to_string(total) +
           R"(, "NumOfHints": 1, "AllQuestions": [)" + pool + R"(], "Elements": [)" + elements + R"(]}]}]}
    ]})";
}

// This array and the next are read with the same index, 0 to 2, and the tests expect index + 2
// answers, so their order must stay easy, middle, hard.
const char* kSettingNames[] = {"easy", "middle", "hard"};
const Learner::Setting kFixed[] = {Learner::Setting::Easy, Learner::Setting::Middle, Learner::Setting::Hard};

// Left-to-right x of the active objects among these.
template <class List>
std::vector<float> ShownXs(const List& objects) {
    // Empty and hidden entries are left out, and the rest are sorted because list order need not
    // be screen order. The values compare only if the objects share the same anchor.
    std::vector<float> xs;
    for (auto& o : objects)
        if (o && o->object()->IsActive()) xs.push_back(o->object()->uiRect()->anchoredPosition.x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

// Expects sorted positions. For 400, 600, 800 the mean is 600 and each gap is 200. The size check
// comes first because the mean divides by the count and the gap reads xs[1]. A failure there
// leaves only this helper, and the calling test goes on.
void ExpectEvenRowAround(const std::vector<float>& xs, float centre, const std::string& what) {
    ASSERT_GE(xs.size(), 2u) << what;
    float mean = 0;
    for (float x : xs) mean += x;
    mean /= float(xs.size());
    EXPECT_NEAR(mean, centre, 0.5f) << what << ": the row is centred";
    // The first gap is the measure for the others, so a row of two is checked for its centre
    // alone.
    for (size_t i = 2; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], xs[1] - xs[0], 0.5f) << what << ": evenly spaced";
}
}  // namespace

class McqLevelTest : public QuizFixture<MyQuiz_Handler> {
protected:
    // The screen's opening calls Starter in the game; here the test does.
    void Load(const std::string& text) {
        LoadQuiz("Quiz", text, 2);
        quiz->Starter();
    }
    std::string Shown() { return QuizPictureName(quiz->Qstn_Img->sprite); }
    std::vector<SceneObject*> ShownButtons() {
        std::vector<SceneObject*> out;
        for (auto& b : quiz->Btns)
            if (b && b->IsActive()) out.push_back(b.Get());
        return out;
    }
    // Finds the first visible button whose label matches the picture shown, or with false the
    // first whose label does not. Gives null if there is none, and hidden buttons are never
    // offered.
    SceneObject* Answering(bool right) {
        for (SceneObject* b : ShownButtons())
            if ((MyQuiz_Handler::LabelOf(b)->text == Shown()) == right) return b;
        return nullptr;
    }
};

// Each level is played for three questions, so the row is also checked after the quiz has laid it
// out again, not just on the first screen.
TEST_F(McqLevelTest, OffersTwoThreeOrFourAnswersInACentredRow) {
    for (int level = 0; level < 3; ++level) {
        Learner::SetSetting(kFixed[level]);
        Load(FourButtonMcq(kSixPictures));
        for (int question = 0; question < 3; ++question) {
            const std::string what = std::string(kSettingNames[level]) + " question " + std::to_string(question);
            ASSERT_EQ(quiz->AnswersShown(), level + 2) << what;
            const std::vector<SceneObject*> shown = ShownButtons();
            ASSERT_EQ(int(shown.size()), level + 2) << what << ": the other buttons hidden";
            // A set drops repeats, so having as many labels as buttons proves that no name is
            // offered twice.
            std::set<std::string> labels;
            for (SceneObject* b : shown) labels.insert(MyQuiz_Handler::LabelOf(b)->text);
            EXPECT_EQ(labels.size(), shown.size()) << what << ": different names";
            EXPECT_EQ(labels.count(Shown()), 1u) << what << ": the right one among them";
            // The scene's four stand at -300, 0, 300 and 600.
            std::vector<float> xs;
            for (SceneObject* b : shown) xs.push_back(b->uiRect()->anchoredPosition.x);
            std::sort(xs.begin(), xs.end());
            // 150 is the middle of the scene's four places, (-300 + 0 + 300 + 600) / 4, and a
            // shorter row must keep that centre.
            ExpectEvenRowAround(xs, 150, what);
            for (SceneObject* b : shown) EXPECT_GE(b->uiRect()->sizeBeyondAnchors.x, 200 - 1e-3f) << what << ": as wide as the scene made it";
            // The right answer moves the quiz on, and the wait lets the next question appear
            // before the loop looks at it.
            ASSERT_TRUE(UiSystem::Get().Tap(Answering(true)));
            Seconds(2.6);
        }
    }
}

// The second miss sets the easing while the current question still stands, so the count must stay
// at 4. The right answer does not cancel it. The next question uses it up and offers 3, and the
// one after offers 4 again.
TEST_F(McqLevelTest, TwoMissesMakeOnlyTheNextQuestionOfferOneAnswerLess) {
    Learner::SetSetting(Learner::Setting::Hard);
    Load(FourButtonMcq(kSixPictures));
    ASSERT_EQ(quiz->AnswersShown(), 4);
    ASSERT_TRUE(UiSystem::Get().Tap(Answering(false)));
    // Time for the quiz to take another tap on the same question. Two misses in a row are needed,
    // so the second tap has to count.
    Seconds(2.1);
    ASSERT_TRUE(UiSystem::Get().Tap(Answering(false)));
    Seconds(2.1);
    EXPECT_EQ(quiz->AnswersShown(), 4) << "the question missed stays as it is";
    ASSERT_TRUE(UiSystem::Get().Tap(Answering(true)));
    Seconds(2.6);
    EXPECT_EQ(quiz->AnswersShown(), 3) << "the next question is one step easier";
    EXPECT_EQ(ShownButtons().size(), 3u);
    ASSERT_TRUE(UiSystem::Get().Tap(Answering(true)));
    Seconds(2.6);
    EXPECT_EQ(quiz->AnswersShown(), 4) << "and the one after is at the quiz's level again";
}

TEST_F(McqLevelTest, ThreeButtonSceneOffersThreeAtMostAndFewPicturesLimitTheAnswers) {
    Learner::SetSetting(Learner::Setting::Hard);
    // The hard level wants four answers, but this scene has only three buttons, so the buttons set
    // the limit.
    Load(McqScene(kSixPictures));
    EXPECT_EQ(quiz->AnswersShown(), 3);
    // Four pictures: the wrong answers come from the first three less the one asked.
    Load(FourButtonMcq(R"(["pics/apple", "pics/banana", "pics/cat", "pics/dog"])"));
    EXPECT_EQ(quiz->AnswersShown(), 3);
}

TEST_F(McqLevelTest, PictureMissedOnAnEarlierDayIsAskedFirst) {
    Learner::DayBegan();
    Learner::Answer("dog", false);
    Load(FourButtonMcq(kSixPictures));
    // Asked first only on a later day: on the same day it is where the shuffle puts it.
    Learner::DayBegan();
    // Loading without answering leaves the record as it was, so the picture must lead every time.
    // One run could pass by a lucky shuffle, but five in a row hardly could.
    for (int run = 0; run < 5; ++run) {
        Load(FourButtonMcq(kSixPictures));
        EXPECT_EQ(Shown(), "dog") << "run " << run;
    }
    // This answer goes through the quiz's own button, so it also shows that the quiz reports its
    // results to Learner under the picture's name.
    ASSERT_TRUE(UiSystem::Get().Tap(Answering(true)));
    Frames(1);
    EXPECT_FALSE(Learner::ComesBack("dog")) << "answered right on a later day";
}

class BalloonLevelTest : public PlayFixture {
protected:
    // Fetched anew at each use, because a test may load the scene several times and each load
    // brings its own quiz.
    Testing* Quiz() { return Testing::Instance.Get(); }
    std::string Asked() {
        const std::string& p = Get<Text>("Prompt")->text;  // "Tap the <key> Balloon"
        // "Tap the " is 8 characters long and the last space ends the key. In "Tap the cat
        // Balloon" that space is at 11, so 3 characters from 8 give "cat". This holds only for the
        // English wording of the prompt.
        return p.substr(8, p.rfind(' ') - 8);
    }
};

// Loads the scene once for each level and checks that names, pictures and places agree. The asked
// key must be on exactly one rising balloon, or the child would have no right answer to tap, or
// two.
TEST_F(BalloonLevelTest, TwoThreeOrFourBalloonsRiseOneTheBalloonAskedFor) {
    for (int level = 0; level < 3; ++level) {
        Learner::SetSetting(kFixed[level]);
        Load(BalloonScene());
        const std::string what = kSettingNames[level];
        ASSERT_EQ(Quiz()->BalloonsShown(), level + 2) << what;
        std::set<std::string> names;
        int asked = 0;
        for (auto& b : Quiz()->Baloons) {
            // Hidden balloons are checked for having given up their picture and name, then
            // skipped, so that they do not count among the names below.
            if (!b->object()->IsActive()) {
                EXPECT_EQ(b->object()->Get<Image>()->sprite, nullptr) << what << ": a hidden balloon shows no picture";
                EXPECT_EQ(b->name(), "HiddenBalloon") << what << ": and answers to no key";
                continue;
            }
            names.insert(b->name());
            asked += b->name() == Asked();
            // The name and the picture must be dealt together: the name is what is compared with
            // the key asked for, while the picture is what the child sees.
            EXPECT_EQ(Testing::KeyOf(*b->object()->Get<Image>()->sprite), b->name()) << what;
        }
        EXPECT_EQ(int(names.size()), level + 2) << what << ": different pictures";
        EXPECT_EQ(asked, 1) << what << ": the balloon asked for rises";
        // The scene's four stand at 300, 500, 700 and 900.
        ExpectEvenRowAround(ShownXs(Quiz()->Baloons), 600, what);
        const std::vector<float> xs = ShownXs(Quiz()->Baloons);
        if (xs.size() >= 2) EXPECT_NEAR(xs[1] - xs[0], 200, 0.5f) << what << ": the scene's spacing";
    }
}

TEST_F(BalloonLevelTest, KeyMissedOnAnEarlierDayIsAskedFirst) {
    Learner::DayBegan();
    Learner::Answer("pig", false);
    Learner::DayBegan();
    // With only two balloons rising, the asked key has to take one of very few places, which makes
    // this the hardest level to get it shown.
    Learner::SetSetting(Learner::Setting::Easy);
    Load(BalloonScene());
    EXPECT_EQ(Asked(), "pig") << "not on a balloon at the start in the scene, yet asked and shown";
    bool shown = false;
    // The name alone would not be enough, as the balloon must also be visible to be tapped.
    for (auto& b : Quiz()->Baloons) shown |= b->object()->IsActive() && b->name() == "pig";
    EXPECT_TRUE(shown);
}

class NameLevelTest : public QuizFixture<NamePictureQuiz> {
protected:
    // Slots without a question are skipped, so callers check the size to be sure that both were
    // filled. The names are the pool's own, not the translated ones.
    std::vector<std::string> Asked() {
        std::vector<std::string> out;
        for (auto& e : quiz->Elements)
            if (e.curQuestion) out.push_back(e.curQuestion->Name);
        return out;
    }
};

TEST_F(NameLevelTest, NamesOfTheLevelsLengthAndAnyWhenNoneFits) {
    const std::vector<std::string> pool{"cat", "pear", "apple", "banana", "scissors", "dog", "book", "horse", "orange", "elephant"};
    struct Case {
        Learner::Setting setting;
        std::vector<std::string> pool;
        // The name lengths that may turn up. The pool has names of 3, 4, 5, 6 and 8 letters, so
        // hard allows them all. The last pool has only 6 and 8, none of which suits easy, and the
        // quiz must then draw from the whole pool instead of asking nothing.
        std::set<int> letters;
    } cases[] = {
        {Learner::Setting::Easy, pool, {3, 4}},
        {Learner::Setting::Middle, pool, {5, 6}},
        {Learner::Setting::Hard, pool, {3, 4, 5, 6, 8}},
        // A pool without a name of the level's length still plays.
        {Learner::Setting::Easy, {"scissors", "elephant", "banana"}, {6, 8}},
    };
    for (const Case& c : cases) {
        Learner::SetSetting(c.setting);
        // The draw is random, so each case is repeated to give a name of the wrong length more
        // chances to show up.
        for (int run = 0; run < 4; ++run) {
            LoadQuiz("Names", NameScene(c.pool, 2), 3);
            const std::vector<std::string> asked = Asked();
            ASSERT_EQ(asked.size(), 2u) << Learner::SettingName(c.setting);
            for (const std::string& n : asked) EXPECT_EQ(c.letters.count(int(n.size())), 1u) << Learner::SettingName(c.setting) << ": " << n;
        }
    }
}

// Two rules meet here: the level's length is applied first, and missed pictures lead only among
// the names that remain. Five names fit the easy level and there are two slots, so "book" must get
// in by its record, while "elephant" stays out although it was missed too.
TEST_F(NameLevelTest, PictureMissedOnAnEarlierDayComesFirstAmongTheLevelsNames) {
    Learner::DayBegan();
    Learner::Answer("book", false);
    Learner::Answer("elephant", false);  // too long for the easy level: it waits
    Learner::DayBegan();
    Learner::SetSetting(Learner::Setting::Easy);
    LoadQuiz("Names", NameScene({"cat", "pear", "elephant", "dog", "book", "bus"}, 2), 3);
    const std::vector<std::string> asked = Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "book"), asked.end());
    EXPECT_EQ(std::find(asked.begin(), asked.end(), "elephant"), asked.end());
}

// Only fish and cat are short enough in Spanish, and there are two slots, so the result is fixed
// whatever the shuffle. Counted in English, dog and book would fit as well and could take a slot.
TEST_F(NameLevelTest, NameLengthIsCountedInTheGamesLanguage) {
    // In Spanish: dog "perro" and book "libro" have five letters, fish "pez" three, cat "gato" four.
    ASSERT_TRUE(Language::Load("es"));
    Learner::SetSetting(Learner::Setting::Easy);
    for (int run = 0; run < 4; ++run) {
        LoadQuiz("Names", NameScene({"dog", "book", "fish", "cat", "apple"}, 2), 3);
        std::vector<std::string> asked = Asked();
        // The order of the two is left to the shuffle, so it is removed before comparing. The
        // names expected are the English keys, since only the length is taken from the
        // translation.
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(asked, (std::vector<std::string>{"cat", "fish"}));
    }
    // The language is shared by the whole program, so it is put back for the tests that run after
    // this one.
    Language::Load(Language::kEnglish);
}

}  // namespace gametest
