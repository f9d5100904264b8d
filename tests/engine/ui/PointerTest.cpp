/*
 * Sends taps, presses and drags at small scenes and checks which element answers. A pointer goes
 * to the topmost graphic under it, then up the parents to a component that handles the event;
 * canvas order, sibling order, groups and disabled parts all change that choice. The scenes report
 * through a receiver that counts pings and through probes whose events Take returns. Input is
 * followed by a frame before its results are read. Points are screen pixels counted from the
 * bottom left, and the centred elements lie around (640, 360).
 */
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace uitest {
using ::testing::ElementsAre;

class PointerTest : public UiTest {
protected:
    // A button with a label, and a cover that may lie over it.
    static std::string ButtonScene(const char* coverExtra = "", int coverCanvasOrder = -1) {
        // Covers (540, 320) to (740, 400), wholly inside the cover's 400 x 400 square, so no point
        // of the button is free while the cover takes pointers.
        std::string button = R"({"id": "btn", "name": "Button", "rect": {"anchor": "center", "size": [200, 80]},
            "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@rx", "component": "Receiver", "method": "Ping"}]}],
            "children": [{"name": "Label", "rect": {"anchor": "stretch"}, "components": [{"type": "Text", "text": "Go"}]}]})";
        // The cover's image is fully transparent and still takes pointers. The extra text goes
        // straight after the probe inside the component list, so it must begin with a comma.
        std::string cover = std::string(R"({"name": "Cover", "rect": {"anchor": "center", "size": [400, 400]},
            "components": [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "PointerProbe", "label": "cover"})") + coverExtra + "]}";
        std::string objects = R"({"id": "rx", "name": "Rx", "components": [{"type": "Receiver"}]},)";
        // A negative order puts both on one canvas, with the cover as the later sibling. Otherwise
        // the cover gets its own canvas, created before the button's, so only the sorting order
        // can put it on top.
        if (coverCanvasOrder < 0) return Scene(objects + Canvas(button + "," + cover));
        return Scene(objects + Canvas(cover, coverCanvasOrder, "Top") + "," + Canvas(button));
    }
    static int Pings() { return UiSystem::FindPath("Rx")->Get<Receiver>()->pings; }
    // A button inside a list that follows drags; the button's clicks ping the receiver.
    static std::string ButtonInADraggedList() {
        // The list has no image of its own, so a press hits the button, and the list is reached
        // only as a drag handler further up.
        return R"({"id": "rx", "name": "Rx", "components": [{"type": "Receiver"}]},)" +
               Canvas(R"({"name": "List", "rect": {"anchor": "stretch"}, "components": [{"type": "DragFollower"}],
            "children": [{"name": "Btn", "rect": {"anchor": "center", "size": [200, 200]},
                          "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@rx", "component": "Receiver", "method": "Ping"}]}]}]})");
    }
    // An off toggle with a tick on the left and a fruit whose click pings the receiver on the right,
    // both tapped in the same frame.
    static std::string ToggleAndFruit() {
        return R"({"id": "rx", "name": "Rx", "components": [{"type": "Receiver"}]},)" +
               Canvas(R"({"name": "Sound", "rect": {"anchor": "left", "size": [80, 80]},
                       "components": [{"type": "Image"}, {"type": "Toggle", "isOn": false, "graphic": "@tick"}],
                       "children": [{"id": "tick", "name": "Tick", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]}]},
                      {"name": "Fruit", "rect": {"anchor": "right", "size": [80, 80]},
                       "components": [{"type": "Image"}, {"type": "PointerBindings",
                          "pointerClick": [{"target": "@rx", "component": "Receiver", "method": "Ping"}]}]})");
    }
};

