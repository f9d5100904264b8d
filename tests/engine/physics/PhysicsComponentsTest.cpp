// Bodies and trigger notices of game objects, driven through scenes and frames as the game uses them.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsComponentsFixture.h"

namespace engine::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The capsule spans y 0 to 1.6 around a centre at 0.8, so the object's origin is at its feet and
// rests at the floor's height. Falling 1 m takes about 0.45 s, some 23 steps of 0.02 s, which
// leaves most of the 100 steps for settling.
TEST_F(PhysicsComponentsTest, APlayerComesToRestOnItsFeet) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 1)}));
    Steps(100);
    SceneObject* player = Find("Player");
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.02f);
    EXPECT_LT(glm::length(player->Get<PhysicsBody>()->velocity()), 0.05f);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation, so a dot product of -1 is also upright.
    EXPECT_NEAR(std::abs(glm::dot(player->transform()->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f)
        << "rotation is frozen";
    EXPECT_FLOAT_EQ(Find("Floor")->transform()->position().y, -0.5f) << "static bodies are not written back";
}

// The capsule's radius of 0.3 widens the contact range: the zone is touched from x = 1.7 to x =
// 4.3, the 2.6 m used below. At 0.06 m a step that gives about 43 steps inside.
TEST_F(PhysicsComponentsTest, BothSidesHearEachNoticeNamingTheOtherShape) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 0, R"(, {"type": "TriggerLog"}, {"type": "Walker", "speed": [3, 0, 0]})"),
                    ZoneJson("Zone", 3)}));
    // 150 steps of 0.06 m carry the player to about x = 9, well past the zone, so the exit is
    // certain to fall within the run.
    Steps(150);  // 3 m/s from x = 0 through the zone spanning x 2..4
    auto n = Take();
    EXPECT_EQ(Count(n, "Zone.Enter(Player:Player)"), 1);
    EXPECT_EQ(Count(n, "Zone.Exit(Player:Player)"), 1);
    EXPECT_EQ(Count(n, "Player.Enter(Zone:Untagged)"), 1);
    EXPECT_EQ(Count(n, "Player.Exit(Zone:Untagged)"), 1);
    int stays = Count(n, "Zone.Stay(Player:Player)");
    EXPECT_GT(stays, 30) << "2.6 m inside at 3 m/s is about 43 steps";
    EXPECT_EQ(Count(n, "Player.Stay(Zone:Untagged)"), stays);
    // Gives the index of the first match, or n.size() when there is none. The two comparisons
    // therefore order the first enter, the first stay and the first exit.
    auto at = [&](const std::string& s) { return std::find(n.begin(), n.end(), s) - n.begin(); };
    EXPECT_LT(at("Zone.Enter(Player:Player)"), at("Zone.Stay(Player:Player)"));
    EXPECT_LT(at("Zone.Stay(Player:Player)"), at("Zone.Exit(Player:Player)"));
    // Walker writes its speed back at each physics step, so friction can only shave each step's
    // travel and the losses do not build up into a slowdown.
    EXPECT_NEAR(Find("Player")->transform()->position().x, 9.0f, 0.4f) << "floor friction takes a little off";
}

// Deactivation has to look like leaving the zone and reactivation like entering it afresh,
// although the player never moves. Both take one step to show up as notices.
TEST_F(PhysicsComponentsTest, DeactivatingThePlayerExitsItsZoneUntilActive) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 0, R"(, {"type": "TriggerLog"})"), ZoneJson("Zone", 0)}));
    Steps(3);
    EXPECT_THAT(Take(), Contains("Zone.Enter(Player:Player)"));
    SceneObject* player = Find("Player");
    player->SetActive(false);
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("Zone.Exit(Player:Player)")) << "the inactive player itself is not told";
    Steps(5);
    EXPECT_THAT(Take(), IsEmpty());
    player->SetActive(true);
    Steps(1);
    // Both objects log again now that the player is active. The matcher is unordered because which
    // side hears first is not part of what is promised, but an extra Stay in the same step would
    // fail it.
    EXPECT_THAT(Take(), UnorderedElementsAre("Zone.Enter(Player:Player)", "Player.Enter(Zone:Untagged)"));
}

