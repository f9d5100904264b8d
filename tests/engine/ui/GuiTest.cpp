/*
 * Exercises the immediate-mode debug widgets: a behaviour draws three buttons and a label again in
 * each debug pass, while the tests send presses between frames and read back the recorded widgets
 * and the press counters. A press takes effect only when a later frame draws the buttons, so each
 * test runs a frame before it looks at a counter.
 */
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/ui/Gui.h"

namespace uitest {

class GuiUser : public Behaviour {
public:
    bool draw = true;
    int one = 0, two = 0;
    void OnDebugGui() override {
        if (!draw) return;
        if (Gui::Button({20, 0, 100, 60}, "One")) ++one;
        if (Gui::Button({200, 0, 100, 60}, "Two")) ++two;
        // Overlaps Two from x 210 to 300 and y 10 to 60, so a press at (215, 15) lies in both.
        // Both add to the same counter, so a press taken twice would show as 2.
        if (Gui::Button({210, 10, 100, 60}, "Under Two")) ++two;
        Gui::Label({20, 100, 200, 30}, "debug");
    }
};

class GuiTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        user = SceneObject::Create("Debug")->Add<GuiUser>();
        Frames(2);
    }
    // A press on Two, two quiet frames, then a tap on One.
    void PressTwoThenOne() {
        Gui::Click(215, 15);
        Frames(1);
        Frames(2);
        // The point is 5 pixels below the top edge and at x 25, inside One, which spans x 20 to
        // 120.
        UiSystem::Get().PointerDown(0, {25, 720 - 5});
        UiSystem::Get().PointerUp(0, {25, 720 - 5});
        Frames(1);
    }
    GuiUser* user = nullptr;
};

TEST_F(GuiTest, EachFrameRecordsTheWidgetsItDrew) {
    ASSERT_EQ(Gui::DrawnButtons().size(), 3u);
    EXPECT_EQ(Gui::DrawnButtons()[1].label, "Two");
    EXPECT_EQ(Gui::DrawnButtons()[1].rect, (Rect{200, 0, 100, 60}));
    ASSERT_EQ(Gui::DrawnLabels().size(), 1u);
    EXPECT_EQ(Gui::DrawnLabels()[0].text, "debug");

    // A few frames of presses later the list holds this frame's buttons only.
    PressTwoThenOne();
    EXPECT_EQ(Gui::DrawnButtons().size(), 3u) << "redrawn, not piled up";
}

TEST_F(GuiTest, APressLandsOnceOnTheFirstButtonUnderIt) {
    Gui::Click(215, 15);  // on Two and on the one drawn after it
    Frames(1);
    EXPECT_EQ(user->two, 1) << "the first button drawn under a press takes it";
    EXPECT_EQ(user->one, 0);
    Frames(2);
    EXPECT_EQ(user->two, 1) << "a press lasts one frame";

    UiSystem::Get().PointerDown(0, {25, 720 - 5});  // screen pixels count from the bottom
    UiSystem::Get().PointerUp(0, {25, 720 - 5});
    Frames(1);
    EXPECT_EQ(user->one, 1);
}

TEST_F(GuiTest, AFrameThatDrawsNothingRecordsNothing) {
    user->draw = false;
    Frames(1);
    EXPECT_TRUE(Gui::DrawnButtons().empty());
}

TEST_F(GuiTest, CallsOutsideTheDebugPassAreRefusedWithOneLine) {
    user->draw = false;
    Frames(1);
    LogCapture log;
    EXPECT_FALSE(Gui::Button({0, 0, 1000, 1000}, "stray"));
    Gui::Click(5, 5);
    // The rectangle holds the click at (5, 5), so the false comes from calling outside the pass
    // and not from a missed press.
    EXPECT_FALSE(Gui::Button({0, 0, 1000, 1000}, "stray"));
    EXPECT_EQ(log.Lines().size(), 1u) << "one line, not one per call";
    EXPECT_TRUE(log.Contains("call it from OnDebugGui"));
}

}  // namespace uitest