TEST_F(PointerTest, ATapReachesOnlyTheTopmostElement) {
    Load(ButtonScene());
    // True means the tap was sent to the button's place, not that the button got it: the cover
    // answers below.
    ASSERT_TRUE(UiSystem::Get().TapPath("Canvas/Button"));
    Frames(1);
    EXPECT_EQ(Pings(), 0) << "the later sibling lies on top and takes the tap";
    EXPECT_THAT(Take(), ElementsAre("cover.Down", "cover.Up", "cover.Click"));

    Get<Image>("Canvas/Cover")->receivesPointer = false;
    UiSystem::Get().TapPath("Canvas/Button");
    Frames(1);
    EXPECT_EQ(Pings(), 1) << "a graphic that is no raycast target lets the tap through";
    // The cover's earlier events were already taken, so an empty list shows that it heard nothing
    // of the second tap.
    EXPECT_TRUE(Take().empty());
}

TEST_F(PointerTest, AHigherSortingOrderCanvasCoversOneCreatedLater) {
    Load(ButtonScene("", 5));
    UiSystem::Get().TapPath("Canvas/Button");
    Frames(1);
    EXPECT_EQ(Pings(), 0);
    EXPECT_THAT(Take(), ElementsAre("cover.Down", "cover.Up", "cover.Click"));
    // Below the order of the button's canvas, so the cover is now drawn first and the button is
    // hit.
    Go("Top")->Get<engine::Canvas>()->sortingOrder = -1;
    UiSystem::Get().TapPath("Canvas/Button");
    Frames(1);
    EXPECT_EQ(Pings(), 1);
}

TEST_F(PointerTest, CanvasGroupsLetPointersThroughOrLockControls) {
    Load(ButtonScene(R"(, {"type": "UiGroup", "blocksPointer": false})"));
    UiSystem::Get().TapPath("Canvas/Button");
    Frames(1);
    EXPECT_EQ(Pings(), 1) << "a group that blocks nothing lets the tap reach the button";

    // The group on the cover still lets taps through, so the count can only stay at 1 because of
    // the lock on the button itself.
    auto* group = Go("Canvas/Button")->Add<UiGroup>();
    group->interactable = false;
    UiSystem::Get().TapPath("Canvas/Button");
    Frames(1);
    EXPECT_EQ(Pings(), 1) << "a non-interactable group locks the button";
    EXPECT_FALSE(Get<Button>("Canvas/Button")->IsInteractable());
}

TEST_F(PointerTest, ALabelPassesItsPressToTheButtonAboveIt) {
    Load(ButtonScene());
    Go("Canvas/Cover")->SetActive(false);
    const Vec4 b = Bounds("Canvas/Button/Label");
    // The label fills the button, so a point 5 units in from its corner lands on the text, which
    // handles no presses itself.
    UiSystem::Get().PointerDown(0, {b.x + 5, b.y + 5});
    UiSystem::Get().PointerUp(0, {b.x + 5, b.y + 5});
    Frames(1);
    EXPECT_EQ(Pings(), 1);
}

TEST_F(PointerTest, AClickNeedsTheReleaseOverThePressedElement) {
    Load(ButtonScene());
    Go("Canvas/Cover")->SetActive(false);
    UiSystem& ui = UiSystem::Get();
    ui.PointerDown(0, {640, 360});
    ui.PointerUp(0, {20, 20});  // slid off the button
    Frames(1);
    EXPECT_EQ(Pings(), 0);
    ui.PointerDown(0, {640, 360});
    // Lifts 20 pixels to the right and 10 up, still over the button: a click needs the same
    // element, not the same point.
    ui.PointerUp(0, {660, 370});
    Frames(1);
    EXPECT_EQ(Pings(), 1);
    Get<Button>("Canvas/Button")->interactable = false;
    ui.PointerDown(0, {640, 360});
    ui.PointerUp(0, {640, 360});
    Frames(1);
    EXPECT_EQ(Pings(), 1) << "a non-interactable button still takes the tap but does not click";
}