// Unlike deactivation, destruction produces no exit: a notice hands over a Shape pointer, and here
// that shape no longer exists when the next step compares overlaps.
TEST_F(PhysicsComponentsTest, DestroyedPlayerIsNeverNamedAgain) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 0), ZoneJson("Zone", 0)}));
    Steps(3);
    Take();
    Destroy(Find("Player"));
    Steps(1);  // destruction takes effect at the end of this frame
    // Throws away what the last frame with a live player logged, so that the list checked below
    // holds only notices from after its removal.
    Take();
    Steps(5);
    EXPECT_THAT(Take(), IsEmpty()) << "its collider is gone by the next step: no exit can name it";
    EXPECT_EQ(PhysicsSystem::Get().world().BodyCount(), 2) << "floor and zone";
}

// Switching off the collider component alone, with its object still active, must end the overlap,
// hide the shape from casts and still let the zone's TriggerLog hear the exit.
TEST_F(PhysicsComponentsTest, ADisabledZoneIsOutOfPlayUntilEnabled) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 0), ZoneJson("Zone", 0)}));
    Steps(3);
    EXPECT_THAT(Take(), Contains("Zone.Enter(Player:Player)"));
    auto* box = Find("Zone")->Get<BoxShape>();
    box->SetEnabled(false);
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("Zone.Exit(Player:Player)"));
    Steps(10);
    EXPECT_THAT(Take(), IsEmpty());
    CastHit hit;
    // At x = 0.5 the ray clears the player's capsule, whose radius is 0.3, but goes through the
    // zone's box, which spans -1 to 1. With triggers asked for, an enabled zone would be hit at y
    // = 2, so reaching the floor shows that it is out of play.
    ASSERT_TRUE(Physics::CastRay({0.5f, 5, 0}, {0, -1, 0}, 10, &hit, Physics::AllLayers, TriggerQuery::Collide));
    EXPECT_NE(hit.shape, box) << "a disabled collider is not hit";
    box->SetEnabled(true);
    Steps(1);
    // Exactly one notice: the step that reports an enter does not add a stay for the same pair.
    EXPECT_THAT(Take(), ElementsAre("Zone.Enter(Player:Player)"));
}

// For a kinematic body the transform leads and the physics body follows, the reverse of a dynamic
// one. The casts check that the shape really moved, not just the transform.
TEST_F(PhysicsComponentsTest, AKinematicBodyFollowsItsTransform) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 3)}));
    SceneObject* player = Find("Player");
    auto* rb = player->Get<PhysicsBody>();
    rb->SetIsKinematic(true);
    // A dynamic body would have dropped about 0.8 m in these 0.4 s.
    Steps(20);
    EXPECT_FLOAT_EQ(player->transform()->position().y, 3.0f) << "kinematic bodies do not fall";

    player->transform()->SetPosition({5, 3, 0});
    Steps(1);
    CastHit hit;
    // The height 3.8 is the middle of the capsule, the transform's 3 plus the centre offset of
    // 0.8. Coming along +z, the ray meets the near side at z = -0.3, one radius before the axis.
    ASSERT_TRUE(Physics::CastRay({5, 3.8f, -5}, {0, 0, 1}, 10, &hit));
    EXPECT_EQ(hit.shape, player->Get<CapsuleShape>());
    EXPECT_EQ(hit.body, rb);
    EXPECT_EQ(hit.transform, player->transform());
    EXPECT_NEAR(hit.point.z, -0.3f, 1e-3f);
    // Same ray through the old position at x = 0: a stale or duplicated body there would be hit.
    EXPECT_FALSE(Physics::CastRay({0, 3.8f, -5}, {0, 0, 1}, 10)) << "nothing left where it was";
}

