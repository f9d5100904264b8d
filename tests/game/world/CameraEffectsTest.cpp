// The camera circling effect, objects that keep facing the camera, and the roll pin.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/world/RotateCamEffect.h"
#include "tests/game/world/WorldFixture.h"

namespace gametest {
using namespace game;

// Circling and SignWithoutACamera load the shared scenes, and the other tests call Load
// themselves. cam stays null until Circling has run, so a test that loads its own scene looks its
// objects up by name.
class CameraEffectsTest : public WorldFixture {
protected:
    // The camera 5 m south of the centre and 2 m up, circling it at `speed`.
    void Circling(const std::string& speedAndTarget) {
        // The argument is spliced into the RotateCamEffect component as raw JSON members, so it
        // must be a comma-separated list with no comma at its end.
        Load({R"({"id": "centre", "name": "Centre", "transform": {"position": [0, 0, 0]}})",
              R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 2, -5]}, "components": [
                    {"type": "Camera"}, {"type": "RotateCamEffect", )" + speedAndTarget + "}]}"});
        // Fetched again on every call, because a test may call Circling twice and must not go on
        // reading the first scene's camera.
        cam = Named("Main Camera")->transform();
    }
    // Drops the height so that a length is the level radius: (0, 2, -5) gives 5, where the full
    // distance would be about 5.39.
    static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
    // A sign turned 30 degrees that keeps facing a camera, in a scene with none, for a second.
    void SignWithoutACamera() {
        Load({R"({"name": "Sign", "transform": {"rotation": [0, 30, 0]}, "components": [{"type": "LookCamera"}]})"});
        Seconds(1);
    }
    Transform* cam = nullptr;
};

TEST_F(CameraEffectsTest, RotateCamEffectCirclesTheTargetWhileLookingAtIt) {
    Circling(R"("target": "@centre", "speed": 2)");
    // The steps are counted rather than worked out from the 2 seconds, since how many fit into the
    // frames can vary. With 100 steps the expected angle is 100 * 0.02 * 2 / 5 = 0.8 radians.
    const long steps0 = World::Get().physicsStepCount;
    Seconds(2);
    const float steps = float(World::Get().physicsStepCount - steps0);
    Vec3 p = cam->position();
    EXPECT_NEAR(p.y, 2, 1e-4f) << "it circles level";
    EXPECT_NEAR(glm::length(Flat(p)), 5, 0.05f) << "at the radius it started at";
    // The angle is measured from the south: the start (0, -5) gives atan2(0, 5) = 0, and it grows
    // as x does.
    float swept = std::atan2(p.x, -p.z);
    EXPECT_NEAR(swept, steps * 0.02f * 2 / 5, 0.02f) << "2 m/s along the arc, toward its right (+x from the south)";
    Vec3 toCentre = glm::normalize(-p);
    EXPECT_GT(glm::dot(cam->forward(), toCentre), 0.999f) << "looking at the centre";
}

TEST_F(CameraEffectsTest, RotateCamEffectWithoutSpeedOnlyLooksWithoutTargetIdles) {
    Circling(R"("target": "@centre", "speed": 0)");
    Seconds(1);
    EXPECT_LT(glm::distance(cam->position(), Vec3(0, 2, -5)), 1e-5f);
    EXPECT_GT(glm::dot(cam->forward(), glm::normalize(Vec3(0, -2, 5))), 0.99999f);

    Circling(R"("speed": 3)");
    Seconds(1);
    EXPECT_LT(glm::distance(cam->position(), Vec3(0, 2, -5)), 1e-5f);
    EXPECT_GT(glm::dot(cam->forward(), Vec3(0, 0, 1)), 0.99999f) << "its rotation untouched";
}

TEST_F(CameraEffectsTest, RotateCamEffectStandsStillWhileGameTimeIsFrozen) {
    Circling(R"("target": "@centre", "speed": 2)");
    // Two frames are 0.033 s, longer than a physics step of 0.02 s, so the effect is already under
    // way when time freezes. The comparison below is exact: not even one small step may follow.
    Frames(2);
    Vec3 before = cam->position();
    Time::SetTimeScale(0);
    Seconds(1);
    EXPECT_EQ(cam->position(), before);
}

TEST_F(CameraEffectsTest, LookCameraKeepsFacingTheCameraOfItsFirstFrame) {
    Load({R"({"name": "First Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -5]}, "components": [{"type": "Camera"}]})",
          R"({"name": "Sign", "transform": {"position": [0, 1, 0]}, "components": [{"type": "LookCamera"}]})"});
    Frames(3);
    Transform* sign = Named("Sign")->transform();
    EXPECT_GT(glm::dot(sign->forward(), Vec3(0, 0, -1)), 0.99999f);

    // The tag moves to the second camera, and the assertion proves that Camera::main has followed.
    // The cameras then stand on opposite sides of the sign, so following the wrong one would give
    // a dot product near -1.
    SceneObject* first = Named("First Camera");
    first->tag = "Untagged";
    SceneObject* second = SceneObject::Create("Second Camera");
    second->tag = "MainCamera";
    second->Add<Camera>();
    second->transform()->SetPosition({5, 1, 0});
    ASSERT_EQ(Camera::main(), second->Get<Camera>());
    first->transform()->SetPosition({-5, 1, 0});
    Frames(3);
    EXPECT_GT(glm::dot(sign->forward(), Vec3(-1, 0, 0)), 0.99999f) << "still the first camera, where it went";
}

TEST_F(CameraEffectsTest, LookCameraWithoutAMainCameraWarnsOnce) {
    // Opened before the scene loads, so that a warning from the sign's first frames is caught. A
    // warning repeated each frame would count about 60 over the second.
    LogCapture log;
    SignWithoutACamera();
    int warnings = 0;
    for (auto& l : log.Lines()) warnings += l.find("LookCamera on 'Sign': no main camera") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(CameraEffectsTest, LookCameraWithoutAMainCameraKeepsItsRotation) {
    SignWithoutACamera();
    EXPECT_NEAR(Named("Sign")->transform()->eulerAngles().y, 30, 1e-3f);
}

TEST_F(CameraEffectsTest, SplineStraighterPinsTheLocalRollToNinetyDegrees) {
    Load({R"({"name": "Track", "transform": {"rotation": [0, 90, 0]}, "children": [
            {"name": "Piece", "transform": {"rotation": [20, 40, 10]}, "components": [{"type": "SplineStraighter"}]}]})"});
    Frames(1);
    Transform* piece = Named("Piece")->transform();
    Vec3 e = piece->localEulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 40, 1e-3f);
    EXPECT_NEAR(e.z, 90, 1e-3f);
    piece->Rotate({0, 0, -45});  // a roll by code is undone after the frame
    piece->Rotate({0, 15, 0}, Space::World);
    // Read after both turns and before the frame that restores the roll. Turning about its own z
    // axis leaves forward alone, so this direction holds just the 15 degree world turn, which must
    // survive.
    const Vec3 facing = piece->forward();
    Frames(1);
    EXPECT_NEAR(piece->localEulerAngles().z, 90, 1e-3f);
    EXPECT_GT(glm::dot(piece->forward(), facing), 0.99999f) << "only the roll changes, not where it faces";
}

}  // namespace gametest
