/*
 * Sends finger events to the stick and the jump button of a loaded level and checks what the axes
 * and buttons then report. The fixture loads level 1 without the bus ride and runs a few frames
 * first. Finger 1 makes the press, the move and the release, so they form one gesture, and the
 * frame after an event lets the controls publish their values.
 */
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "support/GameFixture.h"

namespace gametest {

class ControlsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::Global::Level = 1;
        LoadLevelSkippingTheBus();
        Frames(3);
    }
    static SceneObject* Named(const char* n) { return SceneObject::Find(n); }
    static Vec2 ScreenCentre(SceneObject* go) { return ScreenCentreOf(go); }
    // Holds the stick dragged far right (clamped to full deflection); returns where the finger is.
    static Vec2 DragStickFarRight() {
        SceneObject* stick = Named("Joystick");
        EXPECT_TRUE(stick);
        // A missing stick is already reported above; returning here keeps the test from using a
        // null object.
        if (!stick) return {};
        Vec2 c = ScreenCentre(stick);
        UiSystem::Get().PointerDown(1, c);
        UiSystem::Get().PointerMove(1, c + Vec2(400, 0));
        Frames(1);
        return c + Vec2(400, 0);
    }
};

TEST_F(ControlsTest, JoystickDragPublishesTheAxes) {
    DragStickFarRight();
    EXPECT_NEAR(Joystick::GetAxis("Horizontal"), 1.0f, 0.01f);
    EXPECT_NEAR(Joystick::GetAxis("Vertical"), 0.0f, 0.01f);
}

TEST_F(ControlsTest, JoystickReleaseZeroesTheAxes) {
    Vec2 finger = DragStickFarRight();
    UiSystem::Get().PointerUp(1, finger);
    Frames(1);
    EXPECT_EQ(Joystick::GetAxis("Horizontal"), 0.0f);
}

TEST_F(ControlsTest, HidingTheControlsStopsTheStick) {
    SceneObject* stick = Named("Joystick");
    ASSERT_TRUE(stick);
    Vec2 c = ScreenCentre(stick);
    UiSystem::Get().PointerDown(1, c);
    UiSystem::Get().PointerMove(1, c + Vec2(0, 300));
    Frames(1);
    EXPECT_GT(Joystick::GetAxis("Vertical"), 0.9f);
    game::Manager::manager->OffControls();
    // The finger is still down and no frame has run, so OffControls() itself must zero the axis.
    EXPECT_EQ(Joystick::GetAxis("Vertical"), 0.0f);
}

TEST_F(ControlsTest, JumpButtonPressesTheVirtualButtonForOneFrame) {
    SceneObject* jump = Named("JumpButton");
    ASSERT_TRUE(jump);
    UiSystem::Get().Tap(jump);
    Frames(1);
    EXPECT_TRUE(InputAxes::GetButtonDown("Jump"));
    // Nothing releases the button; the press must lapse by itself on the next frame.
    Frames(1);
    EXPECT_FALSE(InputAxes::GetButtonDown("Jump"));
}
}  // namespace gametest
