/*
 * Covers UTF-8 repair and stepping first, then a text field driven through the UI system with
 * taps, typed text and keys. The fixture loads a scene whose field reports value changes to one
 * receiver and finished edits to another, and the tests compare those two lists with the field's
 * own text, caret and length. Text reaches the field only while it has focus, so nearly every
 * field test begins with Focus. Positions and limits count code points throughout, while string
 * sizes count bytes.
 */
#include <gmock/gmock.h>

#include <random>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/core/Utf8.h"

namespace uitest {
using ::testing::ElementsAre;

// One replacement stands for the longest start of a sequence that could still have become valid.
// The cut-off F0 9F 8D is such a start and gives one mark, but ED cannot be followed by A0, so the
// surrogate's three bytes each give their own.
TEST(Utf8, SanitizeReplacesEachBrokenSequenceOnce) {
    struct Case {
        std::string in, out;
        size_t replaced;
    } cases[] = {
        {"plain", "plain", 0},
        {"\xF0\x9F\x8D\x8E e\xCC\x81", "\xF0\x9F\x8D\x8E e\xCC\x81", 0},  // apple, e + combining acute
        {"a\x80z", "a\xEF\xBF\xBDz", 1},                                  // stray continuation byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},                        // overlong slash
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},        // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 4},  // above U+10FFFF
        {"ok\xF0\x9F\x8D", "ok\xEF\xBF\xBD", 1},                            // cut off at the end
        {"\xE2\x82x", "\xEF\xBF\xBDx", 1},                                  // cut off in the middle
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a Sanitize that never wrote the count would fail
        // even where 0 is right.
        size_t n = 99;
        EXPECT_EQ(utf8::Sanitize(c.in, &n), c.out) << c.in;
        EXPECT_EQ(n, c.replaced) << c.in;
        EXPECT_TRUE(utf8::IsValid(c.out));
        EXPECT_EQ(utf8::IsValid(c.in), c.replaced == 0);
    }
}

TEST(Utf8, StepsGoByCodePoints) {
    const std::string s = "a\xC3\xA9\xF0\x9F\x8D\x8E";  // a, e-acute, apple: 1 + 2 + 4 bytes
    EXPECT_EQ(utf8::Count(s), 3u);
    EXPECT_EQ(utf8::OffsetOf(s, 2), 3u);
    // An index past the last code point stops at the end of the string, here 7 bytes, just as Next
    // stays there below.
    EXPECT_EQ(utf8::OffsetOf(s, 9), s.size());
    EXPECT_EQ(utf8::Prev(s, s.size()), 3u);
    EXPECT_EQ(utf8::Prev(s, 3), 1u);
    EXPECT_EQ(utf8::Next(s, 1), 3u);
    EXPECT_EQ(utf8::Next(s, s.size()), s.size());
}

class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The two receivers keep changes and finished edits in separate lists. Elsewhere sits in
        // the bottom left corner, clear of the centred field, so a tap on it is a press outside
        // the field.
        Load(Scene(R"({"id": "rx", "name": "Rx", "components": [{"type": "Receiver"}]},
                      {"id": "ends", "name": "Ends", "components": [{"type": "Receiver"}]},)" +
                   Canvas(R"({"name": "Field", "rect": {"anchor": "center", "size": [400, 60]},
                      "components": [{"type": "Image"}, {"type": "InputField", "textComponent": "@shown", "placeholder": "@hint",
                         "onValueChanged": [{"target": "@rx", "component": "Receiver", "method": "TakeString", "dynamic": true}],
                         "onEndEdit": [{"target": "@ends", "component": "Receiver", "method": "TakeString", "dynamic": true}]}],
                      "children": [{"id": "shown", "name": "Shown", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]},
                                   {"id": "hint", "name": "Hint", "rect": {"anchor": "stretch"}, "components": [{"type": "Text", "text": "Enter Name..."}]}]},
                    {"name": "Elsewhere", "rect": {"anchor": "bottomLeft", "size": [100, 100]}, "components": [{"type": "Image"}]})")));
        field = Get<InputField>("Canvas/Field");
    }
    void Focus() {
        UiSystem::Get().TapPath("Canvas/Field");
        Frames(1);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(field->isFocused());
    }
    void Type(std::string_view s) {
        UiSystem::Get().TypeText(s);
        Frames(1);
    }
    void Press(UiKey k, int times = 1) {
        // All the repeats are sent before one frame runs, so the field must handle several keys
        // within a frame.
        for (int i = 0; i < times; ++i) UiSystem::Get().Key(k);
        Frames(1);
    }
    std::vector<std::string>& Changes() { return Go("Rx")->Get<Receiver>()->strings; }
    std::vector<std::string>& Ended() { return Go("Ends")->Get<Receiver>()->strings; }
    InputField* field = nullptr;
};