TEST_F(PhysicsComponentsTest, ABodyMadeDynamicAgainRestsWhereItWasMoved) {
    // Kinematic, held 3 m up for 20 steps, then moved 5 m along x.
    Load(SceneJson({FloorJson(), PlayerJson(0, 3)}));
    SceneObject* player = Find("Player");
    auto* rb = player->Get<PhysicsBody>();
    rb->SetIsKinematic(true);
    Steps(20);
    // Covered in a single step of 0.02 s, 5 m amounts to 250 m/s. If that speed were still on the
    // body when it turns dynamic, it would shoot off along x.
    player->transform()->SetPosition({5, 3, 0});
    Steps(1);

    rb->SetIsKinematic(false);
    Steps(1);
    // One step of gravity adds only about 0.2 m/s, so a limit of 1 m/s leaves room for the fall
    // but not for any leftover of the move.
    EXPECT_LT(glm::length(rb->velocity()), 1.0f) << "the 5 m kinematic move must not fling it";
    Steps(100);
    // The drop from 3 m must be straight down; even a small leftover sideways speed would show
    // within this 1 mm tolerance.
    EXPECT_NEAR(player->transform()->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.02f);
}

// Writing the transform of a dynamic body between steps overrides the simulated pose. The next
// step must start from the new place and not write the old one back over it.
TEST_F(PhysicsComponentsTest, DynamicBodyMovedByCodeIsTeleportedThere) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 0)}));
    Steps(20);
    SceneObject* player = Find("Player");
    player->transform()->SetPosition({4, 1, 2});
    Steps(1);
    EXPECT_NEAR(player->transform()->position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(player->transform()->position().z, 2.0f, 1e-4f);
    // The first step of the fall covers only about 4 mm, so y is still close to 1. A much lower
    // value would mean the height had not been taken over.
    EXPECT_GT(player->transform()->position().y, 0.9f) << "one step of falling from 1 m";
    Steps(60);
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.02f);
}

// Seat changes the body, the collider and the transform from within OnTriggerBegin, so the step
// has to cope with its own shapes changing while it is handing out notices.
TEST_F(PhysicsComponentsTest, ASeatTakesThePlayerInsideTheNotice) {
    Load(SceneJson({FloorJson(), PlayerJson(-2, 0, R"(, {"type": "Walker", "speed": [2, 0, 0]})"),
                    ZoneJson("SeatZone", 1, R"(, {"type": "Seat"}, {"type": "TriggerLog"})")}));
    auto* seat = Find("SeatZone")->Get<Seat>();
    // The capsule touches the zone's edge at x = 0 when its centre is at -0.3. That is 1.7 m at
    // 0.04 m a step, about 43 steps, and the bound of 100 keeps a missed enter from looping for
    // ever.
    for (int i = 0; i < 100 && !seat->seated; ++i) Steps(1);
    ASSERT_EQ(seat->seated, 1);
    // Drops everything up to the step of sitting down, enter included, so that the exit is the
    // only notice left to expect.
    Take();
    SceneObject* player = Find("Player");
    Steps(30);
    EXPECT_THAT(Take(), ElementsAre("SeatZone.Exit(Player:Player)")) << "its collider was switched off";
    // The seat puts the player at the zone's centre (1, 1, 0) plus 0.5 up. Walker still calls
    // SetVelocity on each of the 30 steps, which would carry a dynamic body 1.2 m further.
    EXPECT_NEAR(player->transform()->position().x, 1.0f, 1e-4f) << "seated: the walker's velocity is ignored";
    EXPECT_NEAR(player->transform()->position().y, 1.5f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, StandingUpFromASeatDoesNotFling) {
    // The walker carries the player into the seat's zone; it sits there for 30 steps.
    Load(SceneJson({FloorJson(), PlayerJson(-2, 0, R"(, {"type": "Walker", "speed": [2, 0, 0]})"),
                    ZoneJson("SeatZone", 1, R"(, {"type": "Seat"}, {"type": "TriggerLog"})")}));
    auto* seat = Find("SeatZone")->Get<Seat>();
    for (int i = 0; i < 100 && !seat->seated; ++i) Steps(1);
    ASSERT_EQ(seat->seated, 1);
    Take();
    SceneObject* player = Find("Player");
    Steps(30);

    // Walker has to stop first: it would set 2 m/s again at the next step, break the speed limit
    // checked below and walk the player away from x = 1.
    player->Get<Walker>()->SetEnabled(false);
    // The collider must be back before the body falls, or there is nothing to land on the floor
    // with. This also puts the capsule inside the zone again, but Seat returns early once seated
    // is above 0, so the player is not caught a second time.
    player->Get<CapsuleShape>()->SetEnabled(true);
    player->Get<PhysicsBody>()->SetIsKinematic(false);
    // The jump onto the seat happened before the 30 steps of sitting, so no speed from it may be
    // left when the body turns dynamic here.
    Steps(1);
    EXPECT_LT(glm::length(player->Get<PhysicsBody>()->velocity()), 1.0f);
    Steps(80);
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.02f);
    EXPECT_NEAR(player->transform()->position().x, 1.0f, 0.05f);
}

