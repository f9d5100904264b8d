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
};

TEST_F(ControlsTest, JoystickDragPublishesAxesAndReleaseZeroesThem) {
    SceneObject* stick = Named("Joystick");
    ASSERT_TRUE(stick);
    Vec2 c = ScreenCentre(stick);
    UiSystem::Get().PointerDown(1, c);
    UiSystem::Get().PointerMove(1, c + Vec2(400, 0));  // far right: clamped to full deflection
    Frames(1);
    EXPECT_NEAR(Joystick::GetAxis("Horizontal"), 1.0f, 0.01f);
    EXPECT_NEAR(Joystick::GetAxis("Vertical"), 0.0f, 0.01f);
    UiSystem::Get().PointerUp(1, c + Vec2(400, 0));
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
    EXPECT_EQ(Joystick::GetAxis("Vertical"), 0.0f);
}

TEST_F(ControlsTest, JumpButtonPressesTheVirtualButtonForOneFrame) {
    SceneObject* jump = Named("JumpButton");
    ASSERT_TRUE(jump);
    UiSystem::Get().Tap(jump);
    Frames(1);
    EXPECT_TRUE(InputAxes::GetButtonDown("Jump"));
    Frames(1);
    EXPECT_FALSE(InputAxes::GetButtonDown("Jump"));
}
}  // namespace gametest
