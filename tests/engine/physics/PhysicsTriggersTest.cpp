// Trigger contacts as the game's trigger points and zones see them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

constexpr uint64_t kFloor = 1;
constexpr uint64_t kZone = 100;
constexpr uint64_t kPlayer = 200;

// "Enter 100/200": phase, trigger's user value, other's user value.
std::string Describe(const TriggerEvent& e) {
    const char* phase = e.phase == TriggerPhase::Enter  ? "Enter"
                        : e.phase == TriggerPhase::Stay ? "Stay"
                                                        : "Exit";
    return std::string(phase) + " " + std::to_string(e.triggerUser) + "/" +
           std::to_string(e.otherUser);
}

std::vector<std::string> Events(const PhysicsWorld& w) {
    std::vector<std::string> out;
    for (const TriggerEvent& e : w.TriggerEvents()) out.push_back(Describe(e));
    return out;
}

std::vector<std::string> StepEvents(PhysicsWorld& w) {
    w.Step(kStep);
    return Events(w);
}

using Strings = std::vector<std::string>;

class PhysicsTriggersTest : public ::testing::Test {
protected:
    PhysicsTriggersTest() {
        AddFloor(world, kFloor);
        // A trigger point standing on the floor: its box and the floor's share a face.
        zone = AddBox(world, {5.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, BodyType::Static, true, kZone, 3);
    }
    PhysicsWorld world;
    BodyId zone;
};

TEST_F(PhysicsTriggersTest, WalkingThroughGivesOneEnterStaysThenOneExit) {
    BodyId player = AddCharacter(world, {0.0f, 0.0f, 0.0f}, kPlayer);
    world.SetTag(player, 9);
    StepN(world, 10);
    std::vector<Strings> perStep;
    for (int i = 0; i < 150; ++i) {  // 3 m/s for 3 s: from x=0 through the zone (4..6) to x=9
        glm::vec3 v = world.LinearVelocity(player);
        world.SetLinearVelocity(player, {3.0f, v.y, 0.0f});
        perStep.push_back(StepEvents(world));
        for (const TriggerEvent& e : world.TriggerEvents()) {
            EXPECT_EQ(e.trigger, zone);
            EXPECT_EQ(e.other, player);
            EXPECT_EQ(e.triggerTag, 3);
            EXPECT_EQ(e.otherTag, 9);
            EXPECT_FALSE(e.otherIsTrigger);
        }
    }
    int enterAt = -1;
    int exitAt = -1;
    for (int i = 0; i < static_cast<int>(perStep.size()); ++i) {
        ASSERT_LE(perStep[i].size(), 1u) << "step " << i;  // the floor never shows up
        if (perStep[i] == Strings{"Enter 100/200"}) {
            EXPECT_EQ(enterAt, -1) << "second enter at step " << i;
            enterAt = i;
        }
        if (perStep[i] == Strings{"Exit 100/200"}) {
            EXPECT_EQ(exitAt, -1) << "second exit at step " << i;
            exitAt = i;
        }
    }
    ASSERT_GE(enterAt, 0);
    ASSERT_GT(exitAt, enterAt);
    for (int i = enterAt + 1; i < exitAt; ++i) EXPECT_EQ(perStep[i], Strings{"Stay 100/200"}) << i;
    for (int i = exitAt + 1; i < 150; ++i) EXPECT_TRUE(perStep[i].empty()) << i;
    // Entered once the capsule's front (x + r) is past the zone's face at x=4: about 1.2 s in.
    EXPECT_NEAR(enterAt * kStep, (4.0f - kRadius) / 3.0f, 0.1f);
    EXPECT_NEAR(exitAt * kStep, (6.0f + kRadius) / 3.0f, 0.1f);
}

TEST_F(PhysicsTriggersTest, OverlappingBoundingBoxesAloneReportNothing) {
    // A kinematic zone: a cube turned 45 degrees about z whose lowest edge hangs 0.01 above the
    // floor (within Bullet's contact threshold), with a crate resting beside it. The zone's
    // bounding box reaches into both; its shape touches neither.
    const float cx = -3.0f;
    BodyDesc d;
    d.type = BodyType::Kinematic;
    d.isTrigger = true;
    d.userValue = 300;
    d.position = {cx, 0.01f + std::sqrt(2.0f) * 0.5f, 0.0f};
    d.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    d.shapes = {ShapeDesc::Box(glm::vec3(0.5f))};
    BodyId tilted = world.CreateBody(d);
    AddBox(world, {cx + 0.8f, 0.25f, 0.0f}, glm::vec3(0.25f), BodyType::Dynamic, false, 600);
    // A static zone sunk into the static floor: two static shapes never report.
    AddBox(world, {0.0f, 0.0f, 8.0f}, glm::vec3(1.0f), BodyType::Static, true, 400);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(StepEvents(world), Strings{}) << i;

    // Lowered into both, the moving zone reports them, in their creation order.
    d.position.y -= 0.2f;
    world.SetPose(tilted, {d.position, d.rotation});
    EXPECT_EQ(StepEvents(world), (Strings{"Enter 300/1", "Enter 300/600"}));
}

struct GoneCase {
    const char* name;
    bool destroy;  // otherwise disable
    bool trigger;  // the trigger goes, otherwise the player
};

TEST_F(PhysicsTriggersTest, DestroyingOrDisablingEitherSideExitsOnceAtTheNextStep) {
    for (GoneCase c : {GoneCase{"destroy player", true, false}, GoneCase{"destroy zone", true, true},
                       GoneCase{"disable player", false, false},
                       GoneCase{"disable zone", false, true}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        AddFloor(w, kFloor);
        BodyId z = AddBox(w, {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f), BodyType::Static, true, kZone);
        BodyId p = AddCharacter(w, {0.0f, 0.0f, 0.0f}, kPlayer);
        EXPECT_EQ(StepEvents(w), Strings{"Enter 100/200"});
        EXPECT_EQ(StepEvents(w), Strings{"Stay 100/200"});
        BodyId gone = c.trigger ? z : p;
        if (c.destroy)
            w.DestroyBody(gone);
        else
            w.SetEnabled(gone, false);
        EXPECT_EQ(Events(w), Strings{"Stay 100/200"});  // the last step's list is left alone
        EXPECT_EQ(StepEvents(w), Strings{"Exit 100/200"});
        EXPECT_EQ(w.TriggerEvents()[0].trigger, z);
        EXPECT_EQ(w.TriggerEvents()[0].other, p);
        EXPECT_EQ(StepEvents(w), Strings{});
        if (!c.destroy) {
            w.SetEnabled(gone, true);
            EXPECT_EQ(StepEvents(w), Strings{"Enter 100/200"});
        }
    }
}

TEST_F(PhysicsTriggersTest, ADisableUndoneBetweenStepsStays) {
    BodyId player = AddCharacter(world, {5.0f, 0.0f, 0.0f}, kPlayer);
    EXPECT_EQ(StepEvents(world), Strings{"Enter 100/200"});
    world.SetEnabled(player, false);
    world.SetEnabled(player, true);
    EXPECT_EQ(StepEvents(world), Strings{"Stay 100/200"});
}

TEST_F(PhysicsTriggersTest, ShapeChangesKeepAContactGoing) {
    BodyId player = AddCharacter(world, {5.0f, 0.0f, 0.0f}, kPlayer);
    EXPECT_EQ(StepEvents(world), Strings{"Enter 100/200"});
    ShapeDesc crouched = ShapeDesc::Capsule(kRadius, kHeight * 0.5f, {0.0f, kHeight * 0.25f, 0.0f});
    world.SetShapes(player, {&crouched, 1});
    EXPECT_EQ(StepEvents(world), Strings{"Stay 100/200"});
    world.SetKinematic(player, true);
    EXPECT_EQ(StepEvents(world), Strings{"Stay 100/200"});
}

TEST_F(PhysicsTriggersTest, KinematicBodyEntersAStaticZone) {
    // The seated player is kinematic; a static zone must still sense it (Bullet's default
    // filter groups leave static-against-kinematic pairs out).
    BodyId player = AddCharacter(world, {0.0f, 0.0f, 0.0f}, kPlayer, BodyType::Kinematic);
    EXPECT_EQ(StepEvents(world), Strings{});
    world.SetPose(player, {{5.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0)});
    EXPECT_EQ(StepEvents(world), Strings{"Enter 100/200"});
}

TEST_F(PhysicsTriggersTest, BodyAsleepInsideAZoneStillStays) {
    BodyId crate = AddBox(world, {5.0f, 0.25f, 0.0f}, glm::vec3(0.25f), BodyType::Dynamic, false, 600);
    EXPECT_EQ(StepEvents(world), Strings{"Enter 100/600"});
    for (int i = 0; i < 200; ++i) EXPECT_EQ(StepEvents(world), Strings{"Stay 100/600"}) << i;
    EXPECT_TRUE(world.IsSleeping(crate));
}

// A still trigger sphere (700) with a crate (600) gone to sleep inside it, its Enter seen.
struct ZoneAndCrate {
    BodyId zone, crate;
};
ZoneAndCrate ZoneOverASleepingCrate(PhysicsWorld& world) {
    BodyDesc d;
    d.type = BodyType::Static;
    d.isTrigger = true;
    d.position = {-5.0f, 1.0f, 0.0f};
    d.shapes = {ShapeDesc::Sphere(1.0f)};
    d.userValue = 700;
    BodyId ball = world.CreateBody(d);
    BodyId crate = AddBox(world, {-5.0f, 0.25f, 0.0f}, glm::vec3(0.25f), BodyType::Dynamic, false, 600);
    EXPECT_EQ(StepEvents(world), (Strings{"Enter 700/600"}));
    StepN(world, 200);
    return {ball, crate};
}

// A still zone need not look at a sleeping body again, but a zone placed elsewhere must: here the
// bounding boxes still overlap after the move while the shapes no longer do.
TEST_F(PhysicsTriggersTest, ZoneMovedOffASleepingBodyExits) {
    const ZoneAndCrate z = ZoneOverASleepingCrate(world);
    ASSERT_TRUE(world.IsSleeping(z.crate));
    EXPECT_EQ(StepEvents(world), (Strings{"Stay 700/600"}));
    world.SetPose(z.zone, {{-4.0f, 1.25f, 0.0f}, glm::quat(1, 0, 0, 0)});
    EXPECT_EQ(StepEvents(world), (Strings{"Exit 700/600"}));
    EXPECT_EQ(StepEvents(world), Strings{});
}

TEST_F(PhysicsTriggersTest, ZoneMovedBackOntoASleepingBodyEntersAgain) {
    const ZoneAndCrate z = ZoneOverASleepingCrate(world);
    ASSERT_TRUE(world.IsSleeping(z.crate));
    world.SetPose(z.zone, {{-4.0f, 1.25f, 0.0f}, glm::quat(1, 0, 0, 0)});
    StepEvents(world);
    StepEvents(world);
    world.SetPose(z.zone, {{-5.0f, 1.0f, 0.0f}, glm::quat(1, 0, 0, 0)});
    EXPECT_EQ(StepEvents(world), (Strings{"Enter 700/600"}));
    EXPECT_TRUE(world.IsSleeping(z.crate));
}

// A dynamic trigger ball dropped onto the zone: it falls through everything, and meets the
// zone (a trigger too) and then the floor.
BodyId DropTriggerBall(PhysicsWorld& world) {
    BodyDesc d;
    d.type = BodyType::Dynamic;
    d.isTrigger = true;
    d.userValue = 500;
    d.position = {5.0f, 3.0f, 0.0f};
    d.shapes = {ShapeDesc::Sphere(0.25f)};
    return world.CreateBody(d);
}

TEST_F(PhysicsTriggersTest, ADynamicTriggerFallsThroughEverything) {
    BodyId ball = DropTriggerBall(world);
    for (int i = 0; i < 60; ++i) StepEvents(world);
    EXPECT_LT(world.GetPose(ball).position.y, -1.0f);
}

TEST_F(PhysicsTriggersTest, TwoTriggersMeetOnceReportedByTheOlder) {
    DropTriggerBall(world);
    Strings all;
    for (int i = 0; i < 60; ++i) {
        for (const std::string& e : StepEvents(world)) all.push_back(e);
        for (const TriggerEvent& e : world.TriggerEvents()) {
            if (e.otherUser == 500) {
                EXPECT_EQ(e.trigger, zone);  // the older trigger reports the pair
                EXPECT_TRUE(e.otherIsTrigger);
            }
        }
    }
    Strings firsts;  // the first event of each pair, in the order they came
    for (const std::string& e : all)
        if (e.rfind("Enter", 0) == 0 || e.rfind("Exit", 0) == 0) firsts.push_back(e);
    EXPECT_EQ(firsts, (Strings{"Enter 100/500", "Enter 500/1", "Exit 100/500", "Exit 500/1"}));
}

TEST_F(PhysicsTriggersTest, OrderIsWhenTheContactBeganThenCreationOrder) {
    // Created in the order early, late; `late` enters before `early`, and then `third` (created
    // last) and a kinematic copy enter in the same step.
    BodyId early = AddCharacter(world, {0.0f, 0.0f, 0.0f}, 201, BodyType::Kinematic);
    BodyId late = AddCharacter(world, {0.0f, 0.0f, 2.0f}, 202, BodyType::Kinematic);
    BodyId third = AddCharacter(world, {0.0f, 0.0f, -2.0f}, 203, BodyType::Kinematic);
    auto place = [&](BodyId id, float x, float z) {
        world.SetPose(id, {{x, 0.0f, z}, glm::quat(1, 0, 0, 0)});
    };
    EXPECT_EQ(StepEvents(world), Strings{});
    place(late, 5.0f, 0.5f);
    EXPECT_EQ(StepEvents(world), Strings{"Enter 100/202"});
    place(third, 5.0f, -0.5f);
    place(early, 4.5f, 0.0f);
    EXPECT_EQ(StepEvents(world), (Strings{"Stay 100/202", "Enter 100/201", "Enter 100/203"}));
    EXPECT_EQ(StepEvents(world), (Strings{"Stay 100/202", "Stay 100/201", "Stay 100/203"}));
    place(late, 0.0f, 2.0f);
    EXPECT_EQ(StepEvents(world), (Strings{"Exit 100/202", "Stay 100/201", "Stay 100/203"}));
}

}  // namespace
}  // namespace engine::test