// The hand is a trigger on a child of the player's PhysicsBody, the backpack a solid child: both
// ride with the body, and what they touch is also told to the player's object.
TEST_F(PhysicsComponentsTest, ChildShapesOfThePhysicsBodyNotifyItsObjectToo) {
    // Depths along z decide who touches whom. The hand covers 0.25 to 0.55 and reaches 0.05 into
    // the friend's box, which starts at 0.5. The backpack covers -0.45 to -0.25 and reaches 0.05
    // into the zone, which ends at -0.4. The player's capsule, -0.3 to 0.3, touches neither, so a
    // notice on the player can only come through a child.
    std::string children = R"([
        {"name": "Hand", "tag": "Grab", "active": false, "transform": {"position": [0, 1, 0.4]},
         "components": [{"type": "SphereShape", "isTrigger": true, "radius": 0.15}, {"type": "TriggerLog"}]},
        {"name": "Backpack", "transform": {"position": [0, 1, -0.35]},
         "components": [{"type": "BoxShape", "size": [0.4, 0.5, 0.2]}, {"type": "TriggerLog"}]}])";
    std::string friendJson = R"({"name": "Friend", "transform": {"position": [0, 1, 0.75]},
        "components": [{"type": "BoxShape", "size": [0.5, 2, 0.5]}, {"type": "TriggerLog"}]})";
    std::string zone = R"({"name": "Zone", "transform": {"position": [0, 1, -0.9]},
        "components": [{"type": "BoxShape", "isTrigger": true, "size": [1, 2, 1]}, {"type": "TriggerLog"}]})";
    Load(SceneJson({FloorJson(), PlayerJson(0, 0, R"(, {"type": "TriggerLog"})", children), friendJson, zone}));
    Steps(1);
    EXPECT_THAT(Take(), UnorderedElementsAre("Zone.Enter(Backpack:Untagged)", "Backpack.Enter(Zone:Untagged)",
                                             "Player.Enter(Zone:Untagged)"))
        << "only the backpack reaches into the zone";

    // Activated only now, so the first step shows the backpack's notices by themselves and this
    // one the hand's.
    Find("Player")->transform()->Find("Hand")->object()->SetActive(true);
    Steps(1);
    auto n = Take();
    EXPECT_THAT(n, Contains("Friend.Enter(Hand:Grab)"));
    EXPECT_THAT(n, Contains("Hand.Enter(Friend:Untagged)"));
    EXPECT_THAT(n, Contains("Player.Enter(Friend:Untagged)"));
    // The hand overlaps the player's capsule, 0.25 against 0.3, yet shapes of one body are not
    // reported to each other. A notice naming the player as the other side would mean that this
    // pair got through.
    for (const auto& s : n) EXPECT_EQ(s.find("(Player:"), std::string::npos) << s << ": the hand is on the player's own body";
    EXPECT_EQ(std::count_if(n.begin(), n.end(), [](const std::string& s) { return s.find("(Hand:") != std::string::npos; }), 1)
        << "only the friend hears of the hand";
    EXPECT_NEAR(Find("Player")->transform()->position().z, 0.0f, 1e-3f) << "the hand pushed nothing";
}