TEST_F(InputFieldTest, EnterEndsTheEditWithTheTypedText) {
    Type("ignored");  // nothing has focus yet
    EXPECT_EQ(field->text(), "");
    Focus();
    Type("Ca");
    Type("t");
    EXPECT_EQ(Get<Text>("Canvas/Field/Shown")->text, "Cat");
    EXPECT_FALSE(Get<Text>("Canvas/Field/Hint")->enabled()) << "the placeholder hides once there is text";
    Press(UiKey::Enter);
    EXPECT_FALSE(field->isFocused());
    // There is one change for each piece of typed text, not for each letter: "Ca" arrives whole.
    // The text typed before the focus left no entry.
    EXPECT_THAT(Changes(), ElementsAre("Ca", "Cat"));
    EXPECT_THAT(Ended(), ElementsAre("Cat"));
    Type("more");
    EXPECT_EQ(field->text(), "Cat") << "typing after the edit ended changes nothing";
    field->SetText("");
    EXPECT_TRUE(Get<Text>("Canvas/Field/Hint")->enabled());
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
    Focus();
    Type("Dog");
    UiSystem::Get().TapPath("Canvas/Elsewhere");
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_THAT(Ended(), ElementsAre("Dog"));
    Focus();  // a second press edits again, the caret at the end
    Type("s");
    EXPECT_EQ(field->text(), "Dogs");
}

// Each row gives the text and caret left after its keys. In the two-byte row the caret goes from 3
// to 2, Backspace removes the t before it, and the caret ends at 1 between the two accented
// letters. In the row that goes left past the start, the caret stops at 0, so Backspace has
// nothing to remove.
TEST_F(InputFieldTest, EditingWorksInCodePointsWhateverTheScript) {
    struct Case {
        const char* name;
        std::string typed;
        std::vector<UiKey> keys;
        std::string left;
        int caret;
    } cases[] = {
        {"ascii backspace", "Apple", {UiKey::Backspace}, "Appl", 4},
        {"emoji backspace", "a\xF0\x9F\x8D\x8E\xF0\x9F\x90\xB1", {UiKey::Backspace}, "a\xF0\x9F\x8D\x8E", 2},
        {"combining mark goes alone", "e\xCC\x81", {UiKey::Backspace}, "e", 1},
        {"two-byte letters", "\xC3\xA9t\xC3\xA9", {UiKey::Left, UiKey::Backspace}, "\xC3\xA9\xC3\xA9", 1},
        {"delete ahead of the caret", "\xD0\xBA\xD0\xBE\xD1\x82", {UiKey::Home, UiKey::Delete}, "\xD0\xBE\xD1\x82", 0},
        {"left past the start stays", "\xE6\x97\xA5", {UiKey::Left, UiKey::Left, UiKey::Backspace}, "\xE6\x97\xA5", 0},
        {"right past the end stays", "ab", {UiKey::Right, UiKey::Backspace}, "a", 1},
    };
    Focus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus was taken once before the loop, so clearing the text must leave the field focused,
        // or the next case could not type.
        field->SetText("");
        Type(c.typed);
        for (UiKey k : c.keys) UiSystem::Get().Key(k);
        Frames(1);
        EXPECT_EQ(field->text(), c.left);
        EXPECT_EQ(field->caretPosition(), c.caret);
        EXPECT_TRUE(utf8::IsValid(field->text()));
    }
    field->SetText("");
    Type("ac");
    Press(UiKey::Left);
    Type("\xF0\x9F\x90\xB1");  // typed in the middle
    // The literal is split because a c right after \xB1 would be read as one more hex digit of the
    // escape.
    EXPECT_EQ(field->text(), "a\xF0\x9F\x90\xB1" "c");
    EXPECT_EQ(field->caretPosition(), 2);
}

