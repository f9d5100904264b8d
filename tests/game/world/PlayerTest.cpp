// The player character in small scenes: walking by the stick relative to the camera, walls,
// jumping, the freeze-tag lock, grabbing, sitting down at a seat point and standing up again.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"
#include "engine/physics/PhysicsBody.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/world/ThirdPersonCharacter.h"
#include "game/world/ThirdPersonUserControl.h"
#include "tests/game/world/WorldFixture.h"

namespace gametest {
using namespace game;

class PlayerTest : public WorldFixture {
protected:
    // Floor, camera and player; the player settles on the floor before the test drives it.
    void LoadPlayer(std::vector<std::string> extra = {}, std::string camera = MainCamera()) {
        std::vector<std::string> objects = {Floor(), Player()};
        if (!camera.empty()) objects.push_back(camera);
        objects.insert(objects.end(), extra.begin(), extra.end());
        Load(objects);
        Frames(20);
        player = Named("Player");
        ASSERT_TRUE(player);
        motor = player->Get<ThirdPersonCharacter>();
        control = player->Get<ThirdPersonUserControl>();
        body = player->Get<PhysicsBody>();
        capsule = player->Get<CapsuleShape>();
        anim = player->Get<AnimationController>();
        ASSERT_TRUE(motor && control && body && capsule && anim);
    }
    Vec3 Feet() const { return player->transform()->position(); }
    // The highest the feet get over the next `seconds`.
    float PeakOver(double seconds) {
        float peak = Feet().y;
        for (long i = 0; i < long(seconds * 60); ++i) {
            Frames(1);
            peak = std::max(peak, Feet().y);
        }
        return peak;
    }
    // Walking speed, in m/s once it has turned, with the stick held at `h`, `v`.
    float WalkingSpeed(float h, float v) {
        LoadPlayer();
        Stick(h, v);
        Seconds(1.5);
        Vec3 a = Feet();
        Seconds(2);
        Stick(0, 0);
        return glm::length(Feet() - a) / 2;
    }
    // Walks east for 5 s at the wall along x = 0, whose doorway spans z 6..8; gives where it ends.
    static Vec3 WalkEastToTheWallAt(float z) {
        std::vector<std::string> objects = {Floor(), MainCamera({-9, 3, z}, 90), Player({-3, 0, z}, 90)};
        for (auto& w : WallWithDoorway(0, 7)) objects.push_back(w);
        Load(objects);
        Frames(20);
        Stick(0, 1);
        Seconds(5);  // 8 m of walking
        Vec3 p = Pos("Player");
        Stick(0, 0);
        return p;
    }
    // Locked by freeze tag, the stick pushed and jump and grab pressed.
    void PressEverythingWhileLocked() {
        LoadPlayer();
        FreezeTagGame::ab = true;
        lockedAt = Feet();
        Stick(0, 1);
        InputAxes::PressButton("Jump");
        InputAxes::PressButton("Grab");
    }
    // Half a second locked, then 0.3 s more, then the lock lifted with the stick let go.
    void UnlockAfterAWhile() {
        PeakOver(0.5);
        Seconds(0.3);
        FreezeTagGame::ab = false;
        Stick(0, 0);
    }
    // A seat 3 m ahead, its trigger box standing on the floor; the seat itself a little aside.
    // Walks until the seat point fires.
    void WalkOntoTheSeatPoint() {
        LoadPlayer({R"({"name": "SeatPoint", "transform": {"position": [0, 0, 3]}, "components": [
                 {"type": "BoxShape", "isTrigger": true, "center": [0, 1, 0], "size": [1.5, 2, 1.5]},
                 {"type": "PositioningEventTrigger", "Sit": true, "sittingPosition": "@seat"}]})",
                    R"({"id": "seat", "name": "Seat", "transform": {"position": [0.5, 0, 3.5]}})"});
        seatPoint = Get<PositioningEventTrigger>("SeatPoint");
        ASSERT_TRUE(seatPoint);
        Stick(0, 1);
        for (int i = 0; i < 300 && !seatPoint->firstTriggered; ++i) Frames(1);
        ASSERT_TRUE(seatPoint->firstTriggered);
        Stick(0, 0);
    }
    // On the seat point with the stick held for 4 s: slid onto the seat by then.
    void SitDownOnTheSeat() {
        ASSERT_NO_FATAL_FAILURE(WalkOntoTheSeatPoint());
        Stick(0, 1);
        Seconds(4);
        Stick(0, 0);
    }
    void StandUpFromTheSeat() {
        ASSERT_NO_FATAL_FAILURE(SitDownOnTheSeat());
        motor->Standing();
        for (int i = 0; i < 120 && !capsule->enabled(); ++i) Frames(1);
        ASSERT_TRUE(capsule->enabled());
    }
    void StandWhileFree() {
        LoadPlayer();
        motor->m_GroundCheckDistance = 0.25f;  // a value Standing must keep: no re-initialisation
        standFrom = Feet();
        motor->Standing();
    }
    // A post and a wall: the post's edge strands a child, the wall is one to push against.
    void LoadThePostAndTheWall() {
        LoadPlayer({Wall("Post", {-0.2f, 0, 0}, {0.6f, 1.2f, 0.6f}), Wall("Wall", {0, 0, -3}, {6, 3, 0.4f})});
    }
    void StrandOnThePost() {
        ASSERT_NO_FATAL_FAILURE(LoadThePostAndTheWall());
        player->transform()->SetPosition({0.15f, 1.25f, 0});
        Frames(30);
        ASSERT_GT(Feet().y, 1.1f) << "the fixture: the child rests on the post's edge";
        ASSERT_FALSE(motor->m_IsGrounded);
    }
    Vec3 lockedAt{}, standFrom{};
    PositioningEventTrigger* seatPoint = nullptr;
    SceneObject* player = nullptr;
    ThirdPersonCharacter* motor = nullptr;
    ThirdPersonUserControl* control = nullptr;
    PhysicsBody* body = nullptr;
    CapsuleShape* capsule = nullptr;
    AnimationController* anim = nullptr;
};