// The zone covers x 2 to 4 and y 0 to 2, so the ray at x = 3 passes through it before the floor.
// If the trigger counted, the distance would be 3 instead of 5.
TEST_F(PhysicsComponentsTest, CastRayHitsTheFloorThroughATriggerUnlessAskedFor) {
    Load(SceneJson({R"({"name": "Floor", "static": true, "layer": 8, "transform": {"position": [0, -0.5, 0]},
                        "components": [{"type": "BoxShape", "size": [40, 1, 40]}]})",
                    ZoneJson("Zone", 3), PlayerJson(-3, 0)}));
    Steps(30);
    auto* floor = Find("Floor")->Get<BoxShape>();
    auto* zone = Find("Zone")->Get<BoxShape>();
    CastHit hit;
    ASSERT_TRUE(Physics::CastRay({3, 5, 0}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.shape, floor);
    EXPECT_EQ(hit.transform, floor->transform());
    // The floor has a shape but no PhysicsBody, and the hit reports that as null. Code that uses
    // hit.body has to check for it.
    EXPECT_EQ(hit.body, nullptr);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    struct Case {
        TriggerQuery q;
        bool hitsTriggers;  // Physics::castsHitTriggers
        BoxShape* expected;
    };
    // Collide and Ignore must win over the global flag, so each is paired with the flag value that
    // says the opposite. UseGlobal is tried with both values and has to follow it.
    for (Case c : {Case{TriggerQuery::Collide, false, zone}, Case{TriggerQuery::UseGlobal, true, zone},
                   Case{TriggerQuery::Ignore, true, floor}, Case{TriggerQuery::UseGlobal, false, floor}}) {
        Physics::castsHitTriggers = c.hitsTriggers;
        ASSERT_TRUE(Physics::CastRay({3, 5, 0}, {0, -1, 0}, 10, &hit, Physics::AllLayers, c.q));
        EXPECT_EQ(hit.shape, c.expected) << int(c.q) << " " << c.hitsTriggers;
    }
    // The flag is static and was left as the last case set it; putting it back keeps the casts
    // below, and later tests, on the default.
    Physics::castsHitTriggers = false;

    // Layer masks carry one bit per layer number, so 1 << 8 admits layer 8 alone and its
    // complement admits the rest.
    EXPECT_TRUE(Physics::CastRay({3, 5, 0}, {0, -1, 0}, 10, &hit, 1 << 8));
    EXPECT_FALSE(Physics::CastRay({3, 5, 0}, {0, -1, 0}, 10, &hit, ~(1 << 8))) << "the floor is on layer 8";
    EXPECT_FALSE(Physics::CastRay({3, 5, 0}, {0, -1, 0}, 4.9f)) << "ends above the floor";
    EXPECT_TRUE(Physics::CastRay({3, 5, 0}, {0, -1, 0}, &hit)) << "no length given: no limit";

    // The motor's ground probe starts inside its own capsule and must find the floor.
    glm::vec3 feet = Find("Player")->transform()->position();
    // The probe starts 0.1 above the feet and ends 0.1 below them. The capsule's lowest point and
    // the floor's top lie at almost the same height, so the shape has to be checked as well as the
    // hit.
    ASSERT_TRUE(Physics::CastRay(feet + glm::vec3(0, 0.1f, 0), {0, -1, 0}, 0.2f, &hit));
    EXPECT_EQ(hit.shape, floor);
}

// From 2 m up, a valid downward cast of length 5 would hit the floor, so the misses come from the
// arguments. A zero length counts as valid but empty: it misses without a log line.
TEST_F(PhysicsComponentsTest, BadCastArgumentsMissWithALineSayingWhy) {
    Load(SceneJson({FloorJson()}));
    struct Case {
        glm::vec3 dir;
        float length;
        float radius;
        int lines;
    };
    for (Case c : {Case{{0, 0, 0}, 5, 0.2f, 1}, Case{{0, -1, 0}, -1, 0.2f, 1}, Case{{0, -1, 0}, 0, 0.2f, 0},
                   Case{{0, -1, 0}, 5, 0, 1}}) {
        // Made anew for each case, so the line count starts at zero every time.
        LogCapture log;
        CastHit hit;
        bool any = Physics::CastSphere({0, 2, 0}, c.radius, c.dir, &hit, c.length);
        // A ray has no radius to get wrong, so the zero radius case runs the sphere cast alone.
        // The other cases run both casts and expect twice the lines.
        if (c.radius > 0) any |= Physics::CastRay({0, 2, 0}, c.dir, c.length, &hit);
        EXPECT_FALSE(any);
        EXPECT_EQ(int(log.Lines().size()), c.radius > 0 ? 2 * c.lines : c.lines) << c.length << " " << c.radius;
    }
}

