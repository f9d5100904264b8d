// Ray and sphere casts as the player motor uses them: the ground probe and the headroom check.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

// The user value given to the floor body, returned in hits beside the body id.
constexpr uint64_t kFloor = 1;
const glm::vec3 kDown{0.0f, -1.0f, 0.0f};
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Works on PhysicsWorld directly, without game objects or frames. Each test gets its own world
// with just the floor in it, whose id is kept so that hits can be compared with it.
class PhysicsQueriesTest : public ::testing::Test {
protected:
    PhysicsQueriesTest() { floor = AddFloor(world, kFloor); }
    PhysicsWorld world;
    BodyId floor;
};

TEST_F(PhysicsQueriesTest, RayDownFindsTheFloorThroughATrigger) {
    // The size is given as half extents, so this trigger spans y 0 to 2 and would be met at
    // distance 3.
    BodyId zone = AddBox(world, {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f), BodyType::Static, true, 50);
    RayHit hit;
    // With a direction of length 3, distance must still come back in metres: 5, not 5 / 3.
    ASSERT_TRUE(world.RayCast({0.2f, 5.0f, 0.0f}, kDown * 3.0f, 10.0f, &hit));  // dir not unit
    EXPECT_EQ(hit.body, floor);
    EXPECT_EQ(hit.userValue, kFloor);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - glm::vec3(0.2f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - kUp), 0.0f, 1e-4f);

    QueryOptions withTriggers;
    withTriggers.ignoreTriggers = false;
    ASSERT_TRUE(world.RayCast({0.2f, 5.0f, 0.0f}, kDown, 10.0f, &hit, withTriggers));
    EXPECT_EQ(hit.body, zone);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);

    EXPECT_FALSE(world.RayCast({0.2f, 5.0f, 0.0f}, kDown, 4.9f, &hit));  // too short
}

// The probe starts inside the player's capsule, and ignoreBody keeps that body out of the result.
// The second half checks the option from outside, where the capsule is plainly in the way.
TEST_F(PhysicsQueriesTest, GroundProbeFromTheFeetIgnoresTheOwnCapsule) {
    BodyId player = AddCharacter(world, {0.0f, 0.0f, 0.0f}, 7);
    StepN(world, 30);
    glm::vec3 feet = world.GetPose(player).position;
    QueryOptions own;
    own.ignoreBody = player;
    RayHit hit;
    // The motor's probe, 0.1 long from 0.1 above the feet: resting feet sink just enough.
    ASSERT_TRUE(world.RayCast(feet + kUp * 0.1f, kDown, 0.1f, &hit, own));
    EXPECT_EQ(hit.body, floor);
    // From above the head the capsule is hit unless ignored.
    ASSERT_TRUE(world.RayCast({0.0f, 3.0f, 0.0f}, kDown, 5.0f, &hit));
    EXPECT_EQ(hit.userValue, 7u);
    EXPECT_NEAR(hit.point.y, kHeight, 0.02f);
    ASSERT_TRUE(world.RayCast({0.0f, 3.0f, 0.0f}, kDown, 5.0f, &hit, own));
    EXPECT_EQ(hit.body, floor);
}

TEST_F(PhysicsQueriesTest, RayStartingInsideABoxDoesNotSeeIt) {
    AddBox(world, {0.0f, 2.0f, 0.0f}, glm::vec3(0.5f), BodyType::Static, false, 9);
    RayHit hit;
    // The box spans y 1.5 to 2.5 around the start. The ray leaves through its lower face at 1.5,
    // and that exit must not count as a hit.
    ASSERT_TRUE(world.RayCast({0.0f, 2.0f, 0.0f}, kDown, 10.0f, &hit));
    EXPECT_EQ(hit.body, floor);
}

// The shelf's top at 1.5 lies above the floor, so it would be the nearest hit if the first mask
// did not remove it.
TEST_F(PhysicsQueriesTest, LayerMaskSkipsOtherLayers) {
    BodyDesc d;
    d.position = {0.0f, 1.0f, 0.0f};
    d.shapes = {ShapeDesc::Box(glm::vec3(0.5f))};
    d.layer = 3;
    BodyId shelf = world.CreateBody(d);
    RayHit hit;
    QueryOptions notThree;
    notThree.layerMask = ~(1u << 3);
    ASSERT_TRUE(world.RayCast({0.0f, 5.0f, 0.0f}, kDown, 10.0f, &hit, notThree));
    EXPECT_EQ(hit.body, floor);
    QueryOptions onlyThree;
    onlyThree.layerMask = 1u << 3;
    ASSERT_TRUE(world.RayCast({0.0f, 5.0f, 0.0f}, kDown, 10.0f, &hit, onlyThree));
    EXPECT_EQ(hit.body, shelf);
}

// The motor's headroom check: a sphere of half the capsule radius, starting half a radius above
// the feet (so touching the floor), swept up over the standing height.
bool Headroom(const PhysicsWorld& w, BodyId player, RayHit* hit) {
    QueryOptions own;
    own.ignoreBody = player;
    glm::vec3 feet = w.GetPose(player).position;
    float r = kRadius * 0.5f;
    // The centre starts r above the feet and ends at kHeight, so the sphere's top checks the space
    // up to r beyond the standing height.
    return w.CastSphere(feet + kUp * r, r, kUp, kHeight - r, hit, own);
}