TEST_F(PlayerTest, StickWalksRelativeToTheCameraOnTheGround) {
    struct Case {
        float camYaw, camPitch, h, v;
        Vec3 expect;
    } cases[] = {
        {0, 0, 0, 1, {0, 0, 1}},     {0, 0, 1, 0, {1, 0, 0}},     {90, 0, 0, 1, {1, 0, 0}},
        {180, 0, 0, 1, {0, 0, -1}},  {-90, 0, 1, 0, {0, 0, 1}},   {90, 40, 0, 1, {1, 0, 0}},  // pitched camera: flattened
    };
    for (const Case& c : cases) {
        LoadPlayer({}, R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 3, -6], "rotation": [)" +
                      std::to_string(c.camPitch) + ", " + std::to_string(c.camYaw) + R"(, 0]}, "components": [{"type": "Camera"}]})");
        Vec3 from = Feet();
        Stick(c.h, c.v);
        Seconds(1);  // turning toward the direction
        Vec3 mid = Feet();
        Seconds(2);
        Vec3 d = Feet() - mid;
        std::string what = "camera yaw " + std::to_string(c.camYaw) + " pitch " + std::to_string(c.camPitch);
        EXPECT_GT(glm::dot(glm::normalize(d), c.expect), 0.99f) << what;
        EXPECT_GT(glm::length(d), 2.5f) << what << ": full deflection walks at the clip's speed (1.6 m/s)";
        EXPECT_NEAR(Feet().y, 0, 0.02f) << what;
        EXPECT_GT(glm::dot(player->transform()->forward(), c.expect), 0.99f) << what << ": it turns to face its way";
        EXPECT_GT(glm::length(mid - from), 0.3f) << what;
        Stick(0, 0);
    }
}