TEST_F(PointerTest, ADisabledHandlerPassesTheEventUpward) {
    // Outer has no graphic and cannot be hit by itself. Its probe hears the tap only because the
    // inner image is hit and the inner probe is disabled.
    Load(Scene(Canvas(R"({"name": "Outer", "rect": {"anchor": "stretch"}, "components": [{"type": "PointerProbe", "label": "outer"}],
        "children": [{"name": "Inner", "rect": {"anchor": "center", "size": [100, 100]},
                      "components": [{"type": "Image"}, {"type": "PointerProbe", "label": "inner", "enabled": false}]}]})")));
    UiSystem::Get().TapPath("Canvas/Outer/Inner");
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("outer.Down", "outer.Up", "outer.Click"));
    // Once enabled, the nearer handler takes all three events and the outer one gets none.
    Get<PointerProbe>("Canvas/Outer/Inner")->SetEnabled(true);
    UiSystem::Get().TapPath("Canvas/Outer/Inner");
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("inner.Down", "inner.Up", "inner.Click"));
}

TEST_F(PointerTest, ADragGoesToTheDragHandlerAboveThePressedElement) {
    Load(Scene(Canvas(R"({"name": "Piece", "rect": {"anchor": "bottomLeft", "pos": [100, 100], "size": [80, 80], "pivot": [0.5, 0.5]},
        "components": [{"type": "DragFollower"}, {"type": "PointerProbe", "label": "piece"}],
        "children": [{"name": "Picture", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]}]})")));
    Frames(1);
    UiSystem& ui = UiSystem::Get();
    const Vec2 start(120, 120);  // the piece's centre is at (100, 100)
    // A pointer id other than 0 shows that the events carry the id they were sent with.
    ui.PointerDown(3, start);
    ui.PointerMove(3, start + Vec2(4, 0));  // under the drag threshold: no drag yet
    ui.PointerMove(3, start + Vec2(40, 0));
    ui.PointerMove(3, {400, 300});
    ui.PointerUp(3, {400, 300});
    Frames(1);
    // Three moves give two drags, since the first stays under the threshold. The click still
    // comes: the piece handles both the press and the drag, and it followed the finger, so the
    // release is over it.
    EXPECT_THAT(Take(), ElementsAre("piece.Down", "piece.Drag", "piece.Drag", "piece.Up", "piece.Click"));
    auto* probe = Get<PointerProbe>("Canvas/Piece");
    ASSERT_EQ(probe->events.size(), 5u);
    EXPECT_EQ(probe->events[0].pointerId, 3);
    EXPECT_EQ(probe->events[0].pointerEnter, Go("Canvas/Piece/Picture")) << "the object under the pointer is the picture";
    EXPECT_EQ(probe->events[0].pointerPress, Go("Canvas/Piece")) << "the press belongs to its handler";
    // The second move goes to 40 and the first had reached 4, which leaves 36; counting from the
    // press would give 40.
    EXPECT_EQ(probe->events[1].delta, Vec2(36, 0)) << "the delta counts from the last move, below the threshold too";
    EXPECT_EQ(probe->events[2].pressPosition, start);
    EXPECT_TRUE(probe->events[2].dragging);
    EXPECT_EQ(Go("Canvas/Piece")->transform()->position(), Vec3(400, 300, 0)) << "the piece followed the finger";
    EXPECT_EQ(Get<DragFollower>("Canvas/Piece")->drags, 2);
    Frames(1);
    // The follower puts the pivot, the centre of an 80 x 80 piece, on the pointer: 400 - 40 = 360
    // and 300 - 40 = 260. The 20 pixel offset at which it was gripped is not kept.
    EXPECT_EQ(Bounds("Canvas/Piece"), Vec4(360, 260, 80, 80)) << "and the layout keeps it there";
}


// A press on the button that moves 2 pixels before it lifts.
void JitteredTap() {
    UiSystem& ui = UiSystem::Get();
    ui.PointerDown(0, {640, 360});
    ui.PointerMove(0, {642, 360});
    ui.PointerUp(0, {642, 360});
}

