/*
 * Drives a PhysicsWorld through fixed steps of 0.02 s and compares poses, velocities, ray hits and
 * log lines with values worked out by hand. The tests share a fixture whose world already holds a
 * floor, and the misuse cases build a new world each. Step counts stand for time, 50 to the
 * second, so changing kStep changes both the distances and the time left for settling. Where log
 * lines are counted, the capture is opened after the setup, so that the count covers just the
 * calls under test.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

// Angle in radians between the body's own up axis and the world's. Turning about y does not change
// it. The clamp is needed because rounding can leave up.y slightly above 1, where acos gives NaN
// and the comparison would fail for an upright body.
float TiltFromUp(const glm::quat& q) {
    glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
    return std::acos(glm::clamp(up.y, -1.0f, 1.0f));
}

// GoogleTest builds a new fixture for each test, so no body carries over and the floor is the one
// body present at the start. Tests that check BodyCount count it.
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorldTest() { floor = AddFloor(world); }
    PhysicsWorld world;
    BodyId floor;
};

TEST_F(PhysicsWorldTest, ACapsuleComesToRestOnItsFeet) {
    BodyId c = AddCharacter(world, {0.0f, 2.0f, 0.0f});
    // A fall of 2 m takes about 0.64 s, or 32 steps. The rest of the 90 lets the landing settle
    // before the speed is checked.
    StepN(world, 90);
    Pose p = world.GetPose(c);
    EXPECT_NEAR(p.position.y, 0.0f, 0.02f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(world.LinearVelocity(c)), 0.0f, 0.05f);
    EXPECT_LT(TiltFromUp(p.rotation), 1e-3f);
}

TEST_F(PhysicsWorldTest, GravityDefaultsToTheEarths) {
    EXPECT_EQ(world.Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
}

TEST_F(PhysicsWorldTest, AFreeFallGainsGravitysSpeedEachSecond) {
    BodyId c = AddCharacter(world, {0.0f, 20.0f, 0.0f});
    // The fall covers about 4.9 m, so the feet are still some 15 m up and the floor cannot affect
    // the speed.
    StepN(world, 50);  // 1 s of free fall: v = g t
    EXPECT_NEAR(world.LinearVelocity(c).y, -9.81f, 0.01f);
}

TEST_F(PhysicsWorldTest, VelocitySetEachStepMovesTheCapsule) {
    BodyId c = AddCharacter(world, {0.0f, 0.0f, 0.0f});
    StepN(world, 10);
    Walk(world, c, {2.0f, 0.0f, 1.0f}, 50);  // one second
    Pose p = world.GetPose(c);
    EXPECT_NEAR(p.position.x, 2.0f, 0.1f);
    EXPECT_NEAR(p.position.z, 1.0f, 0.05f);
    EXPECT_NEAR(p.position.y, 0.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, WallStopsTheCapsule) {
    BodyId c = AddCharacter(world, {0.0f, 0.0f, 0.0f});
    AddBox(world, {3.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 3.0f}, BodyType::Static, false);  // face at x=3
    // Unhindered, 100 steps at 3 m/s would reach x = 6. The wall must hold the origin one radius
    // short of its face, at 3 - 0.3 = 2.7. The bounds allow 0.02 of penetration and a gap of 0.05.
    Walk(world, c, {3.0f, 0.0f, 0.0f}, 100);
    float x = world.GetPose(c).position.x;
    EXPECT_LT(x, 3.0f - kRadius + 0.02f);
    EXPECT_GT(x, 3.0f - kRadius - 0.05f);
}

TEST_F(PhysicsWorldTest, KinematicSwitchFollowsPosesThenFallsAgainWhenDynamic) {
    BodyId c = AddCharacter(world, {0.0f, 0.0f, 0.0f});
    StepN(world, 10);
    world.SetKinematic(c, true);
    EXPECT_EQ(world.Type(c), BodyType::Kinematic);
    EXPECT_EQ(world.LinearVelocity(c), glm::vec3(0.0f));
    world.SetPose(c, {{0.0f, 3.0f, 0.0f}, glm::quat(1, 0, 0, 0)});
    // In these 0.6 s a dynamic body would have dropped nearly 1.8 m.
    StepN(world, 30);
    EXPECT_NEAR(world.GetPose(c).position.y, 3.0f, 1e-5f);  // no gravity on a kinematic body

    world.SetKinematic(c, false);
    EXPECT_EQ(world.Type(c), BodyType::Dynamic);
    StepN(world, 90);
    EXPECT_NEAR(world.GetPose(c).position.y, 0.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, KinematicBodyMovedByPosesPushesADynamicBody) {
    BodyId pusher = AddBox(world, {-2.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}, BodyType::Kinematic, false);
    BodyId ball = AddBox(world, {0.0f, 0.25f, 0.0f}, {0.25f, 0.25f, 0.25f}, BodyType::Dynamic, false);
    StepN(world, 5);
    for (int i = 1; i <= 100; ++i) {  // 2 m/s for 2 s
        // Each pose is 0.04 m further on, which over a 0.02 s step makes 2 m/s, and i = 100 ends
        // at x = 2. No velocity is set on the pusher, so the one checked below has to come from
        // the change of pose.
        world.SetPose(pusher, {{-2.0f + 0.04f * i, 0.5f, 0.0f}, glm::quat(1, 0, 0, 0)});
        world.Step(kStep);
    }
    EXPECT_NEAR(world.GetPose(pusher).position.x, 2.0f, 1e-5f);
    EXPECT_GT(world.GetPose(ball).position.x, 2.0f + 0.5f - 0.05f);  // ahead of the pusher's face
    EXPECT_NEAR(world.LinearVelocity(pusher).x, 2.0f, 0.01f);
}

TEST_F(PhysicsWorldTest, FrozenRotationStaysUprightWhereAFreeCapsuleTips) {
    BodyId frozen = AddCharacter(world, {0.0f, 0.0f, 0.0f});
    BodyId free = AddCharacter(world, {0.0f, 0.0f, 3.0f});
    // AddCharacter froze this capsule's rotation, so it has to be given back for the comparison.
    world.SetAngularFactor(free, glm::vec3(1.0f));
    // The kerb covers x from 1.8 to 2.2 and z from -2.5 to 5.5, so it crosses both capsules'
    // paths. Its top is at 0.3, well below their middle at 0.8, so the blow tips whatever is free
    // to turn.
    AddBox(world, {2.0f, 0.15f, 1.5f}, {0.2f, 0.15f, 4.0f}, BodyType::Static, false);  // a kerb
    StepN(world, 10);
    for (BodyId id : {frozen, free}) world.SetLinearVelocity(id, {4.0f, 0.0f, 0.0f});
    StepN(world, 60);
    EXPECT_LT(TiltFromUp(world.GetPose(frozen).rotation), 1e-3f);
    EXPECT_EQ(world.AngularVelocity(frozen), glm::vec3(0.0f));
    EXPECT_GT(TiltFromUp(world.GetPose(free).rotation), 0.3f);
}

TEST_F(PhysicsWorldTest, ForceActsDuringTheNextStepOnly) {
    world.SetGravity(glm::vec3(0.0f));
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.mass = 2.0f;
    d.position = {0.0f, 5.0f, 0.0f};
    d.shapes = {ShapeDesc::Sphere(0.5f)};
    BodyId b = world.CreateBody(d);
    world.AddForce(b, {10.0f, 0.0f, 0.0f});
    world.AddForce(b, {10.0f, 0.0f, 0.0f});  // forces add up
    world.Step(kStep);
    // Two forces of 10 on a mass of 2 give 10 m/s², which over 0.02 s adds 0.2 m/s. The second
    // step must leave that at 0.2, while a force still acting would make it 0.4. Gravity is off
    // and the body starts well above the floor, so nothing else changes the speed.
    EXPECT_NEAR(world.LinearVelocity(b).x, 20.0f / 2.0f * kStep, 1e-5f);
    world.Step(kStep);
    EXPECT_NEAR(world.LinearVelocity(b).x, 20.0f / 2.0f * kStep, 1e-5f);
}

TEST_F(PhysicsWorldTest, ACrouchedCapsuleShrinksFromItsTop) {
    BodyId c = AddCharacter(world, {0.0f, 0.0f, 0.0f}, 7);
    StepN(world, 30);
    RayHit hit;
    // At y = 1.2 the ray crosses the standing capsule, which reaches 1.6, but passes over the
    // crouched one, which reaches 0.8. The last ray, at 0.6, shows that the crouched body can
    // still be hit.
    auto headHeightRay = [&] {
        return world.RayCast({-2.0f, 1.2f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f, &hit);
    };
    ASSERT_TRUE(headHeightRay());
    EXPECT_EQ(hit.userValue, 7u);

    // Half the height needs its centre at a quarter of kHeight: 0.4 up with 0.4 below it keeps the
    // bottom at the origin. The pose is checked before a step as well, since the new centre must
    // not shift the origin.
    ShapeDesc crouched = ShapeDesc::Capsule(kRadius, kHeight * 0.5f, {0.0f, kHeight * 0.25f, 0.0f});
    world.SetShapes(c, {&crouched, 1});
    EXPECT_NEAR(world.GetPose(c).position.y, 0.0f, 0.02f);
    StepN(world, 30);
    EXPECT_NEAR(world.GetPose(c).position.y, 0.0f, 0.02f);
    EXPECT_FALSE(headHeightRay());
    EXPECT_TRUE(world.RayCast({-2.0f, 0.6f, 0.0f}, {1.0f, 0.0f, 0.0f}, 4.0f, &hit));
}

TEST_F(PhysicsWorldTest, ShapesOffTheOriginAreHeldAroundTheirCentreOfMass) {
    // A dumbbell whose origin is at one end: the pose is the origin, the spin is about the middle.
    world.SetGravity(glm::vec3(0.0f));
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.position = {0.0f, 5.0f, 0.0f};
    // With damping the spin would slow down and fall short of the half turn expected after one
    // second.
    d.angularDamping = 0.0f;
    d.shapes = {ShapeDesc::Sphere(0.5f, {0.0f, 0.0f, 0.0f}), ShapeDesc::Sphere(0.5f, {2.0f, 0.0f, 0.0f})};
    BodyId b = world.CreateBody(d);
    EXPECT_NEAR(glm::length(world.GetPose(b).position - glm::vec3(0.0f, 5.0f, 0.0f)), 0.0f, 1e-5f);
    world.SetAngularVelocity(b, {0.0f, 0.0f, std::acos(-1.0f)});  // half a turn per second
    StepN(world, 50);
    // The origin end went round the middle (1, 5, 0) to the far side.
    EXPECT_NEAR(glm::length(world.GetPose(b).position - glm::vec3(2.0f, 5.0f, 0.0f)), 0.0f, 0.02f);
}

// Disabled in the air for 20 steps, moved, enabled again and left 90 steps to land.
BodyId LandedAfterADisable(PhysicsWorld& world) {
    // The same sequence as in the test below, without its checks, for a test that needs the landed
    // body as its starting point.
    BodyId c = AddCharacter(world, {0.0f, 2.0f, 0.0f});
    world.SetEnabled(c, false);
    StepN(world, 20);
    world.SetPose(c, {{1.0f, 3.0f, 0.0f}, glm::quat(1, 0, 0, 0)});
    world.SetEnabled(c, true);
    StepN(world, 90);
    return c;
}

TEST_F(PhysicsWorldTest, ADisabledBodyLeavesTheSimulationUntilEnabled) {
    BodyId c = AddCharacter(world, {0.0f, 2.0f, 0.0f});
    world.SetEnabled(c, false);
    EXPECT_FALSE(world.IsEnabled(c));
    StepN(world, 20);
    // Had it stayed in the simulation, 0.4 s of falling would have lowered it by almost 0.8 m.
    EXPECT_NEAR(world.GetPose(c).position.y, 2.0f, 1e-6f);
    world.SetPose(c, {{1.0f, 3.0f, 0.0f}, glm::quat(1, 0, 0, 0)});
    world.SetEnabled(c, true);
    EXPECT_NEAR(world.GetPose(c).position.x, 1.0f, 1e-6f);
    StepN(world, 90);
    EXPECT_NEAR(world.GetPose(c).position.y, 0.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, ABodyFallsThroughADisabledFloor) {
    BodyId c = LandedAfterADisable(world);
    world.SetEnabled(floor, false);
    // Falling freely for 0.4 s takes the feet to about -0.8, past the limit of -0.5. The character
    // is kept awake, so the result does not depend on the floor's removal waking it.
    StepN(world, 20);
    EXPECT_LT(world.GetPose(c).position.y, -0.5f);
}

TEST_F(PhysicsWorldTest, RestingBodiesSleepUnlessKeptAwake) {
    BodyId sleeper = AddBox(world, {0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic, false);
    BodyId awake = AddBox(world, {3.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, BodyType::Dynamic, false);
    world.SetAlwaysAwake(awake, true);
    StepN(world, 200);
    EXPECT_TRUE(world.IsSleeping(sleeper));
    EXPECT_FALSE(world.IsSleeping(awake));
    // A velocity wakes a sleeper, so the motor's writes are never lost.
    world.SetLinearVelocity(sleeper, {1.0f, 0.0f, 0.0f});
    StepN(world, 5);
    EXPECT_FALSE(world.IsSleeping(sleeper));
    // Five steps at 1 m/s cover 0.1 m at most. Half of that is asked for, as friction slows the
    // box.
    EXPECT_GT(world.GetPose(sleeper).position.x, 0.05f);
}

TEST_F(PhysicsWorldTest, ADestroyedIdNeverMatchesTheSlotsNextBody) {
    EXPECT_FALSE(world.IsValid(BodyId{}));
    BodyId a = AddBox(world, {0.0f, 1.0f, 0.0f}, glm::vec3(0.5f), BodyType::Static, false, 11);
    EXPECT_TRUE(world.IsValid(a));
    EXPECT_EQ(world.BodyCount(), 2);
    world.DestroyBody(a);
    EXPECT_FALSE(world.IsValid(a));
    // Nothing else was created since the destroy, so the freed slot has to come back here. Without
    // that reuse the stale id would not be put to the test.
    BodyId b = AddBox(world, {0.0f, 1.0f, 0.0f}, glm::vec3(0.5f), BodyType::Static, false, 22);
    EXPECT_EQ(b.index, a.index);  // the slot is reused...
    EXPECT_NE(b, a);              // ...under a new generation
    EXPECT_FALSE(world.IsValid(a));
}

TEST_F(PhysicsWorldTest, CallsWithADestroyedIdAreRefusedWithOneLine) {
    BodyId a = AddBox(world, {0.0f, 1.0f, 0.0f}, glm::vec3(0.5f), BodyType::Static, false, 11);
    world.DestroyBody(a);
    BodyId b = AddBox(world, {0.0f, 1.0f, 0.0f}, glm::vec3(0.5f), BodyType::Static, false, 22);

    // b now sits in the slot that a still points to, so a lookup by index alone would return 22 or
    // destroy b. Each of the two refused calls logs one line, hence the count of 2.
    LogCapture log;
    EXPECT_EQ(world.UserValue(a), 0u);
    world.DestroyBody(a);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("PhysicsWorld::DestroyBody: body " + std::to_string(a.index) + ":" +
                             std::to_string(a.generation) + " is not alive"));
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_EQ(world.UserValue(b), 22u);
    EXPECT_EQ(world.BodyCount(), 2);
}

// `act` is a plain function pointer, so the lambdas cannot capture and get the world and a static
// box as arguments. `logged` is a part of the expected line, not the whole of it.
struct MisuseCase {
    const char* name;
    void (*act)(PhysicsWorld&, BodyId staticBox);
    const char* logged;
};

TEST_F(PhysicsWorldTest, MisuseIsSurvivedWithOneLineNamingTheFix) {
    const MisuseCase cases[] = {
        {"zero step", [](PhysicsWorld& w, BodyId) { w.Step(0.0f); }, "a step needs a positive time"},
        {"dynamic without mass",
         [](PhysicsWorld& w, BodyId) {
             BodyDesc d;
             d.type = BodyType::Dynamic;
             d.mass = 0.0f;
             d.shapes = {ShapeDesc::Sphere(0.5f)};
             w.CreateBody(d);
         },
         "give it a positive mass"},
        {"negative radius",
         [](PhysicsWorld& w, BodyId) {
             BodyDesc d;
             d.shapes = {ShapeDesc::Capsule(-1.0f, 2.0f)};
             w.CreateBody(d);
         },
         "sizes must be positive and finite"},
        {"bad layer",
         [](PhysicsWorld& w, BodyId) {
             BodyDesc d;
             d.layer = 40;
             w.CreateBody(d);
         },
         "outside 0..31"},
        {"velocity on static",
         [](PhysicsWorld& w, BodyId s) { w.SetLinearVelocity(s, {1, 0, 0}); },
         "is static and has no motion"},
        {"kinematic switch of static", [](PhysicsWorld& w, BodyId s) { w.SetKinematic(s, true); },
         "create it Dynamic or Kinematic"},
        {"zero rotation",
         [](PhysicsWorld& w, BodyId s) { w.SetPose(s, {{0, 1, 0}, glm::quat(0, 0, 0, 0)}); },
         "pass a unit quaternion"},
        {"NaN force",
         [](PhysicsWorld& w, BodyId) {
             BodyDesc d;
             d.type = BodyType::Dynamic;
             d.shapes = {ShapeDesc::Sphere(0.5f)};
             // The body itself is valid, so the one line expected must come from the force.
             w.AddForce(w.CreateBody(d), {std::nanf(""), 0, 0});
         },
         "the force is not finite"},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the effects of one misuse out of the next.
        PhysicsWorld w;
        AddFloor(w);
        BodyId box = AddBox(w, {0, 3, 0}, glm::vec3(0.5f), BodyType::Static, false);
        LogCapture log;
        c.act(w, box);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.logged));
        // Still steps and casts.
        BodyId ball = AddCharacter(w, {5, 1, 0});
        // The character starts 1 m up and lands after about 23 steps. Coming to rest at 0 shows
        // that the world still simulates and collides after the misuse.
        StepN(w, 60);
        EXPECT_NEAR(w.GetPose(ball).position.y, 0.0f, 0.02f);
    }
}

}  // namespace
}  // namespace engine::test