TEST_F(PlayerTest, LongStickRequestsAreClampedToFullSpeed) {
    struct Case {
        float h, v;
    } cases[] = {{0, 1}, {0.7071f, 0.7071f}, {1, 1}};
    for (const Case& c : cases) EXPECT_NEAR(WalkingSpeed(c.h, c.v), 1.6f, 0.12f) << "stick " << c.h << ", " << c.v;
}

TEST_F(PlayerTest, ShortStickRequestsWalkSlower) {
    EXPECT_NEAR(WalkingSpeed(0, 0.5f), 0.8f, 0.12f);
}

TEST_F(PlayerTest, WallStopsTheWalk) {
    for (float z : {0.0f, -8.0f}) {
        Vec3 p = WalkEastToTheWallAt(z);
        EXPECT_GT(p.x, -1.0f) << "z " << z;
        EXPECT_LT(p.x, -0.2f - 0.3f + 0.02f) << "z " << z << ": the capsule's radius keeps it off the wall's face";
        EXPECT_NEAR(p.z, z, 0.05f);
        EXPECT_NEAR(p.y, 0, 0.05f);
    }
}

TEST_F(PlayerTest, DoorwayLetsTheWalkThrough) {
    Vec3 p = WalkEastToTheWallAt(7);
    EXPECT_GT(p.x, 3.0f);
    EXPECT_NEAR(p.z, 7, 0.05f);
    EXPECT_NEAR(p.y, 0, 0.05f);
}

TEST_F(PlayerTest, JumpOnlyWhileTheBaseLayerPlaysGrounded) {
    LoadPlayer();
    ASSERT_TRUE(anim->CurrentStateInfo(0).IsName("Grounded"));
    InputAxes::PressButton("Jump");
    float peak = PeakOver(1.0);
    // A child's hop: clearly off the ground, yet not up onto a canteen table (0.76 m) and far
    // from the top of a wall (3 m).
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 0.7f);
    Seconds(2);
    EXPECT_NEAR(Feet().y, 0, 0.02f) << "and lands again";
    EXPECT_TRUE(motor->m_IsGrounded);

    anim->Play("Cheer");  // a base-layer state other than "Grounded", on the ground all along
    Frames(1);
    ASSERT_TRUE(motor->m_IsGrounded);
    ASSERT_FALSE(anim->CurrentStateInfo(0).IsName("Grounded"));
    InputAxes::PressButton("Jump");
    EXPECT_LT(PeakOver(0.5), 0.05f);
    EXPECT_FALSE(control->m_Jump) << "the press was used up at the next physics step";
}

TEST_F(PlayerTest, FreezeTagLockHoldsThePlayer) {
    ASSERT_NO_FATAL_FAILURE(PressEverythingWhileLocked());
    EXPECT_LT(PeakOver(0.5), 0.05f);
    EXPECT_TRUE(control->DontCtrl);
    EXPECT_LT(glm::length(Feet() - lockedAt), 0.05f);
}

TEST_F(PlayerTest, FreezeTagLockLetsTheGrabPlay) {
    ASSERT_NO_FATAL_FAILURE(PressEverythingWhileLocked());
    SceneObject* hand = motor->GrabHand.Get();
    ASSERT_TRUE(hand);
    PeakOver(0.5);
    EXPECT_TRUE(hand->IsActive()) << "the grab plays while locked: the hand is out 0.25 s to 0.75 s after it";
    Seconds(0.3);
    EXPECT_FALSE(hand->IsActive());
}

TEST_F(PlayerTest, FreezeTagLockDiscardsTheJump) {
    ASSERT_NO_FATAL_FAILURE(PressEverythingWhileLocked());
    UnlockAfterAWhile();
    EXPECT_LT(PeakOver(0.5), 0.05f) << "the jump pressed while locked is not replayed";
    EXPECT_FALSE(control->DontCtrl);
}