TEST_F(PhysicsQueriesTest, CastSphereUpHitsALowCeilingButNotTheFloorItStartsOn) {
    BodyId player = AddCharacter(world, {0.0f, 0.0f, 0.0f});
    StepN(world, 30);
    RayHit hit;
    // The sphere touches the floor when it starts. A contact that the sweep moves away from must
    // not count, or standing on the ground would always read as no headroom.
    EXPECT_FALSE(Headroom(world, player, &hit));

    // A ceiling whose underside is at 1.2, lower than the standing capsule.
    BodyId ceiling = AddBox(world, {0.0f, 1.7f, 0.0f}, {2.0f, 0.5f, 2.0f}, BodyType::Static, false, 70);
    ASSERT_TRUE(Headroom(world, player, &hit));
    EXPECT_EQ(hit.body, ceiling);
    EXPECT_EQ(hit.userValue, 70u);
    float feet = world.GetPose(player).position.y;
    // The centre goes from r above the feet to r below the underside, so the travel is 1.2 - feet
    // - 2r, and 2r is kRadius.
    EXPECT_NEAR(hit.distance, 1.2f - feet - kRadius, 0.01f);  // sphere top meets the underside
    EXPECT_NEAR(hit.point.y, 1.2f, 0.01f);
    EXPECT_NEAR(glm::length(hit.normal - kDown), 0.0f, 1e-3f);

    // Already pressed against the underside, the sphere is blocked at once.
    ASSERT_TRUE(world.CastSphere({0.0f, 1.2f - 0.1f, 0.0f}, 0.15f, kUp, 1.0f, &hit));
    EXPECT_EQ(hit.body, ceiling);
    EXPECT_NEAR(hit.distance, 0.0f, 1e-4f);
}

TEST_F(PhysicsQueriesTest, CastSphereIgnoresTriggersUnlessAsked) {
    AddBox(world, {0.0f, 2.0f, 0.0f}, glm::vec3(0.5f), BodyType::Static, true, 80);
    RayHit hit;
    EXPECT_FALSE(world.CastSphere({0.0f, 0.5f, 0.0f}, 0.2f, kUp, 3.0f, &hit));
    QueryOptions withTriggers;
    withTriggers.ignoreTriggers = false;
    ASSERT_TRUE(world.CastSphere({0.0f, 0.5f, 0.0f}, 0.2f, kUp, 3.0f, &hit, withTriggers));
    EXPECT_EQ(hit.userValue, 80u);
    // The trigger's underside is at 1.5, so the centre stops at 1.3 after starting from 0.5.
    EXPECT_NEAR(hit.distance, 0.8f, 0.01f);
}

TEST_F(PhysicsQueriesTest, DisabledBodyIsNotHitUntilEnabledAgain) {
    BodyId box = AddBox(world, {0.0f, 2.0f, 0.0f}, glm::vec3(0.5f), BodyType::Dynamic, false, 90);
    world.SetEnabled(box, false);
    RayHit hit;
    ASSERT_TRUE(world.RayCast({0.0f, 5.0f, 0.0f}, kDown, 10.0f, &hit));
    EXPECT_EQ(hit.body, floor);
    // Over 3 m the sphere's lowest point gets down to 1.7, short of the floor, so the miss can
    // only mean that the disabled box was skipped.
    EXPECT_FALSE(world.CastSphere({0.0f, 5.0f, 0.0f}, 0.3f, kDown, 3.0f, &hit));
    world.SetEnabled(box, true);
    ASSERT_TRUE(world.RayCast({0.0f, 5.0f, 0.0f}, kDown, 10.0f, &hit));
    EXPECT_EQ(hit.body, box);
    // Enabled, the box stops the sphere after 2.2 m, with its centre 0.3 above the top at 2.5. The
    // box is dynamic but no step runs, so it has not fallen.
    ASSERT_TRUE(world.CastSphere({0.0f, 5.0f, 0.0f}, 0.3f, kDown, 3.0f, &hit));
    EXPECT_EQ(hit.body, box);
}

TEST_F(PhysicsQueriesTest, CastsSeeABodyMovedSinceTheLastStep) {
    BodyId box = AddBox(world, {10.0f, 2.0f, 0.0f}, glm::vec3(0.5f), BodyType::Static, false, 91);
    // SetPose must be visible to casts at once: a ray that still looked for the box at x = 10
    // would reach the floor instead.
    world.SetPose(box, {{0.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0)});
    RayHit hit;
    ASSERT_TRUE(world.RayCast({0.0f, 5.0f, 0.0f}, kDown, 10.0f, &hit));
    EXPECT_EQ(hit.body, box);
}

// Each call would hit the floor 5 m below if its one bad argument were valid. A bad call returns
// false and logs a single line naming the function and the argument.
TEST_F(PhysicsQueriesTest, BadArgumentsMissWithOneLineEach) {
    LogCapture log;
    RayHit hit;
    EXPECT_FALSE(world.RayCast({0.0f, 5.0f, 0.0f}, glm::vec3(0.0f), 10.0f, &hit));
    EXPECT_FALSE(world.RayCast({0.0f, 5.0f, 0.0f}, kDown, -1.0f, &hit));
    EXPECT_FALSE(world.CastSphere({0.0f, 5.0f, 0.0f}, 0.0f, kDown, 10.0f, &hit));
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("PhysicsWorld::RayCast: the origin or direction"));
    EXPECT_TRUE(log.Contains("PhysicsWorld::RayCast: maxDist is"));
    EXPECT_TRUE(log.Contains("PhysicsWorld::CastSphere: radius is"));
}

TEST_F(PhysicsQueriesTest, ARayCastNeedsNoHitRecordToAnswer) {
    EXPECT_TRUE(world.RayCast({0.0f, 5.0f, 0.0f}, kDown, 10.0f, nullptr));  // out is optional
}

}  // namespace
}  // namespace engine::test