TEST_F(PhysicsComponentsTest, HeadroomCastSphereSeesTheCeilingNotTheCastersOwnCapsule) {
    std::string ceiling = R"({"name": "Ceiling", "transform": {"position": [0, 1.9, 0]},
        "components": [{"type": "BoxShape", "size": [2, 0.4, 2]}]})";
    Load(SceneJson({FloorJson(), PlayerJson(0, 0), ceiling}));
    Steps(10);
    glm::vec3 feet = Find("Player")->transform()->position();
    const float r = 0.15f;  // half the capsule radius, as the motor casts
    CastHit hit;
    // The ceiling's underside is at 1.9 - 0.2 = 1.7. The sphere's centre starts at 0.15 and stops
    // at 1.55, a travel of 1.4 with the feet at 0, just within the cast length of 1.45.
    ASSERT_TRUE(Physics::CastSphere(feet + glm::vec3(0, r, 0), r, {0, 1, 0}, &hit, 1.6f - r));
    EXPECT_EQ(hit.shape, Find("Ceiling")->Get<BoxShape>());
    EXPECT_NEAR(hit.distance, 1.7f - feet.y - 2 * r, 0.01f);
    // The motor casts like this every step; the next cast leaves out the capsule it started in.
    const float first = hit.distance;
    // Cleared so that the checks below cannot pass on values left from the first cast.
    hit = {};
    ASSERT_TRUE(Physics::CastSphere(feet + glm::vec3(0, r, 0), r, {0, 1, 0}, &hit, 1.6f - r));
    EXPECT_EQ(hit.shape, Find("Ceiling")->Get<BoxShape>());
    EXPECT_FLOAT_EQ(hit.distance, first);
    Find("Ceiling")->SetActive(false);
    // With the ceiling inactive the same sweep must find nothing at all, the player's own capsule
    // included. No step runs in between, so the change has to reach casts at once.
    EXPECT_FALSE(Physics::CastSphere(feet + glm::vec3(0, r, 0), r, {0, 1, 0}, &hit, 1.6f - r));
}

TEST_F(PhysicsComponentsTest, CrouchedCapsuleIsSmallerForTheNextCastAlready) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 0)}));
    Steps(10);
    auto* capsule = Find("Player")->Get<CapsuleShape>();
    EXPECT_TRUE(Physics::CastRay({0, 1.2f, -5}, {0, 0, 1}, 10));
    capsule->SetHeight(capsule->height() / 2);
    capsule->SetCenter(capsule->center() / 2.0f);
    EXPECT_FALSE(Physics::CastRay({0, 1.2f, -5}, {0, 0, 1}, 10)) << "no step needed";
    EXPECT_TRUE(Physics::CastRay({0, 0.6f, -5}, {0, 0, 1}, 10));
    // Simulated on with the smaller shape: had only the height been halved, the bottom would be at
    // 0.4 and the player would sink until that met the floor.
    Steps(30);
    EXPECT_NEAR(Find("Player")->transform()->position().y, 0.0f, 0.02f) << "the feet stay on the floor";
}

TEST_F(PhysicsComponentsTest, PhysicsBodyWithoutAnyShapeWarnsOnceOnItsFirstFrame) {
    // Capturing starts before the load so that a warning given at any point from there on is
    // counted.
    LogCapture log;
    Load(SceneJson({FloorJson(), PlayerJson(0, 0), R"({"name": "Ball", "components": [{"type": "PhysicsBody"}]})"}));
    // Built by code, the collider comes after the PhysicsBody: no warning for it.
    SceneObject* crate = SceneObject::Create("Crate");
    crate->Add<PhysicsBody>();
    crate->Add<BoxShape>();
    // The warning belongs to the first frame; two more show that it is not repeated.
    Steps(3);
    int lines = 0;
    // Counts this warning for any object, so one about the crate or the player would raise the
    // total above 1.
    for (const auto& l : log.Lines()) lines += l.find("PhysicsBody on '") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("PhysicsBody on 'Ball' has no collider"));
}