TEST_F(PlayerTest, FreezeTagUnlockLetsThePlayerWalkAgain) {
    ASSERT_NO_FATAL_FAILURE(PressEverythingWhileLocked());
    UnlockAfterAWhile();
    PeakOver(0.5);
    Stick(0, 1);
    Seconds(1);
    EXPECT_GT(Feet().z - lockedAt.z, 0.5f) << "walking again once unlocked";
}

TEST_F(PlayerTest, WithoutAMainCameraThePlayerWarnsOnce) {
    LogCapture log;
    LoadPlayer({}, "");
    EXPECT_EQ(log.Count("Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
                        "camera-relative controls."),
              1);
}

TEST_F(PlayerTest, WithoutAMainCameraTheStickFollowsWorldAxes) {
    LoadPlayer({}, "");
    Stick(1, 0);
    Seconds(3);
    EXPECT_GT(Feet().x, 2.5f);
    EXPECT_NEAR(Feet().z, 0, 0.6f) << "it curves a little while it turns toward +x";
}

TEST_F(PlayerTest, SeatPointSitsThePlayerDownAtOnce) {
    ASSERT_NO_FATAL_FAILURE(WalkOntoTheSeatPoint());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(motor->enabled());
    EXPECT_FALSE(control->enabled());
    EXPECT_TRUE(anim->GetBool("Sitting"));
    EXPECT_NEAR(glm::distance(Feet(), Vec3(0, 0, 3)), 0, 0.01f) << "placed on the point at once";
}

TEST_F(PlayerTest, SeatedPlayerIgnoresTheStick) {
    ASSERT_NO_FATAL_FAILURE(WalkOntoTheSeatPoint());
    Stick(0, 1);
    Seconds(2.5);
    EXPECT_NEAR(glm::distance(Feet(), Vec3(0, 0, 3)), 0, 0.01f) << "the stick does nothing while seated";
    Stick(0, 0);
}

TEST_F(PlayerTest, SeatedPlayerSlidesOntoTheSeat) {
    ASSERT_NO_FATAL_FAILURE(SitDownOnTheSeat());
    EXPECT_TRUE(seatPoint->isSeated) << "slid onto the seat after 2.58 s";
    EXPECT_LT(glm::distance(Feet(), Vec3(0.5f, 0, 3.5f)), 0.1f);
}

TEST_F(PlayerTest, StandingPushesThePlayerForward) {
    ASSERT_NO_FATAL_FAILURE(SitDownOnTheSeat());
    Vec3 seated = Feet();
    Vec3 facing = player->transform()->forward();
    long stepsBefore = World::Get().physicsStepCount;
    motor->Standing();
    EXPECT_FALSE(anim->GetBool("Sitting"));
    EXPECT_TRUE(motor->enabled());
    EXPECT_TRUE(control->enabled());
    long steps = 0;
    for (int i = 0; i < 120 && !capsule->enabled(); ++i) {
        EXPECT_TRUE(body->isKinematic());
        Frames(1);
    }
    steps = World::Get().physicsStepCount - stepsBefore;
    ASSERT_TRUE(capsule->enabled());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_GE(steps, 10 + 4) << "0.1 s of real time, then ten physics steps of pushing";
    EXPECT_LE(steps, 10 + 6);
    Vec3 pushed = Feet() - seated;
    EXPECT_NEAR(glm::dot(pushed, facing), 0.2f, 0.01f) << "forward by the sum of ten frame times";
    EXPECT_NEAR(glm::length(pushed - facing * glm::dot(pushed, facing)), 0, 1e-3f) << "straight ahead only";
}

TEST_F(PlayerTest, SeatPointNeverFiresAgain) {
    ASSERT_NO_FATAL_FAILURE(StandUpFromTheSeat());
    EXPECT_FALSE(seatPoint->Get<BoxShape>()->enabled()) << "the point never fires again";
}