TEST_F(PointerTest, AJitterUnderTheThresholdIsStillAClick) {
    Load(Scene(ButtonInADraggedList()));
    Frames(1);
    JitteredTap();
    Frames(1);
    EXPECT_EQ(Pings(), 1) << "a jitter under the threshold is still a click";
}

TEST_F(PointerTest, ADragOfAnotherHandlerCancelsThePress) {
    Load(Scene(ButtonInADraggedList()));
    Frames(1);
    // A plain click first brings the count to 1, so the drag below has to leave a known number
    // unchanged.
    JitteredTap();
    Frames(1);
    UiSystem& ui = UiSystem::Get();
    ui.PointerDown(0, {640, 360});
    // The 20 pixels pass the drag threshold but stay over the button, which reaches to x 740. The
    // release alone would make a click, so it is the list's drag that cancels it.
    ui.PointerMove(0, {660, 360});
    ui.PointerUp(0, {660, 360});
    Frames(1);
    EXPECT_EQ(Pings(), 1) << "the list took the drag: the button's press ended without a click";
    EXPECT_FALSE(Get<Button>("Canvas/List/Btn")->IsPressed());
    // One drag in total also shows that the 2 pixel jitter never reached the list.
    EXPECT_EQ(Get<DragFollower>("Canvas/List")->drags, 1);
}

TEST_F(PointerTest, TapsOnMissingOrHiddenElementsAreRefusedWithALine) {
    Load(ButtonScene());
    LogCapture log;
    Go("Canvas/Cover")->SetActive(false);
    EXPECT_FALSE(UiSystem::Get().TapPath("Canvas/Nothing"));
    EXPECT_FALSE(UiSystem::Get().TapPath("Canvas/Cover"));
    EXPECT_FALSE(UiSystem::Get().Tap(Go("Rx"))) << "not on a canvas";
    // Each refused tap logs its own line, in call order, so index 2 is the object that lies on no
    // canvas.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("TapPath: no active object at 'Canvas/Nothing'"));
    EXPECT_THAT(log.Lines()[2], ::testing::HasSubstr("'Rx' is not a UI element on an active canvas"));
    Frames(1);
    EXPECT_EQ(Pings(), 0);
}

TEST_F(PointerTest, PointerOverUiFollowsTheDrawnElements) {
    Load(ButtonScene());
    Frames(1);
    EXPECT_TRUE(UiSystem::Get().IsPointerOverUi({640, 360}));
    // The point (10, 10) is clear of the cover, whose square starts at (440, 160); an empty part
    // of a canvas does not count as UI.
    EXPECT_FALSE(UiSystem::Get().IsPointerOverUi({10, 10}));
    // The frame after this brings the drawn elements up to date before the pointer is tested
    // again.
    Go("Canvas")->Get<engine::Canvas>()->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(UiSystem::Get().IsPointerOverUi({640, 360})) << "a disabled canvas is neither drawn nor hit";
}

TEST_F(PointerTest, DrawOrderIsCanvasOrderThenHierarchy) {
    Load(Scene(Canvas(R"({"name": "B1", "rect": {}, "components": [{"type": "Image"}]})", 2, "High") + "," +
               Canvas(R"({"name": "A1", "rect": {}, "components": [{"type": "Image"}], "children": [
                            {"name": "A2", "rect": {}, "components": [{"type": "Text"}]}]},
                         {"name": "A3", "rect": {}, "components": [{"type": "Image"}]})")));
    Frames(1);
    std::vector<std::string> names;
    for (const UiDrawItem& d : UiSystem::Get().DrawList()) names.push_back(d.graphic->name());
    // B1 is created first but its canvas has order 2, so it is drawn last. Within a canvas a
    // parent comes before its children and before its next sibling.
    EXPECT_THAT(names, ElementsAre("A1", "A2", "A3", "B1"));
    // Moving A1 to the end takes its child A2 along, so both now follow A3.
    Go("Canvas/A1")->transform()->SetAsLastSibling();
    Frames(1);
    names.clear();
    for (const UiDrawItem& d : UiSystem::Get().DrawList()) names.push_back(d.graphic->name());
    EXPECT_THAT(names, ElementsAre("A3", "A1", "A2", "B1"));
    // A group's alpha covers its own object and everything below it: A1 and A2 get 0.5, while the
    // sibling A3 and the other canvas stay at 1.
    Go("Canvas/A1")->Add<UiGroup>()->alpha = 0.5f;
    // Refreshes the draw list directly, without running a whole frame.
    UiSystem::Get().UpdateLayout();
    for (const UiDrawItem& d : UiSystem::Get().DrawList())
        EXPECT_FLOAT_EQ(d.groupAlpha, d.graphic->name()[0] == 'A' && d.graphic->name() != "A3" ? 0.5f : 1.0f) << d.graphic->name();
}