// With 10 units, 2 kg and 0.02 s: Force gives 10 / 2 · 0.02 = 0.1, Acceleration 10 · 0.02 = 0.2,
// Impulse 10 / 2 = 5, and VelocityChange 10 whatever the mass.
TEST_F(PhysicsComponentsTest, ForceModesChangeVelocityAtTheNextStepOnly) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step, from 10 units on a 2 kg body
    };
    for (Case c : {Case{ForceMode::Force, 0.1f}, Case{ForceMode::Acceleration, 0.2f}, Case{ForceMode::Impulse, 5.0f},
                   Case{ForceMode::VelocityChange, 10.0f}}) {
        SceneObject* go = SceneObject::Create("Probe");
        go->Add<SphereShape>();
        auto* rb = go->Add<PhysicsBody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f) << "not before the step";
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
        // A second step without a new push: a force that was not cleared after use would double
        // the first two results.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode) << ": once only";
        EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-6f) << "no gravity";
        Destroy(go);
        // Destruction takes effect at the end of a frame. Without this step the next probe would
        // be created inside the old one and the two would push each other apart.
        Steps(1);
    }
}

// A sphere sliding along x at 10 m/s with drag 5, its height and rotation frozen.
PhysicsBody* DraggedSled(SceneObject*& go) {
    go = SceneObject::Create("Sled");
    go->Add<SphereShape>();
    auto* rb = go->Add<PhysicsBody>();
    rb->SetDrag(5);
    rb->SetConstraints(BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation);
    // Set before any step has run, this speed must survive until the body is first simulated; both
    // tests below depend on it.
    rb->SetVelocity({10, 0, 0});
    return rb;
}

TEST_F(PhysicsComponentsTest, DragSlowsTheBodyEachStep) {
    SceneObject* go = nullptr;
    PhysicsBody* rb = DraggedSled(go);
    Steps(1);
    // Tells the linear factor from an exponential one: exp(-0.1) would give 9.05, far outside the
    // tolerance.
    EXPECT_NEAR(rb->velocity().x, 9.0f, 1e-4f) << "10 · (1 - 5 · 0.02)";
}

TEST_F(PhysicsComponentsTest, AFrozenPositionAxisKeepsOnlyTheOtherMotion) {
    SceneObject* go = nullptr;
    DraggedSled(go);
    Steps(1);
    Steps(20);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 0.0f) << "y is frozen: gravity does nothing";
    // Losing a tenth of its speed each step, the sled covers about 1.6 m in 21 steps, so 1 m shows
    // that freezing y left x free.
    EXPECT_GT(go->transform()->position().x, 1.0f);
}

// Drag only slows a body down: a ball at rest with drag falls asleep (its contact then costs the
// step nothing) and a push wakes it again.
const char* const kDraggedBall = R"({"name": "Ball", "transform": {"position": [0, 0.5, 0]},
        "components": [{"type": "PhysicsBody", "mass": 0.4, "drag": 0.6, "angularDrag": 2},
                       {"type": "SphereShape", "radius": 0.5}]})";