TEST_F(InputFieldTest, TheLimitCountsCodePoints) {
    field->characterLimit = 3;
    Focus();
    Type("\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E");  // four apples, 16 bytes
    EXPECT_EQ(field->Length(), 3);
    // Three apples of 4 bytes each fit, so the cut falls between code points and never inside one.
    EXPECT_EQ(field->text().size(), 12u);
    Type("x");
    EXPECT_EQ(field->Length(), 3) << "a full field takes nothing more";
}

TEST_F(InputFieldTest, BrokenInputIsRepairedWithOneLine) {
    // First filled to a limit of three, then the limit lifted and the field emptied.
    field->characterLimit = 3;
    Focus();
    Type("\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E");
    Type("x");
    field->characterLimit = 0;
    field->SetText("");
    // Capturing starts only now, so the count below covers the broken input and nothing logged
    // while the field was filled.
    LogCapture log;
    Type("a\xFF" "b\tc");
    EXPECT_EQ(field->text(), "a\xEF\xBF\xBD" "bc") << "a bad byte shows as U+FFFD; control characters are dropped";
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(InputFieldTest, AHundredKilobyteTextStaysWhole) {
    // Ends at exactly 100,000 bytes after 12,500 rounds, which is 50,000 code points.
    std::string big;
    while (big.size() < 100'000) big += "ab\xC3\xA9\xF0\x9F\x8D\x8E";  // 8 bytes, 4 code points
    Focus();
    Type(big);
    EXPECT_EQ(field->text(), big);
    EXPECT_EQ(size_t(field->Length()), utf8::Count(big));
    Press(UiKey::Backspace, 5);  // apple, e-acute, b, a, apple
    // The five code points take 4 + 2 + 1 + 1 + 4 = 12 bytes.
    EXPECT_EQ(field->text(), big.substr(0, big.size() - 12));
    Press(UiKey::Enter);
    ASSERT_EQ(Ended().size(), 1u);
    EXPECT_EQ(Ended()[0].size(), big.size() - 12);
    EXPECT_EQ(Get<Text>("Canvas/Field/Shown")->text, Ended()[0]);
}

TEST_F(InputFieldTest, RandomInputKeepsTheTextValid) {
    // A fixed seed repeats the same rounds on each run, so a reported round number can be reached
    // again.
    std::mt19937 rng(1234);
    const char* pieces[] = {"a", "Z", " ", "\xC3\xA9", "\xCC\x81", "\xE6\x97\xA5", "\xF0\x9F\x8D\x8E", "\x80", "\xF0\x9F", "\xED\xA0\x80", "\n"};
    Focus();
    Log::SetStdout(false);
    for (int round = 0; round < 3000; ++round) {
        const int before = field->Length();
        if (rng() % 3) {
            std::string s;
            // The count runs from 0..3 down to 0, so one to four pieces are joined, and broken
            // ones may end up next to each other.
            for (int n = int(rng() % 4); n >= 0; --n) s += pieces[rng() % std::size(pieces)];
            field->TypeText(s);
            if (field->characterLimit > 0) {
                // A limit set below the present length does not shorten the text. With 12 code
                // points and a new limit of 5, the field may stay at 12 but must not grow, hence
                // the larger of the two.
                ASSERT_LE(field->Length(), std::max(field->characterLimit, before)) << "round " << round;
            }
        } else {
            UiKey k = UiKey(rng() % 7);
            // Enter would end the edit, and the focus check after the loop would fail.
            if (k == UiKey::Enter) k = UiKey::Home;  // stay focused
            field->PressKey(k);
        }
        // Draws 0 to 19, where 0 lifts the limit; the new value applies from the next round on.
        if (round % 500 == 0) field->characterLimit = int(rng() % 20);
        ASSERT_TRUE(utf8::IsValid(field->text())) << "round " << round;
        ASSERT_EQ(size_t(field->Length()), utf8::Count(field->text()));
        ASSERT_LE(field->caretPosition(), field->Length());
    }
    EXPECT_TRUE(field->isFocused());
}

}  // namespace uitest
