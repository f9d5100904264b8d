/*
 * Drives a bus along waypoints in scenes built from JSON text and checks where it stands, where it
 * faces and which waypoint events have fired after set stretches of game time. Load puts together
 * three waypoints, a marker object and the bus, and returns the bus's mover. Events in the JSON
 * call the marker, which appends to one list shared by the whole process, so SetUp clears it
 * before each test. The tests then advance the world and compare positions and marks with
 * distances worked out from the speed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/path/PathMover.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

namespace pathtest {
using namespace engine;
using ::testing::ElementsAre;

// Writes down each waypoint event with where the mover stood at that moment.
struct Mark {
    int point;
    Vec3 at;
};
// The scene loader creates the markers, so a test cannot hand them a list of its own; this shared
// one is how it reads them.
inline std::vector<Mark>& Marks() {
    static std::vector<Mark> v;
    return v;
}
class Marker : public Behaviour {
public:
    Ref<Transform> mover;
    // The position is taken during the call, because the mover may travel on within the same
    // frame. Without a mover the mark is at the origin.
    void Hit(int point) { Marks().push_back({point, mover ? mover->position() : Vec3(0)}); }
    static void Reflect(TypeBuilder<Marker>& t) {
        // The scene text below uses these two names, so they have to match it.
        t.Field("mover", &Marker::mover);
        t.Method("Hit", &Marker::Hit);
    }
};

// The id serves as the name too, so a waypoint can be referred to as "@w2" in JSON and looked up
// by name from a test.
std::string Waypoint(const std::string& id, Vec3 p) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "transform": {"position": [)" + std::to_string(p.x) + "," +
           std::to_string(p.y) + "," + std::to_string(p.z) + "]}}";
}
// Gives the complete event list of one waypoint. An "events" array holds one such list per
// waypoint, in the same order.
std::string Hit(int i) { return R"([{"target": "@marker", "component": "Marker", "method": "Hit", "arg": )" + std::to_string(i) + "}]"; }

class PathMoverTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterCoreTypes();
        RegisterPathTypes();
        Registry::Get().Register<Marker>("Marker");
        Marks().clear();
    }

    // An L of three waypoints: 10 along +x, then 10 along +z. `mover` is the PathMover's JSON.
    PathMover* Load(const std::string& mover, const std::string& extraObjects = "") {
        // The bus starts at (3, 3, 3), off the path, so a mover that was never placed can be told
        // from one that was. Text in extraObjects must begin with a comma.
        std::string text = R"({"objects": [)" + Waypoint("w0", {0, 0, 0}) + "," + Waypoint("w1", {10, 0, 0}) + "," +
                           Waypoint("w2", {10, 0, 10}) + R"(,
          {"id": "marker", "name": "Marker", "components": [{"type": "Marker", "mover": "@bus"}]},
          {"id": "bus", "name": "Bus", "transform": {"position": [3, 3, 3]}, "components": [)" + mover + "]}" + extraObjects + "]}";
        std::string err;
        EXPECT_TRUE(Scenes::Get().LoadSceneFromText("path", text, &err)) << err;
        SceneObject* bus = SceneObject::Find("Bus");
        return bus ? bus->Get<PathMover>() : nullptr;
    }
    static Vec3 Pos(PathMover* m) { return m->transform()->position(); }
    // The L once at 5 units a second, each waypoint's event marking it.
    PathMover* LoadStraightOnce() {
        // Each leg is 10 long and takes 2 seconds, so the corner comes at about 2 s and the end at
        // 4 s.
        return Load(R"({"type": "PathMover", "waypoints": ["@w0", "@w1", "@w2"], "speed": 5,
                            "events": [)" + Hit(0) + "," + Hit(1) + "," + Hit(2) + "]}");
    }
    // The L as a curve at 3 units a second, each waypoint's event marking it.
    PathMover* LoadCurved() {
        return Load(R"({"type": "PathMover", "waypoints": ["@w0", "@w1", "@w2"], "speed": 3, "curved": true,
                            "events": [)" + Hit(0) + "," + Hit(1) + "," + Hit(2) + "]}");
    }
    // The distance along the path of the point nearest `p`, searched in 1 cm steps; `gap` gets how far off it is.
    static float DistanceAlongNearest(PathMover* m, Vec3 p, float* gap = nullptr) {
        // The large start value lets the first sample win. A path of length 0 is never sampled and
        // leaves the gap at 1e9, which fails a check on it.
        float along = 0, best = 1e9f;
        for (float d = 0; d < m->Length(); d += 0.01f)
            if (float e = glm::length(m->PointAt(d) - p); e < best) best = e, along = d;
        if (gap) *gap = best;
        return along;
    }
};

// Compares the straight-line distance, not each axis on its own.
MATCHER_P2(Near, v, eps, "") { return glm::length(arg - v) <= eps; }

TEST_F(PathMoverTest, StraightOnceFiresEachWaypointOnIt) {
    PathMover* m = LoadStraightOnce();
    ASSERT_TRUE(m);
    Frames(1);  // first frame: placed on the first waypoint, its event fires
    ASSERT_EQ(Marks().size(), 1u);
    EXPECT_THAT(Marks()[0].at, Near(Vec3(0, 0, 0), 0.1f));
    // The stops at about 1, 3 and 5 s fall well between the arrivals at 2 and 4 s, so a frame more
    // or less does not change the count.
    Seconds(1);
    Seconds(2);
    Seconds(2);
    ASSERT_EQ(Marks().size(), 3u);
    EXPECT_EQ(Marks()[1].point, 1);
    EXPECT_THAT(Marks()[1].at, Near(Vec3(10, 0, 0), 1e-4f)) << "the event sees the mover on its waypoint";
    EXPECT_EQ(Marks()[2].point, 2);
    Seconds(1);
    EXPECT_EQ(Marks().size(), 3u) << "a finished move fires nothing more";
}

TEST_F(PathMoverTest, StraightOnceFacesAlongEachLeg) {
    PathMover* m = LoadStraightOnce();
    ASSERT_TRUE(m);
    Frames(1);
    // Halfway along the first leg; two seconds later it is halfway along the second.
    Seconds(1);
    EXPECT_THAT(m->transform()->forward(), Near(Vec3(1, 0, 0), 1e-3f));
    Seconds(2);
    EXPECT_THAT(m->transform()->forward(), Near(Vec3(0, 0, 1), 1e-3f)) << "turned at the corner";
}

TEST_F(PathMoverTest, StraightOnceRunsAtItsSpeedToEndOnTheLastWaypoint) {
    PathMover* m = LoadStraightOnce();
    ASSERT_TRUE(m);
    Frames(1);
    Seconds(1);
    EXPECT_THAT(Pos(m), Near(Vec3(5, 0, 0), 0.1f));
    Seconds(2);
    // After 3 seconds it is 15 along, between w1 and w2, so the current point is the one last
    // passed.
    EXPECT_EQ(m->CurrentPoint(), 1);
    Seconds(2);
    // Five seconds at this speed would cover 25 units of a 20 unit path, so the tight tolerance
    // shows that the surplus is dropped at the end.
    EXPECT_THAT(Pos(m), Near(Vec3(10, 0, 10), 1e-4f)) << "ends exactly on the last waypoint";
    EXPECT_TRUE(m->HasEnded());
    EXPECT_FALSE(m->IsMoving());
}

TEST_F(PathMoverTest, SpeedZeroOrBelowHoldsItUntilRaised) {
    PathMover* m = Load(R"({"type": "PathMover", "waypoints": ["@w0", "@w1", "@w2"], "speed": 6})");
    Seconds(1);
    Vec3 held = Pos(m);
    // A negative speed holds the mover just as zero does; it does not run backwards.
    for (float s : {0.0f, -3.0f}) {
        m->ChangeSpeed(s);
        Seconds(1);
        EXPECT_THAT(Pos(m), Near(held, 1e-5f)) << "speed " << s;
        EXPECT_TRUE(m->IsMoving()) << "held, not ended";
    }
    m->ChangeSpeed(6);
    Seconds(0.5);
    // It was held near x = 6 and half a second at 6 adds 3, so it is still short of the corner at
    // x = 10 and the move is along x alone.
    EXPECT_THAT(Pos(m), Near(held + Vec3(3, 0, 0), 0.15f));
}

TEST_F(PathMoverTest, AStoppingEventHoldsTheMoverExactlyOnItsWaypoint) {
    // 30 units a second: the frame that reaches w1 would carry it 0.5 past without the event.
    PathMover* m = Load(R"({"type": "PathMover", "waypoints": ["@w0", "@w1", "@w2"], "speed": 30,
        "events": [[], [{"target": "@bus", "component": "PathMover", "method": "ChangeSpeed", "arg": 0}]]})");
    // w1 is reached after a third of a second. The event sets the speed to 0 there, and the rest
    // of the second must add nothing.
    Seconds(1);
    EXPECT_THAT(Pos(m), Near(Vec3(10, 0, 0), 1e-4f));
    EXPECT_FLOAT_EQ(m->speed, 0);
    m->ChangeSpeed(30);
    Seconds(1);
    EXPECT_TRUE(m->HasEnded());
}

TEST_F(PathMoverTest, FastMoverFiresEveryWaypointPassedInOneFrameInOrder) {
    std::string pts, refs, evs;
    // Six waypoints 0.1 apart make a path of 0.5, which takes 5 ms at 100 units a second.
    for (int i = 0; i < 6; ++i) {
        pts += "," + Waypoint("p" + std::to_string(i), {float(i) * 0.1f, 0, 0});
        refs += std::string(i ? "," : "") + "\"@p" + std::to_string(i) + "\"";
        evs += std::string(i ? "," : "") + Hit(i);
    }
    Load(R"({"type": "PathMover", "speed": 100, "waypoints": [)" + refs + R"(], "events": [)" + evs + "]}", pts);
    // The first frame places the mover and fires waypoint 0, so the second has to pass the other
    // five.
    Frames(2);
    std::vector<int> order;
    for (auto& k : Marks()) order.push_back(k.point);
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 3, 4, 5));
}

TEST_F(PathMoverTest, ALoopClosesBackToTheFirstWaypoint) {
    PathMover* m = Load(R"({"type": "PathMover", "waypoints": ["@w0", "@w1", "@w2"], "speed": 10, "loop": true,
                            "events": [)" + Hit(0) + "]}");
    // The closing leg runs from (10, 0, 10) back to the origin and is about 14.14 long, so a lap
    // is about 34.14.
    float lap = 10 + 10 + std::sqrt(200.0f);
    Frames(1);
    EXPECT_NEAR(m->Length(), lap, 1e-3f);
    // The extra 0.1 s carries it about 1 unit into the second lap.
    Seconds(lap / 10 + 0.1);
    // Only w0 has an event: one mark from the start and one from closing the lap.
    ASSERT_EQ(Marks().size(), 2u);
    EXPECT_THAT(Marks()[1].at, Near(Vec3(0, 0, 0), 1e-4f));
    EXPECT_TRUE(m->IsMoving());
    EXPECT_THAT(Pos(m), Near(Vec3(1, 0, 0), 0.2f)) << "second lap under way";
}

TEST_F(PathMoverTest, CurvedPathGoesThroughEveryWaypoint) {
    PathMover* m = LoadCurved();
    Frames(1);
    // The two straight legs add up to 20. A curve through the same points must be longer, and the
    // upper limit keeps it from swinging far out.
    EXPECT_GT(m->Length(), 20.0f);
    EXPECT_LT(m->Length(), 22.0f);
    float best = 0;
    DistanceAlongNearest(m, Vec3(10, 0, 0), &best);
    // Samples lie 1 cm apart, so a path through the waypoint has one within about half a
    // centimetre of it.
    EXPECT_LT(best, 0.01f);
    Seconds(m->Length() / 3 + 0.2);
    ASSERT_EQ(Marks().size(), 3u);
    EXPECT_THAT(Marks()[1].at, Near(Vec3(10, 0, 0), 1e-3f));
    EXPECT_THAT(Marks()[2].at, Near(Vec3(10, 0, 10), 1e-3f));
}

TEST_F(PathMoverTest, CurvedPathTurnsGradually) {
    PathMover* m = LoadCurved();
    Frames(1);
    // Through the corner on a bend: there it heads between the two legs, not along either.
    Vec3 dir = m->DirectionAt(DistanceAlongNearest(m, Vec3(10, 0, 0)));
    // A heading midway between the legs has about 0.71 in both x and z, while on a sharp corner
    // one of them would be 0.
    EXPECT_GT(dir.x, 0.4f);
    EXPECT_GT(dir.z, 0.4f);
    float worst = 0;
    // Compares headings 0.2 apart along the path; a square corner would show up as 90 degrees. The
    // clamp matters because rounding can push the dot product past 1, where acos gives NaN, and
    // max would drop that unnoticed.
    for (float d = 0.2f; d < m->Length() - 0.2f; d += 0.2f)
        worst = std::max(worst, glm::degrees(std::acos(std::clamp(glm::dot(m->DirectionAt(d - 0.2f), m->DirectionAt(d)), -1.0f, 1.0f))));
    EXPECT_LT(worst, 20.0f) << "no sharp turn anywhere";
}

TEST_F(PathMoverTest, MovingAWaypointBendsThePathAtOnce) {
    PathMover* m = Load(R"({"type": "PathMover", "waypoints": ["@w0", "@w1", "@w2"], "speed": 5})");
    Seconds(1);
    // The bus is about 5 along the first leg, which this does not alter. Two more seconds bring it
    // to 15 along, which is 5 down the new second leg, at z = -5.
    SceneObject::Find("w2")->transform()->SetPosition({10, 0, -10});
    Seconds(2);
    EXPECT_THAT(Pos(m), Near(Vec3(10, 0, -5), 0.2f));
}

TEST_F(PathMoverTest, PathFromAParentsChildrenHeldWhileTimeStandsStill) {
    std::string parent = R"(, {"id": "route", "name": "Route", "children": [)" + Waypoint("c0", {0, 0, 0}) + "," +
                         Waypoint("c1", {0, 0, 20}) + "]}";
    // No waypoints are listed; the children of the route object serve as the path, in their order.
    PathMover* m = Load(R"({"type": "PathMover", "path": "@route", "speed": 2})", parent);
    Seconds(1);
    EXPECT_THAT(Pos(m), Near(Vec3(0, 0, 2), 0.1f));
    Time::SetTimeScale(0);
    Seconds(1);
    // Time runs again before the object is switched off, so the next second tests inactivity
    // alone. At this speed either stretch would add 2 units if it were not held.
    Time::SetTimeScale(1);
    m->object()->SetActive(false);
    Seconds(1);
    m->object()->SetActive(true);
    EXPECT_THAT(Pos(m), Near(Vec3(0, 0, 2), 0.1f));
}

TEST_F(PathMoverTest, SceneMistakesAreSurvivedWithOneLineEach) {
    struct Case {
        std::string mover, line;
        bool moves;
    } cases[] = {
        {R"({"type": "PathMover", "waypoints": ["@w0"]})", "PathMover on 'Bus': a path needs at least two waypoints (it has 1)", false},
        {R"({"type": "PathMover"})", "PathMover on 'Bus': a path needs at least two waypoints (it has 0)", false},
        {R"({"type": "PathMover", "waypoints": ["@w0", null, "@w2"]})", "PathMover on 'Bus': waypoint 1 is empty", true},
        {R"({"type": "PathMover", "waypoints": ["@w0", "@w1"], "events": [[], [], []]})", "'events' has 3 entries for 2 waypoints", true},
    };
    for (auto& c : cases) {
        // The cases share one test body, so the fixture is set up again by hand for each.
        SetUp();
        LogCapture log;
        PathMover* m = Load(c.mover);
        Seconds(1);
        int hits = 0;
        for (auto& l : log.Lines()) hits += l.find(c.line) != std::string::npos;
        // Exactly one line although many frames run, so a mistake is reported once and not every
        // frame.
        EXPECT_EQ(hits, 1) << c.mover;
        // An empty waypoint is passed over: w0 and w2 remain, which is still enough for a path.
        EXPECT_EQ(m->IsMoving(), c.moves) << c.mover;
        if (!c.moves) {
            EXPECT_THAT(Pos(m), Near(Vec3(3, 3, 3), 1e-5f)) << "left where the scene put it";
        }
    }
}

}  // namespace pathtest