TEST_F(PhysicsComponentsTest, ABallWithDragFallsAsleepAtRest) {
    Load(SceneJson({FloorJson(), kDraggedBall}));
    auto* rb = Find("Ball")->Get<PhysicsBody>();
    // The ball starts with its centre one radius above the floor, already in contact, so these 4 s
    // need no time for a fall.
    Steps(200);  // Bullet lets a body sleep after 2 s below its thresholds
    EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(PhysicsComponentsTest, APushWakesASleepingBall) {
    Load(SceneJson({FloorJson(), kDraggedBall}));
    auto* rb = Find("Ball")->Get<PhysicsBody>();
    Steps(200);
    // A velocity written to a sleeping body would have no effect unless the call also wakes it,
    // since sleeping bodies are not moved.
    rb->SetVelocity({2, 0, 0});
    Steps(10);
    EXPECT_FALSE(rb->IsSleeping());
    // Without losses 10 steps at 2 m/s make 0.4 m; half of that allows for drag and floor
    // friction.
    EXPECT_GT(Find("Ball")->transform()->position().x, 0.2f);
}

// Which kind of body a shape gets depends on whether its object has a PhysicsBody, and that can
// change at run time in both directions. Each change must replace the old body, not add a second
// one.
TEST_F(PhysicsComponentsTest, PhysicsBodyAddedByCodeTakesOverTheStaticShape) {
    Load(SceneJson({FloorJson(), R"({"name": "Crate", "transform": {"position": [0, 3, 0]},
                                    "components": [{"type": "BoxShape"}]})"}));
    Steps(10);
    SceneObject* crate = Find("Crate");
    EXPECT_FLOAT_EQ(crate->transform()->position().y, 3.0f);
    crate->Add<PhysicsBody>();
    Steps(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    EXPECT_EQ(PhysicsSystem::Get().world().BodyCount(), 2) << "its static body went";
    // Destroys the component alone; the crate and its BoxShape live on and need a static body
    // again.
    Destroy(crate->Get<PhysicsBody>());
    Steps(1);  // gone at the end of this frame
    // Lifted only after the PhysicsBody is gone. A crate that was still dynamic would fall about
    // 0.8 m in the next 20 steps.
    crate->transform()->SetPosition({0, 3, 0});
    Steps(20);
    EXPECT_FLOAT_EQ(crate->transform()->position().y, 3.0f) << "static again without its PhysicsBody";
}

// A default box of size 1 under scale (20, 2, 20) spans -10 to 10 in x and z and has its top at y
// = 0. The rays at 9 and 11 lie on either side of that edge, and no step runs before them.
TEST_F(PhysicsComponentsTest, ScaledStaticBoxBlocksWithItsScaledSize) {
    Load(SceneJson({R"({"name": "Floor", "transform": {"position": [0, -1, 0], "scale": [20, 2, 20]},
                        "components": [{"type": "BoxShape"}]})"}));
    CastHit hit;
    ASSERT_TRUE(Physics::CastRay({9, 5, 9}, {0, -1, 0}, 10, &hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_FALSE(Physics::CastRay({11, 5, 0}, {0, -1, 0}, 10));
    EXPECT_NEAR(hit.shape->bounds().size().x, 20.0f, 1e-4f);
}

// A behaviour that needs "a collider" is satisfied by any collider type: they are registered
// as kinds of Shape.
class NeedsShape : public Behaviour {
public:
    // Names the base type, so the check has to accept a component of any type registered as a kind
    // of it.
    static void Reflect(TypeBuilder<NeedsShape>& t) { t.Requires<Shape>(); }
};

TEST_F(PhysicsComponentsTest, ShapeTypesSatisfyARequirementForACollider) {
    Registry::Get().Register<NeedsShape>("NeedsShape");
    Load(SceneJson({R"({"name": "Spot", "components": [{"type": "CapsuleShape"}, {"type": "NeedsShape"}]})"}));
    std::string error;
    LogCapture log;
    // A PhysicsBody is not a Shape, so this scene must be refused with an error naming both types,
    // while the one above with a capsule loads.
    EXPECT_FALSE(Scenes::Get().LoadSceneFromText(
        "bad", SceneJson({R"({"name": "Spot", "components": [{"type": "PhysicsBody"}, {"type": "NeedsShape"}]})"}), &error));
    EXPECT_NE(error.find("NeedsShape needs a Shape"), std::string::npos) << error;
}

TEST_F(PhysicsComponentsTest, ResetEmptiesThePhysicsWorld) {
    Load(SceneJson({FloorJson(), PlayerJson(0, 0), ZoneJson("Zone", 0)}));
    // Moved off its default so that the check after the reset can tell restored gravity from
    // gravity that was never changed.
    Physics::SetGravity({0, -1, 0});
    Steps(3);
    // Reset works at once, without a further frame: bodies, gravity and what casts can see are all
    // checked straight after it.
    World::Get().Reset();
    EXPECT_EQ(PhysicsSystem::Get().world().BodyCount(), 0);
    EXPECT_FLOAT_EQ(Physics::gravity().y, -9.81f);
    EXPECT_FALSE(Physics::CastRay({0, 5, 0}, {0, -1, 0}, 10));
}

}  // namespace
}  // namespace engine::test