TEST_F(PointerTest, AButtonIsTintedOnlyWhilePressed) {
    Load(ButtonScene());
    // With the cover active the press would go to it, and the button would never change its tint.
    Go("Canvas/Cover")->SetActive(false);
    auto* btn = Get<Button>("Canvas/Button");
    auto* img = Get<Image>("Canvas/Button");
    UiSystem::Get().PointerDown(0, {640, 360});
    Frames(1);
    EXPECT_EQ(img->Tint(), btn->pressedColor);
    UiSystem::Get().PointerUp(0, {640, 360});
    Frames(1);
    EXPECT_EQ(img->Tint(), btn->normalColor);
}

TEST_F(PointerTest, AButtonLockedByAGroupAboveShowsItsLockedTint) {
    Load(ButtonScene());
    Go("Canvas/Cover")->SetActive(false);
    auto* btn = Get<Button>("Canvas/Button");
    auto* img = Get<Image>("Canvas/Button");
    // A full press and release comes first, so the lock has to replace a tint the button has
    // already set.
    UiSystem::Get().PointerDown(0, {640, 360});
    Frames(1);
    UiSystem::Get().PointerUp(0, {640, 360});
    Frames(1);
    // The group sits on the canvas, two steps above the image's tint: the button has to look up
    // its parents to find the lock, and it does so again on the frame after the lock is lifted.
    Go("Canvas")->Add<UiGroup>()->interactable = false;
    Frames(1);
    EXPECT_EQ(img->Tint(), btn->disabledColor) << "a lock by a group above shows too";
    EXPECT_FLOAT_EQ(img->DisplayedAlpha(), 0.5f);
    Go("Canvas")->Get<UiGroup>()->interactable = true;
    Frames(1);
    EXPECT_EQ(img->Tint(), btn->normalColor);
}


void TapToggleAndFruit() {
    // The two elements sit at opposite edges of the canvas, so neither tap can land on the other's
    // element though no frame runs between them.
    UiSystem::Get().TapPath("Canvas/Sound");
    UiSystem::Get().TapPath("Canvas/Fruit");
}

TEST_F(PointerTest, ATapTurnsOnASceneToggleShowingItsTick) {
    Load(Scene(ToggleAndFruit()));
    auto* toggle = Get<engine::Toggle>("Canvas/Sound");
    Frames(1);
    // An off toggle hides its tick by alpha alone; the tick is still found by its path and can be
    // checked.
    EXPECT_FLOAT_EQ(Get<Image>("Canvas/Sound/Tick")->DisplayedAlpha(), 0) << "off: the tick is hidden";
    TapToggleAndFruit();
    Frames(1);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FLOAT_EQ(Get<Image>("Canvas/Sound/Tick")->DisplayedAlpha(), 1);
}

TEST_F(PointerTest, PointerBindingsFromASceneAnswerATap) {
    Load(Scene(ToggleAndFruit()));
    Frames(1);
    TapToggleAndFruit();
    Frames(1);
    // The fruit has no button, so the ping comes from its bindings alone, and the toggle tapped
    // just before adds none.
    EXPECT_EQ(Pings(), 1);
}

}  // namespace uitest