TEST_F(PlayerTest, StoodUpPlayerWalksAgain) {
    ASSERT_NO_FATAL_FAILURE(StandUpFromTheSeat());
    Stick(0, 1);
    Vec3 before = Feet();
    Seconds(1);
    EXPECT_GT(glm::length(Feet() - before), 0.5f) << "free again: the stick walks";
}

TEST_F(PlayerTest, StandingKeepsTheGroundCheckDistance) {
    StandWhileFree();
    EXPECT_FLOAT_EQ(motor->m_GroundCheckDistance, 0.25f);
}

TEST_F(PlayerTest, StandingWhileAlreadyFreeStillPushes) {
    StandWhileFree();
    Seconds(0.5);
    EXPECT_NEAR(Feet().z - standFrom.z, 0.2f, 0.02f);
}

TEST_F(PlayerTest, StandingWhileAlreadyFreeTurnsCollisionBackOn) {
    StandWhileFree();
    Seconds(0.5);
    EXPECT_TRUE(capsule->enabled());
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(PlayerTest, CharacterWithoutAnimationOrCapsuleIsRefusedByTheSceneLoader) {
    struct Case {
        const char* components;
        const char* missing;
    } cases[] = {
        {R"({"type": "PhysicsBody"}, {"type": "CapsuleShape"}, {"type": "ThirdPersonCharacter"})", "AnimationController"},
        {R"({"type": "PhysicsBody"}, {"type": "AnimationController", "controller": "animators/child"}, {"type": "ThirdPersonCharacter"})",
         "CapsuleShape"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string err;
        std::string scene = Scene({Floor(), std::string(R"({"name": "Kid", "tag": "Player", "components": [)") + c.components + "]}"});
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("bad", scene, &err));
        EXPECT_THAT(err, ::testing::HasSubstr(std::string("Kid: ThirdPersonCharacter needs a ") + c.missing)) << err;
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(Named("Kid"), nullptr) << "nothing of the refused scene is left";
    }
}

}  // namespace gametest

namespace gametest {

// Resting on the very edge of a post (the ground probe under the centre finds nothing) the
// motor has no root motion and the child would hang in the falling pose for good; asked to walk
// for 2 s it is put back on the floor, and walks on. Pushing a wall on the floor moves nobody.
TEST_F(PlayerTest, StuckChildIsPutBackOnTheWalkway) {
    LogCapture capture;
    ASSERT_NO_FATAL_FAILURE(StrandOnThePost());
    capture.Clear();
    Stick(0, 1);
    Seconds(1.5);
    EXPECT_GT(Feet().y, 1.1f) << "not before 2 s";
    Seconds(1.5);
    EXPECT_LT(Feet().y, 0.1f) << "back on the floor";
    EXPECT_TRUE(capture.Contains("back on the walkway"));
    Stick(0, 0);
}

TEST_F(PlayerTest, ChildPutBackOnTheWalkwayWalksOn) {
    ASSERT_NO_FATAL_FAILURE(StrandOnThePost());
    Stick(0, 1);
    Seconds(3);
    const Vec3 from = Feet();
    Seconds(2);
    EXPECT_GT(glm::length(Feet() - from), 1.0f) << "and walking again";
    Stick(0, 0);
}

TEST_F(PlayerTest, ChildPushingAWallIsNeverPutBack) {
    LogCapture capture;
    ASSERT_NO_FATAL_FAILURE(LoadThePostAndTheWall());
    // Walking into the wall on the floor: held there, never moved.
    player->transform()->SetPosition({2, 0, -2});
    player->transform()->SetRotation(glm::quat(glm::radians(Vec3(0, 180, 0))));
    Frames(20);
    capture.Clear();
    Stick(0, -1);
    Seconds(5);
    EXPECT_FALSE(capture.Contains("back on the walkway"));
    EXPECT_NEAR(Feet().x, 2, 0.3f);
    Stick(0, 0);
}

}  // namespace gametest
