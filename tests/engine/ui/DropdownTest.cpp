/*
 * Drives a drop-down inside a loaded scene through taps and direct calls, then checks its value,
 * its caption, its list and the values it reports. SetUp builds a canvas with three options and a
 * Receiver that collects each reported index. Taps go through UiSystem and are followed by a frame
 * before the outcome is checked.
 */
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace uitest {
using ::testing::ElementsAre;

class DropdownTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The value 1 starts the drop-down on "Medium". The event is marked dynamic, so TakeInt
        // gets the newly chosen index rather than a fixed argument from the scene.
        Load(Scene(R"({"id": "rx", "name": "Rx", "components": [{"type": "Receiver"}]},)" +
                   Canvas(R"({"name": "Quality", "rect": {"anchor": "center", "size": [300, 50]},
                      "components": [{"type": "Image"}, {"type": "Dropdown", "options": ["Low", "Medium", "High"], "value": 1,
                         "captionText": "@caption",
                         "onValueChanged": [{"target": "@rx", "component": "Receiver", "method": "TakeInt", "dynamic": true}]}],
                      "children": [{"id": "caption", "name": "Caption", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]}]})")));
        dd = Get<Dropdown>("Canvas/Quality");
        Frames(1);
    }
    // Indices received so far, in the order they were reported; a reference into the Receiver, so
    // it shows later additions too.
    std::vector<int>& Values() { return Go("Rx")->Get<Receiver>()->ints; }
    // Low shown quietly, then 7 and -3 asked for.
    void SetOutOfRangeValues() {
        // Starting from 0 makes both later calls real changes, 0 to 2 and 2 to 0; setting a value
        // already shown would report nothing.
        dd->SetValueWithoutNotify(0);
        dd->SetValue(7);
        dd->SetValue(-3);
    }
    // The options replaced by one, then cleared.
    void ReplaceThenClearOptions() {
        // The options are replaced directly, so the caption is brought up to date by an explicit
        // refresh.
        dd->options = {"A"};
        dd->RefreshShownValue();
        dd->ClearOptions();
    }
    Dropdown* dd = nullptr;
};

TEST_F(DropdownTest, ATapOpensTheListRightUnderTheDropdown) {
    EXPECT_EQ(Get<Text>("Canvas/Quality/Caption")->text, "Medium");
    UiSystem::Get().TapPath("Canvas/Quality");
    Frames(1);
    ASSERT_TRUE(dd->IsExpanded());
    SceneObject* list = dd->List();
    ASSERT_EQ(list->transform()->childCount(), 3);
    const Vec4 box = Go("Canvas/Quality")->uiRect()->canvasRect;
    const Vec4 first = list->transform()->GetChild(0)->object()->uiRect()->canvasRect;
    // Canvas y grows upwards and a rect starts at its lower edge, so the 50 units below the box
    // begin at box.y - 50.
    EXPECT_EQ(first, Vec4(box.x, box.y - 50, 300, 50)) << "the first option sits right under the drop-down";
}

TEST_F(DropdownTest, ATapOnAnOptionSelectsIt) {
    UiSystem::Get().TapPath("Canvas/Quality");
    Frames(1);
    ASSERT_TRUE(dd->IsExpanded());
    SceneObject* list = dd->List();
    ASSERT_EQ(list->transform()->childCount(), 3);
    // The list holds one child per option in order, so child 2 is "High" and gives the value 2.
    ASSERT_TRUE(UiSystem::Get().Tap(list->transform()->GetChild(2)->object()));
    Frames(1);
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(Get<Text>("Canvas/Quality/Caption")->text, "High");
    EXPECT_THAT(Values(), ElementsAre(2));
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(UiSystem::FindPath("Canvas/Dropdown List"), nullptr) << "the list is gone";
}

TEST_F(DropdownTest, ATapBesideTheListOnlyClosesIt) {
    UiSystem::Get().TapPath("Canvas/Quality");
    Frames(1);
    // A point by the canvas corner, clear of the centred drop-down and its list.
    UiSystem::Get().PointerDown(0, {5, 5});
    UiSystem::Get().PointerUp(0, {5, 5});
    Frames(1);
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 1);
    EXPECT_TRUE(Values().empty());
    UiSystem::Get().TapPath("Canvas/Quality");
    Frames(1);
    UiSystem::Get().Tap(dd->List()->transform()->GetChild(1)->object());  // the current one
    Frames(1);
    EXPECT_TRUE(Values().empty()) << "choosing the shown value again reports nothing";
}

TEST_F(DropdownTest, AQuietValueIsShownInTheCaption) {
    dd->SetValueWithoutNotify(0);
    EXPECT_EQ(Get<Text>("Canvas/Quality/Caption")->text, "Low");
}

TEST_F(DropdownTest, OutOfRangeValuesAreClampedToTheOptions) {
    dd->SetValueWithoutNotify(0);
    dd->SetValue(7);
    // Three options allow the indices 0 to 2, so 7 becomes 2 and, below, -3 becomes 0.
    EXPECT_EQ(dd->value(), 2);
    dd->SetValue(-3);
    EXPECT_EQ(dd->value(), 0);
}

TEST_F(DropdownTest, OnlyValuesSetWithNoticeAreReported) {
    SetOutOfRangeValues();
    // The quiet 0 is missing here, and the reports carry the clamped values, not 7 and -3.
    EXPECT_THAT(Values(), ElementsAre(2, 0));
}

TEST_F(DropdownTest, TheCaptionFollowsChangedOptions) {
    SetOutOfRangeValues();
    // The value is 0 at this point, after -3 was clamped, so it still points at the only option
    // left.
    dd->options = {"A"};
    dd->RefreshShownValue();
    EXPECT_EQ(Get<Text>("Canvas/Quality/Caption")->text, "A");
    dd->ClearOptions();
    EXPECT_EQ(Get<Text>("Canvas/Quality/Caption")->text, "");
}

TEST_F(DropdownTest, AListWithoutOptionsStaysShutWithOneLine) {
    SetOutOfRangeValues();
    ReplaceThenClearOptions();
    // Capturing starts once the options are gone, so the line found comes from Show.
    LogCapture log;
    dd->Show();
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_TRUE(log.Contains("has no options to show"));
}

}  // namespace uitest
