/*
 * Checks the crowd against answers found another way: agents are given destinations and advanced
 * in fixed steps, then their positions, velocities and remaining distances are compared with known
 * points, with paths from CalculatePath or with a second crowd. The first fixture shares a doorway
 * level, the id tests need no mesh because they only exercise slots, and the later tests build
 * their own floors. A crowd is given a bare pointer to its mesh, so the mesh is created first and
 * kept until the crowd is gone. Captured log lines show that refused calls are reported without
 * flooding the log.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/glm.hpp>
#include <recastnavigation/DetourCrowd.h>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavGeometry.h"
#include "NavTestLevels.h"

namespace engine {
namespace {

using navtest::Doorways;
// Simulated time, whatever the real time: 60 steps make one second, so runs are repeatable.
constexpr float Frame = 1.0f / 60.0f;

// Sums the straight pieces between corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7. With no
// corner or just one the loop does not run and the length is 0.
float PathLength(const std::vector<glm::vec3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

class NavCrowdTest : public ::testing::Test {
protected:
    void SetUp() override {
        mesh = Doorways::Mesh();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use mesh and
        // crowd unchecked.
        ASSERT_NE(mesh, nullptr);
        crowd = std::make_unique<NavCrowd>(mesh.get());
    }

    // Steps frames until done() holds or the time runs out; returns the seconds it took (or -1).
    float StepUntil(float maxSeconds, const std::function<bool()>& done) {
        // The condition is tested before each step, so one that already holds returns 0 without
        // moving anything.
        for (int frame = 0; frame * Frame < maxSeconds; ++frame) {
            if (done()) return frame * Frame;
            crowd->Advance(Frame);
        }
        // The last step has not been tested yet. Since 0 is a valid time, failure is -1 and
        // callers check for at least 0.
        return done() ? maxSeconds : -1.0f;
    }
    // The condition never holds, so the full time is run; the -1 that comes back means nothing
    // here.
    void Step(float seconds) { StepUntil(seconds, [] { return false; }); }

    // An agent sent across the level, stopped after a second and held for another one.
    void StopOnItsWay(AgentId& kid) {
        // The id comes back through the parameter because ASSERT macros need a function that
        // returns void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with
        // an agent that was never sent off.
        kid = crowd->AddAgent({2, 0, 5});
        ASSERT_TRUE(crowd->SetDestination(kid, {18, 0, 5}));
        Step(1.0f);
        crowd->SetStopped(kid, true);
        Step(1.0f);
    }

    // Declared before crowd, so it is destroyed after it; the crowd holds a pointer into this
    // mesh.
    std::unique_ptr<NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;
};

// The wandering child's loop: head for each waypoint in turn, wait until the path left is
// shorter than the stopping distance, and start again from the first.
TEST_F(NavCrowdTest, WalksACircuitOfFourWaypointsBackToTheFirst) {
    const glm::vec3 waypoints[] = {{3, 0, 5}, {10, 0, 1.5f}, {17, 0, 5}, {10, 0, 8.5f}};
    AgentParams params;
    params.stoppingDistance = 0.5f;
    const AgentId kid = crowd->AddAgent(waypoints[0], params);
    ASSERT_FALSE(kid.IsNull());

    std::vector<int> reached;
    std::vector<glm::vec3> corners;
    for (int leg = 1; leg <= 4; ++leg) {
        // The remainder closes the circuit: legs 1, 2, 3, 4 head for waypoints 1, 2, 3, 0.
        const glm::vec3 target = waypoints[leg % 4];
        ASSERT_TRUE(crowd->SetDestination(kid, target));
        EXPECT_FALSE(crowd->PathPending(kid));
        // The path is there at once, and its length is the whole walk, not just the next corners.
        ASSERT_NE(mesh->CalculatePath(crowd->Position(kid), target, corners), PathStatus::Invalid);
        EXPECT_NEAR(crowd->RemainingDistance(kid), PathLength(corners), 0.02f) << "leg " << leg;

        float last = crowd->RemainingDistance(kid);
        const float took = StepUntil(30.0f, [&] {
            const float now = crowd->RemainingDistance(kid);
            // Compared with the frame before, not with the start of the leg; 2 cm of slack covers
            // small corrections of the path.
            EXPECT_LE(now, last + 0.02f) << "leg " << leg << ": the distance left must shrink";
            last = now;
            return now < params.stoppingDistance;
        });
        ASSERT_GE(took, 0.0f) << "leg " << leg << " never arrived";
        reached.push_back(leg % 4);
    }
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 0}));
    // Arrival was judged along the path, and the straight distance cannot be longer than that, so
    // the stopping distance plus a little slack bounds it.
    EXPECT_LT(glm::distance(crowd->Position(kid), waypoints[0]), params.stoppingDistance + 0.05f);
}

TEST_F(NavCrowdTest, RemainingDistanceFollowsTheWholePathAsTheAgentWalks) {
    const AgentId kid = crowd->AddAgent({2, 0, 5});
    const glm::vec3 target(18, 0, 5);
    ASSERT_TRUE(crowd->SetDestination(kid, target));
    EXPECT_EQ(crowd->CurrentPathStatus(kid), PathStatus::Complete);
    std::vector<glm::vec3> corners;
    for (int second = 0; second < 4; ++second) {
        // Planned afresh from where the agent stands now, so at 0, 1, 2 and 3 seconds the crowd's
        // figure meets an independent one.
        ASSERT_EQ(mesh->CalculatePath(crowd->Position(kid), target, corners), PathStatus::Complete);
        if (second == 0) {
            // Checked only at the start, since corners drop away as the agent passes them. With
            // four or fewer, adding up just the corners the crowd keeps would pass as well.
            EXPECT_GT(corners.size(), 4u) << "more corners than the crowd keeps";
        }
        EXPECT_NEAR(crowd->RemainingDistance(kid), PathLength(corners), 0.05f) << "second " << second;
        Step(1.0f);
    }
}

TEST_F(NavCrowdTest, ComesToRestAtTheStoppingDistance) {
    const struct {
        float stopping;
        bool braking;
        // Bounds on the straight distance to the target once the agent is at rest.
        float nearest, farthest;
    } cases[] = {
        {2.0f, true, 1.85f, 2.0f},   // brakes so as to stop right there
        {0.0f, true, 0.0f, 0.05f},   // walks onto the point
        {2.0f, false, 0.5f, 2.0f},   // stops at 2 m and rolls on while it brakes
    };
    for (const auto& c : cases) {
        // A new crowd for each case, or the agent of the previous case would still be standing
        // near the target.
        crowd = std::make_unique<NavCrowd>(mesh.get());
        AgentParams params;
        params.stoppingDistance = c.stopping;
        params.autoBraking = c.braking;
        const AgentId kid = crowd->AddAgent({1, 0, 5}, params);
        const glm::vec3 target(6, 0, 5);
        ASSERT_TRUE(crowd->SetDestination(kid, target));
        Step(5.0f);
        const float d = glm::distance(crowd->Position(kid), target);
        EXPECT_GE(d, c.nearest) << "stopping " << c.stopping << " braking " << c.braking;
        EXPECT_LE(d, c.farthest) << "stopping " << c.stopping << " braking " << c.braking;
        EXPECT_LT(glm::length(crowd->Velocity(kid)), 0.01f);
        // Arriving does not drop the path. This matters for the next check, because without a path
        // the distance left is reported as 0.
        EXPECT_TRUE(crowd->HasPath(kid));
        // At rest, the distance left is the straight distance to the end of the path.
        EXPECT_NEAR(crowd->RemainingDistance(kid), d, 1e-3f);
    }
}

TEST_F(NavCrowdTest, StartingWithinTheStoppingDistanceStaysPut) {
    AgentParams params;
    // The target is 1 m away, well inside 3 m, so the agent counts as arrived before its first
    // step.
    params.stoppingDistance = 3.0f;
    const AgentId kid = crowd->AddAgent({3, 0, 5}, params);
    const glm::vec3 start = crowd->Position(kid);
    ASSERT_TRUE(crowd->SetDestination(kid, {4, 0, 5}));
    Step(1.0f);
    EXPECT_LT(glm::distance(crowd->Position(kid), start), 0.01f);
    EXPECT_NEAR(crowd->RemainingDistance(kid), 1.0f, 0.01f);

    // A shorter stopping distance sends it on again.
    crowd->SetStoppingDistance(kid, 0.25f);
    // The new distance applies to the path it already has, with no second SetDestination: from 1 m
    // away it walks about 0.75 m and stops.
    Step(3.0f);
    EXPECT_NEAR(glm::distance(crowd->Position(kid), glm::vec3(4, 0, 5)), 0.25f, 0.05f);
}

TEST_F(NavCrowdTest, AStoppedAgentHoldsItsPath) {
    AgentId kid;
    ASSERT_NO_FATAL_FAILURE(StopOnItsWay(kid));
    EXPECT_TRUE(crowd->IsStopped(kid));
    EXPECT_LT(glm::length(crowd->Velocity(kid)), 0.01f);
    // Measured after it has come to rest, so any change in the next second would mean the held
    // path was altered.
    const float left = crowd->RemainingDistance(kid);
    Step(1.0f);
    EXPECT_TRUE(crowd->HasPath(kid));
    EXPECT_NEAR(crowd->RemainingDistance(kid), left, 0.01f);
}

TEST_F(NavCrowdTest, AStoppedAgentResumesItsPathWhenReleased) {
    AgentId kid;
    ASSERT_NO_FATAL_FAILURE(StopOnItsWay(kid));
    Step(1.0f);
    // No new destination is set: reaching the end shows that the old path survived the hold.
    crowd->SetStopped(kid, false);
    EXPECT_GE(StepUntil(20.0f, [&] { return crowd->RemainingDistance(kid) < 0.1f; }), 0.0f);
}

TEST_F(NavCrowdTest, SpeedZeroHoldsTheAgentUntilASpeedIsSet) {
    const AgentId kid = crowd->AddAgent({2, 0, 5});
    crowd->SetSpeed(kid, 0.0f);
    // Accepted although the agent cannot move yet; the path waits for a speed.
    ASSERT_TRUE(crowd->SetDestination(kid, {5, 0, 5}));
    Step(1.0f);
    EXPECT_LT(glm::distance(crowd->Position(kid), glm::vec3(2, 0, 5)), 0.01f);
    crowd->SetSpeed(kid, 1.5f);
    EXPECT_FLOAT_EQ(crowd->Speed(kid), 1.5f);
    // At 1.5 m/s it covers at most 1.5 of the 3 m, so it has time to reach full speed and is not
    // yet slowing down for the target.
    Step(1.0f);
    const glm::vec3 v = crowd->Velocity(kid);
    EXPECT_NEAR(glm::length(v), 1.5f, 0.05f);
    // Nearly all of the speed has to be along +x, towards the target; the length alone would not
    // show the direction.
    EXPECT_GT(v.x, 1.4f);
    EXPECT_NEAR(glm::length(crowd->DesiredVelocity(kid)), 1.5f, 0.05f);
}

TEST_F(NavCrowdTest, WarpTeleportsKeepingTheId) {
    const AgentId kid = crowd->AddAgent({2, 0, 5});
    ASSERT_TRUE(crowd->SetDestination(kid, {18, 0, 5}));
    Step(0.5f);
    ASSERT_TRUE(crowd->Warp(kid, {16, 0, 2}));
    EXPECT_TRUE(crowd->IsAgent(kid));
    EXPECT_LT(glm::distance(crowd->Position(kid), glm::vec3(16, 0, 2)), 0.01f);
    // The old path started somewhere else, so a warp drops it, and the caller has to set a
    // destination again.
    EXPECT_FALSE(crowd->HasPath(kid));
    // Compared exactly, before any further step: the warp clears the velocity and does not leave
    // the agent to brake.
    EXPECT_EQ(glm::length(crowd->Velocity(kid)), 0.0f);
    Step(0.5f);
    EXPECT_LT(glm::distance(crowd->Position(kid), glm::vec3(16, 0, 2)), 0.01f) << "no path, no walking";
    ASSERT_TRUE(crowd->SetDestination(kid, {18, 0, 2}));
    EXPECT_GE(StepUntil(5.0f, [&] { return crowd->RemainingDistance(kid) < 0.1f; }), 0.0f);
}

TEST_F(NavCrowdTest, WarpOffTheMeshIsRefusedWithOneLine) {
    // The agent first warps onto the mesh and walks on from there.
    const AgentId kid = crowd->AddAgent({2, 0, 5});
    ASSERT_TRUE(crowd->SetDestination(kid, {18, 0, 5}));
    Step(0.5f);
    ASSERT_TRUE(crowd->Warp(kid, {16, 0, 2}));
    Step(0.5f);
    ASSERT_TRUE(crowd->SetDestination(kid, {18, 0, 2}));
    StepUntil(5.0f, [&] { return crowd->RemainingDistance(kid) < 0.1f; });

    // Off the mesh: refused, logged, nothing moves.
    LogCapture log;
    // No step runs between this and the comparison, so the positions must be equal to the bit; a
    // refused warp may not even nudge the agent.
    const glm::vec3 before = crowd->Position(kid);
    EXPECT_FALSE(crowd->Warp(kid, {60, 0, 60}));
    EXPECT_EQ(crowd->Position(kid), before);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(NavCrowdTest, AnIslandTargetWalksToTheNearestReachablePoint) {
    const AgentId kid = crowd->AddAgent({15, 0, 5});
    // An unreachable target on the mesh is accepted and gives a partial path, unlike one off the
    // mesh, which is refused.
    ASSERT_TRUE(crowd->SetDestination(kid, {33, 0, 5}));
    EXPECT_EQ(crowd->CurrentPathStatus(kid), PathStatus::Partial);
    // The distance left counts to the end of the partial path, so it reaches zero near x = 19.65
    // though the target lies at x = 33. Only the path status tells this from a real arrival.
    EXPECT_GE(StepUntil(10.0f, [&] { return crowd->RemainingDistance(kid) < 0.05f; }), 0.0f);
    EXPECT_NEAR(crowd->Position(kid).x, 20.0f - 0.35f, 0.3f);
}

TEST_F(NavCrowdTest, RefusedDestinationsLeaveThePathWithOneLine) {
    const AgentId kid = crowd->AddAgent({2, 0, 5});
    ASSERT_TRUE(crowd->SetDestination(kid, {5, 0, 5}));
    LogCapture log;
    // The same refusal five times gives one line, so code that asks again every frame does not
    // fill the log.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(crowd->SetDestination(kid, {60, 0, 60}));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(crowd->HasPath(kid));
    EXPECT_NEAR(crowd->Destination(kid).x, 5.0f, 0.01f);
}

TEST_F(NavCrowdTest, ResetPathStopsTheAgent) {
    const AgentId kid = crowd->AddAgent({2, 0, 5});
    ASSERT_TRUE(crowd->SetDestination(kid, {18, 0, 5}));
    Step(1.0f);
    crowd->ResetPath(kid);
    EXPECT_FALSE(crowd->HasPath(kid));
    // An agent at its goal reports about zero too, so HasPath is needed to tell the two apart.
    EXPECT_EQ(crowd->RemainingDistance(kid), 0.0f);
    EXPECT_EQ(crowd->CurrentPathStatus(kid), PathStatus::Invalid);
    // This second lets it roll to a stop; only then is the resting place taken.
    Step(1.0f);
    const glm::vec3 rest = crowd->Position(kid);
    Step(1.0f);
    EXPECT_LT(glm::distance(crowd->Position(kid), rest), 0.01f);
}

// Without a mesh (or off it) agents stay where they are put, and say so once each.
TEST(NavCrowdWithoutMesh, AgentsOffAMeshStayPutWithOneLineEach) {
    NavGeometry g;
    g.AddFloor(0, 0, 10, 10, 0);
    auto mesh = NavMesh::Build(g.Verts(), g.Tris());
    ASSERT_NE(mesh, nullptr);
    const struct {
        const char* name;
        NavMesh* mesh;
        glm::vec3 feet;
    } cases[] = {{"no mesh", nullptr, {3, 0, 3}}, {"far from the mesh", mesh.get(), {40, 0, 40}}};
    for (const auto& c : cases) {
        // Opened before the agent is added, so the single line has to cover AddAgent and all
        // thirty refused destinations together.
        LogCapture log;
        NavCrowd crowd(c.mesh);
        const AgentId kid = crowd.AddAgent(c.feet);
        // Being off the mesh is no reason to refuse an agent: it gets a valid id and can be asked
        // about like the others.
        ASSERT_FALSE(kid.IsNull()) << c.name;
        EXPECT_FALSE(crowd.IsOnMesh(kid)) << c.name;
        for (int i = 0; i < 30; ++i) {
            EXPECT_FALSE(crowd.SetDestination(kid, {5, 0, 5})) << c.name;
            crowd.Advance(Frame);
        }
        EXPECT_EQ(crowd.Position(kid), c.feet) << c.name;
        EXPECT_FALSE(crowd.HasPath(kid)) << c.name;
        EXPECT_EQ(crowd.RemainingDistance(kid), 0.0f) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        // The line names the agent by its id, so it can be traced to one agent among many.
        EXPECT_NE(log.Lines()[0].find(std::to_string(kid.value)), std::string::npos) << log.Lines()[0];
    }
}

// A crowd of two slots, both taken by a (at the origin) and b.
class NavCrowdIds : public ::testing::Test {
protected:
    // Static, because it is called while the fixture's members are still being initialised.
    static NavCrowdSettings TwoSlots() {
        NavCrowdSettings settings;
        settings.maxAgents = 2;
        return settings;
    }
    // Frees a's slot and gives it to c.
    void ReplaceAWithC() {
        // Removal comes first: with both slots taken, AddAgent would return a null id.
        crowd.RemoveAgent(a);
        c = crowd.AddAgent({3, 0, 0});
    }
    // Members are initialised in the order they are declared, so crowd must stay above a and b,
    // whose initialisers call it.
    NavCrowd crowd{nullptr, TwoSlots()};
    const AgentId a = crowd.AddAgent({0, 0, 0});
    const AgentId b = crowd.AddAgent({1, 0, 0});
    AgentId c;
};

TEST_F(NavCrowdIds, AFullCrowdRefusesAnotherAgentWithOneLine) {
    EXPECT_FALSE(a.IsNull());
    EXPECT_FALSE(b.IsNull());
    EXPECT_NE(a, b);
    LogCapture log;
    EXPECT_TRUE(crowd.AddAgent({2, 0, 0}).IsNull()) << "full";
    EXPECT_TRUE(log.Contains("maxAgents"));
}

TEST_F(NavCrowdIds, AFreedSlotComesBackUnderANewId) {
    {
        LogCapture log;
        crowd.AddAgent({2, 0, 0});  // refused: full
    }
    ReplaceAWithC();
    // The slot is in use again by now, so checking that it is occupied would not do; the id itself
    // has to be recognised as old.
    EXPECT_FALSE(crowd.IsAgent(a));
    EXPECT_FALSE(c.IsNull());
    EXPECT_NE(c, a) << "same slot, new id";
    EXPECT_EQ(crowd.AgentCount(), 2);
}

TEST_F(NavCrowdIds, CallsWithARemovedIdAreRefusedWithOneLineEach) {
    {
        // The refusal is captured in this inner scope, so its line is not among the four counted
        // below.
        LogCapture log;
        crowd.AddAgent({2, 0, 0});  // refused: full
    }
    ReplaceAWithC();
    LogCapture log;
    // A dead id reads as the origin. Had the old id reached the reused slot, this would be c's (3,
    // 0, 0).
    EXPECT_EQ(crowd.Position(a), glm::vec3(0));
    EXPECT_FALSE(crowd.SetDestination(a, {1, 0, 1}));
    crowd.RemoveAgent(a);
    EXPECT_EQ(crowd.Position(AgentId{}), glm::vec3(0));
    // One line each for Position, SetDestination, RemoveAgent and the null id: these refusals are
    // not merged.
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(log.Contains("not a live agent"));
    // The RemoveAgent call with the old id must not have freed the slot that c now holds.
    EXPECT_EQ(crowd.Position(c), glm::vec3(3, 0, 0));
}

TEST(NavCrowdParams, BadValuesAreReplacedWithALogLine) {
    NavCrowd crowd(nullptr);
    LogCapture log;
    AgentParams bad;
    bad.radius = -1;
    // NaN is false in every ordered comparison, so a test such as speed < 0 alone would let it
    // through.
    bad.speed = NAN;
    const AgentId kid = crowd.AddAgent({0, 0, 0}, bad);
    // The replacement is zero, so the agent stands until SetSpeed gives it a usable value.
    EXPECT_EQ(crowd.Speed(kid), 0.0f);
    crowd.SetStoppingDistance(kid, -2);
    EXPECT_EQ(crowd.StoppingDistance(kid), 0.0f);
    // A bad parameter has a harmless replacement, but a bad position has none, so the agent is
    // refused.
    EXPECT_TRUE(crowd.AddAgent({NAN, 0, 0}).IsNull());
    EXPECT_TRUE(log.Contains("AgentParams::radius"));
    EXPECT_TRUE(log.Contains("AgentParams::speed"));
    EXPECT_TRUE(log.Contains("SetStoppingDistance"));
    EXPECT_TRUE(log.Contains("NavCrowd::AddAgent: position"));
}

// Two agents swapping ends of a corridor: with avoidance they keep apart, without it they
// walk through each other.
TEST(NavCrowdAvoidance, AgentsSteerRoundEachOtherOnlyWhenAsked) {
    NavGeometry g;
    g.AddFloor(0, 0, 20, 3, 0);
    auto mesh = NavMesh::Build(g.Verts(), g.Tris());
    ASSERT_NE(mesh, nullptr);
    for (bool avoid : {true, false}) {
        NavCrowd crowd(mesh.get());
        AgentParams params;
        params.obstacleAvoidance = avoid;
        // Both start on the centre line, z = 1.5, and head straight for each other, so they meet
        // unless one steers aside.
        const AgentId a = crowd.AddAgent({2, 0, 1.5f}, params);
        const AgentId b = crowd.AddAgent({18, 0, 1.5f}, params);
        ASSERT_TRUE(crowd.SetDestination(a, {18, 0, 1.5f}));
        ASSERT_TRUE(crowd.SetDestination(b, {2, 0, 1.5f}));
        float closest = 100.0f;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            crowd.Advance(Frame);
            // Kept over all frames, because by the end they are about 16 m apart whether they
            // passed round or through each other.
            closest = std::min(closest, glm::distance(crowd.Position(a), crowd.Position(b)));
        }
        // Two agents just touch at twice the radius; a tenth less is allowed for brushing past.
        if (avoid)
            EXPECT_GT(closest, 2 * params.radius * 0.9f);
        else
            EXPECT_LT(closest, 0.1f);
        // Arrival is checked as well, or two agents that never met would pass the test with
        // avoidance.
        EXPECT_LT(crowd.RemainingDistance(a), 0.1f) << "avoid " << avoid;
        EXPECT_LT(crowd.RemainingDistance(b), 0.1f) << "avoid " << avoid;
    }
}

TEST(NavCrowdScale, AThousandAgentsWalk) {
    NavGeometry g;
    g.AddFloor(0, 0, 100, 100, 0);
    // Six boxes at x = 15, 29, 43, 57, 71 and 85 stand in the middle, so many walks have to bend
    // round them.
    for (int i = 0; i < 6; ++i) g.AddBox({15.0f + 14 * i, 1, 50}, {2, 1, 20});
    auto mesh = NavMesh::Build(g.Verts(), g.Tris());
    ASSERT_NE(mesh, nullptr);
    NavCrowdSettings settings;
    settings.maxAgents = 1000;
    NavCrowd crowd(mesh.get(), settings);
    std::vector<AgentId> ids;
    std::vector<glm::vec3> starts;
    for (int i = 0; i < 1000; ++i) {
        // Rows of 40, 2.4 m apart, and 25 rows, 3.8 m apart. The last agent, i = 999, is in column
        // 39 of row 24, at (95.6, 93.2), still on the floor.
        const glm::vec3 feet(2.0f + (i % 40) * 2.4f, 0, 2.0f + (i / 40) * 3.8f);
        ids.push_back(crowd.AddAgent(feet));
        ASSERT_FALSE(ids.back().IsNull());
        ASSERT_TRUE(crowd.IsOnMesh(ids.back())) << i;
        starts.push_back(crowd.Position(ids.back()));
        // The goal is the start mirrored through the centre: (2, 2) goes to (98, 98), so the whole
        // crowd crosses the middle.
        ASSERT_TRUE(crowd.SetDestination(ids.back(), {100.0f - feet.x, 0, 100.0f - feet.z}));
    }
    {
        LogCapture log;
        EXPECT_TRUE(crowd.AddAgent({50, 0, 50}).IsNull());
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    for (int frame = 0; frame < 120; ++frame) crowd.Advance(Frame);
    int moved = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const glm::vec3 p = crowd.Position(ids[i]);
        // Tested before the distance, since a NaN position would compare false below and pass as
        // an agent that merely stood still.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
        ASSERT_TRUE(crowd.IsOnMesh(ids[i]));
        moved += glm::distance(p, starts[i]) > 1.0f;
    }
    // Not all 1000: some may be held up by their neighbours in the first two seconds.
    EXPECT_GT(moved, 900);
}

// The crowd starts with a few slots and grows: agents walking when it grows walk on exactly as
// in a crowd that never had to.
TEST(NavCrowdScale, AgentsWalkOnUnchangedWhenTheCrowdGrows) {
    NavGeometry g;
    g.AddFloor(0, 0, 100, 100, 0);
    auto mesh = NavMesh::Build(g.Verts(), g.Tris());
    ASSERT_NE(mesh, nullptr);
    NavCrowdSettings fixed, growing;
    fixed.maxAgents = 64;  // its first slots are all it ever has
    growing.maxAgents = 200;
    NavCrowd a(mesh.get(), fixed), b(mesh.get(), growing);
    std::vector<AgentId> ids;
    std::vector<glm::vec3> starts;
    for (int i = 0; i < 64; ++i) {
        const glm::vec3 feet(3.0f + (i % 8) * 1.5f, 0, 3.0f + (i / 8) * 1.5f);
        starts.push_back(feet);
        const glm::vec3 goal(40.0f - (i % 8) * 1.5f, 0, 45.0f - (i / 8) * 1.5f);
        ids.push_back(a.AddAgent(feet));
        // Both crowds must hand out equal ids, because one list is used to address the agents in
        // either.
        ASSERT_EQ(b.AddAgent(feet), ids.back());
        ASSERT_TRUE(a.SetDestination(ids.back(), goal));
        ASSERT_TRUE(b.SetDestination(ids.back(), goal));
    }
    // Half a second of walking first, so the agents have paths, velocities and neighbours that
    // growing could lose.
    for (int frame = 0; frame < 30; ++frame) {
        a.Advance(Frame);
        b.Advance(Frame);
    }
    // Far from the others, it meets none of them; for its first half second it does not compete
    // for the crowd's one path optimisation per update either.
    const AgentId late = b.AddAgent({95, 0, 95});
    ASSERT_FALSE(late.IsNull());
    ASSERT_TRUE(b.SetDestination(late, {95, 0, 60}));
    // 24 steps are 0.4 s, inside the half second named above.
    for (int frame = 0; frame < 24; ++frame) {
        a.Advance(Frame);
        b.Advance(Frame);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const AgentId id = ids[i];
        ASSERT_GT(glm::distance(a.Position(id), starts[i]), 1.0f) << "walking, not standing";
        // Exact equality is meant: both crowds take the same steps from the same input, so any
        // state lost or changed by growing shows up as a difference.
        EXPECT_EQ(a.Position(id), b.Position(id)) << id.value;
        EXPECT_EQ(a.Velocity(id), b.Velocity(id)) << id.value;
        EXPECT_EQ(a.RemainingDistance(id), b.RemainingDistance(id)) << id.value;
    }
    EXPECT_LT(b.Position(late).z, 94.5f) << "the agent that made it grow walks too";
}

// A path longer than a crowd corridor holds (255 polygons) is walked in stretches.
TEST(NavCrowdLongPath, WalksPastTheFirstStretch) {
    NavGeometry g;
    // A long hall with staggered pillars: many small polygons in a row.
    g.AddFloor(0, 0, 700, 6, 0);
    // Pillars every 1.5 m from x = 3 to x = 691.5, by turns at z = 4.5 and z = 1.5.
    for (int i = 0; i < 460; ++i) g.AddBox({3.0f + 1.5f * i, 1, i % 2 ? 1.5f : 4.5f}, {0.25f, 1, 0.25f});
    auto mesh = NavMesh::Build(g.Verts(), g.Tris());
    ASSERT_NE(mesh, nullptr);
    NavCrowd crowd(mesh.get());
    AgentParams params;
    // About 70 seconds for the 698 m, within the 120 allowed below.
    params.speed = 10.0f;
    const AgentId kid = crowd.AddAgent({1, 0, 3}, params);
    const glm::vec3 target(699, 0, 3);
    ASSERT_TRUE(crowd.SetDestination(kid, target));
    // The only agent is in slot 0. A corridor filled to its limit shows that the path was cut; a
    // shorter one would arrive without ever needing a second stretch.
    ASSERT_EQ(crowd.Detour()->getAgent(0)->corridor.getPathCount(), 255) << "the level must need a long path";
    std::vector<glm::vec3> corners;
    ASSERT_EQ(mesh->CalculatePath(crowd.Position(kid), target, corners), PathStatus::Complete);
    // The distance covers the whole way and not just the first stretch; one percent of slack is
    // about 7 m here.
    EXPECT_NEAR(crowd.RemainingDistance(kid), PathLength(corners), 0.01f * PathLength(corners));
    bool arrived = false;
    for (int frame = 0; frame < 120 * 60 && !arrived; ++frame) {
        crowd.Advance(Frame);
        arrived = crowd.RemainingDistance(kid) < 0.05f;
    }
    EXPECT_TRUE(arrived);
    // The position is checked too, because a path lost on the way would also report a distance of
    // 0.
    EXPECT_LT(glm::distance(crowd.Position(kid), target), 0.1f);
}

}  // namespace
}  // namespace engine
