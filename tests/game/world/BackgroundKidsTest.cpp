// Background children on the navigation mesh: a circuit of waypoints, a chase after a moving
// ball, random outfits, and a level whose navigation mesh cannot be built.
#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/MeshDraw.h"
#include "game/world/FootballerKids.h"
#include "game/world/RandomClothes.h"
#include "game/world/WanderingKids.h"
#include "tests/game/world/WorldFixture.h"

namespace gametest {
using namespace game;

// Tests put a level together from pieces of JSON text, load it, step frames and then look objects
// up by name, so the names given to Kid and Point are what the checks use later.
class BackgroundKidsTest : public WorldFixture {
protected:
    // A background child from its prefab, with extra components merged in.
    static std::string Kid(const std::string& name, Vec3 pos, const std::string& components) {
        // `components` goes between the brackets unchanged: a comma-separated list without
        // brackets of its own. An empty string gives an empty list, which leaves the child as its
        // prefab has it.
        return R"({"name": ")" + name + R"(", "prefab": "prefabs/background_child.json", "transform": {"position": )" + V3(pos) +
               R"(}, "components": [)" + components + "]}";
    }
    // The id and the name are the same, so "@Ball" in the text and Named("Ball") in a test mean
    // the same object.
    static std::string Point(const std::string& id, Vec3 pos) {
        return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "transform": {"position": )" + V3(pos) + "}}";
    }
    // Measures on the ground plane, leaving out y, so a difference in height does not count as
    // distance.
    static float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
    // The ball starts 3 m from the child, well outside the half metre within which the child stays
    // put.
    static void LoadAChaser() {
        Load({Floor(), Point("Ball", {0, 0, 3}),
              Kid("Footballer", {0, 0, 0}, R"({"type": "FootballerKids", "target": "@Ball", "maxSpeed": 3})")});
    }
    // The ball rolls 8 m along +x at 1 m/s past the chaser; says whether it ran after it.
    static bool RollTheBallPastTheChaser() {
        LoadAChaser();
        SceneObject* ball = Named("Ball");
        auto* anim = Get<AnimationController>("Footballer");
        // This frame runs with the ball still at x 0, where it was loaded; the loop then puts it
        // at x -4 and rolls it from there.
        Frames(1);
        bool ran = false;
        for (int frame = 0; frame < 8 * 60; ++frame) {
            // The ball is moved before the frame is stepped, so the child reacts to the new place
            // in that same frame. The last step, 479, leaves it at x = -4 + 479 / 60, about 3.98.
            ball->transform()->SetPosition({-4 + frame / 60.0f, 0, 3});
            Frames(1);
            // Once true it stays true, so a child that has stopped running by the end still counts
            // as having run.
            ran |= anim->GetBool("Run");
        }
        return ran;
    }
    // `what` labels a failure, and `line` is the part of a log line that this scenery must
    // produce.
    struct Unbuildable {
        const char* what;
        std::vector<std::string> scenery;
        const char* line;
    };
    // The two cases fail at different points, with different log lines: one has no static geometry
    // at all, the other has some that gives no usable mesh.
    static std::vector<Unbuildable> UnbuildableScenery() {
        return {
            {"no static scenery", {}, "NavMesh: the scene has no static walkable geometry"},
            {"only a thin wall", {Wall("Wall", {0, 0, 2}, {0.1f, 3, 10})}, "NavMesh::Build"},
        };
    }
    // A wanderer and a footballer on scenery no navigation mesh can be built from.
    static void LoadChildrenOn(const std::vector<std::string>& scenery) {
        // No Floor is added here, since that would give the children a mesh to walk on. Both have
        // a target at x 4, so standing still is not for want of somewhere to go.
        std::vector<std::string> objects = scenery;
        objects.push_back(Point("A", {4, 0, 0}));
        objects.push_back(Kid("Wanderer", {0, 0, 0}, R"({"type": "WanderingKids", "targets": ["@A"]})"));
        objects.push_back(Kid("Footballer", {-2, 0, 0}, R"({"type": "FootballerKids", "target": "@A", "maxSpeed": 3})"));
        Load(objects);
    }
};

TEST_F(BackgroundKidsTest, WanderingChildWalksItsCircuitThroughTheDoorway) {
    // The child starts 2 m from A, which is the first path length checked below. A and B lie 10 m
    // apart in a straight line, on opposite sides of the wall at x 0.
    std::vector<std::string> objects = {Floor(), Point("A", {-5, 0, -5}), Point("B", {5, 0, -5}), Point("C", {5, 0, 5}),
                                        Kid("Wanderer", {-5, 0, -7}, R"({"type": "WanderingKids", "targets": ["@A", "@B", "@C"]})")};
    for (auto& w : WallWithDoorway(0, 7)) objects.push_back(w);
    // Capturing starts before the load so that the line for the first destination is not missed.
    LogCapture log;
    Load(objects);
    const std::vector<std::pair<std::string, Vec3>> points = {{"A", {-5, 0, -5}}, {"B", {5, 0, -5}}, {"C", {5, 0, 5}}};
    std::vector<std::string> reached;
    Vec3 last = Pos("Wanderer");
    // Stops at the fourth arrival, or after 3600 frames if the child gets stuck, in which case the
    // list comes out short and the check below fails.
    for (int frame = 0; frame < 60 * 60 && reached.size() < 4; ++frame) {
        Frames(1);
        Vec3 p = Pos("Wanderer");
        // A change in the sign of x between two frames means the child has just passed the wall,
        // so its z at that moment tells where it went through.
        if ((last.x < 0) != (p.x < 0)) {
            EXPECT_GT(p.z, 6.0f) << "crossed the wall outside the doorway at z " << p.z;
            EXPECT_LT(p.z, 8.0f) << "crossed the wall outside the doorway at z " << p.z;
        }
        last = p;
        // A child stays within half a metre of a point for many frames; comparing with the last
        // entry records that visit once.
        for (auto& [id, at] : points)
            if (FlatDistance(p, at) < 0.5f && (reached.empty() || reached.back() != id)) reached.push_back(id);
    }
    // The second A shows that the circuit starts again after its last point.
    EXPECT_THAT(reached, ::testing::ElementsAre("A", "B", "C", "A"));
    // Each new destination logs the path length to it, the number alone.
    ASSERT_GE(log.Lines().size(), 4u);
    EXPECT_NEAR(std::atof(log.Lines()[0].c_str()), 2.0f, 0.1f) << log.Lines()[0];
    // Going by the doorway near z 7 takes about 13 m from A to the wall and as much again to B,
    // some 26 m, while a path straight through the wall would be 10 m.
    EXPECT_GT(std::atof(log.Lines()[1].c_str()), 20.0f) << "A to B goes round by the doorway: " << log.Lines()[1];
}

TEST_F(BackgroundKidsTest, SingleWaypointCircuitKeepsSendingTheChildBackToIt) {
    Load({Floor(), Point("W", {3, 0, 0}), Kid("Wanderer", {-3, 0, 0}, R"({"type": "WanderingKids", "targets": ["@W"]})")});
    LogCapture log;
    Seconds(6);
    EXPECT_LT(FlatDistance(Pos("Wanderer"), {3, 0, 0}), 0.5f);
    auto* agent = Get<NavAgent>("Wanderer");
    EXPECT_LT(FlatDistance(agent->destination(), {3, 0, 0}), 0.05f);
    // A destination being set writes a log line, so a growing count while the child stands at W
    // shows that it is being sent there again.
    size_t lines = log.Lines().size();
    Seconds(1);
    EXPECT_GT(log.Lines().size(), lines) << "on arrival it is sent to the same point again";
    EXPECT_LT(FlatDistance(Pos("Wanderer"), {3, 0, 0}), 0.5f);
}

TEST_F(BackgroundKidsTest, ChasingChildStartsPlayingOnItsFirstFrame) {
    LoadAChaser();
    Frames(1);
    EXPECT_TRUE(Get<AnimationController>("Footballer")->GetBool("InGame")) << "it starts playing on its first frame";
}

TEST_F(BackgroundKidsTest, ChasingChildFollowsTheMovingBall) {
    const bool ran = RollTheBallPastTheChaser();
    EXPECT_TRUE(ran);
    // The child began at x 0 and the ball ends near x 4, so this much x can only come from
    // following it.
    EXPECT_GT(Pos("Footballer").x, 1.5f) << "it went after the ball";
    EXPECT_LT(FlatDistance(Pos("Footballer"), Named("Ball")->transform()->position()), 2.0f);
}

TEST_F(BackgroundKidsTest, ChasingChildWaitsBesideTheBallOnceItLiesStill) {
    RollTheBallPastTheChaser();
    SceneObject* ball = Named("Ball");
    auto* anim = Get<AnimationController>("Footballer");
    auto* agent = Get<NavAgent>("Footballer");
    Seconds(4);  // the ball lies still
    // The place reached after four seconds is the reference: the child may stop anywhere within
    // half a metre of the ball, but must not drift from there.
    Vec3 rest = Pos("Footballer");
    EXPECT_LT(FlatDistance(rest, ball->transform()->position()), 0.5f);
    Seconds(3);
    EXPECT_LT(glm::distance(Pos("Footballer"), rest), 0.05f) << "waiting beside the ball";
    EXPECT_FALSE(anim->GetBool("Run"));
    // The agent's speed itself must be zero, not just the animation flag off.
    EXPECT_FLOAT_EQ(agent->speed, 0);
}

// At 0.4 m the ball is just inside the half metre. Run is looked at on each of the 180 frames, so
// even a brief start would be noticed.
TEST_F(BackgroundKidsTest, ChasingChildWithTheBallStillWithinHalfAMetreStaysPut) {
    Load({Floor(), Point("Ball", {0.4f, 0, 0}),
          Kid("Footballer", {0, 0, 0}, R"({"type": "FootballerKids", "target": "@Ball", "maxSpeed": 3})")});
    auto* anim = Get<AnimationController>("Footballer");
    bool ran = false;
    for (int frame = 0; frame < 3 * 60; ++frame) {
        Frames(1);
        ran |= anim->GetBool("Run");
    }
    EXPECT_FALSE(ran);
    EXPECT_LT(glm::length(Pos("Footballer")), 0.05f);
}

TEST_F(BackgroundKidsTest, NavigationMeshThatCannotBeBuiltLogsOnce) {
    for (const Unbuildable& c : UnbuildableScenery()) {
        // A fresh capture for each scenery keeps the lines of one case out of the count for the
        // next.
        LogCapture log;
        LoadChildrenOn(c.scenery);
        Seconds(1);
        int navLines = 0;
        // Each comparison adds 0 or 1, so this counts matching lines. Two children need the mesh,
        // yet a single line is expected.
        for (auto& l : log.Lines()) navLines += l.find(c.line) != std::string::npos;
        EXPECT_EQ(navLines, 1) << c.what;
        size_t lines = log.Lines().size();
        Seconds(3);
        // Compares the total number of lines, so a repeated message of any kind fails, not just
        // one about navigation.
        EXPECT_EQ(log.Lines().size(), lines) << c.what << ": nothing more is logged while they wait";
    }
}

TEST_F(BackgroundKidsTest, WithoutANavigationMeshEveryChildStands) {
    for (const Unbuildable& c : UnbuildableScenery()) {
        LoadChildrenOn(c.scenery);
        Seconds(4);
        // The wanderer was placed at the origin, so the length of its position is how far it has
        // moved; height counts here too, so sinking or falling would also fail.
        EXPECT_LT(glm::length(Pos("Wanderer")), 1e-4f) << c.what;
        EXPECT_LT(glm::distance(Pos("Footballer"), Vec3(-2, 0, 0)), 1e-4f) << c.what;
    }
}

TEST_F(BackgroundKidsTest, SceneWithoutGroundOrChildrenLogsNothingAboutNavigation) {
    LogCapture log;
    Load({Point("A", {4, 0, 0})});  // as the menu scenes are
    Seconds(1);
    // Other log lines are allowed; just a mention of NavMesh fails.
    for (auto& l : log.Lines()) EXPECT_EQ(l.find("NavMesh"), std::string::npos) << l;
}

TEST_F(BackgroundKidsTest, MisconfiguredChildrenSayWhatToFix) {
    struct Case {
        const char* components;
        const char* line;
    } cases[] = {
        {R"({"type": "WanderingKids", "targets": []})", "WanderingKids on 'Kid' has no targets"},
        {R"({"type": "FootballerKids", "maxSpeed": 3})", "FootballerKids on 'Kid' has no target"},
        {R"({"type": "NavAgent", "stoppingDistance": 0}, {"type": "WanderingKids", "targets": ["@A"]})",
         "stoppingDistance is 0"},
    };
    // The object is named "Kid" because two of the expected lines quote that name. Point A is
    // there in all the cases, so the third is wrong in its stopping distance alone.
    for (const Case& c : cases) {
        LogCapture log;
        Load({Floor(), Point("A", {4, 0, 0}), Kid("Kid", {0, 0, 0}, c.components)});
        Seconds(1);
        EXPECT_TRUE(log.Contains(c.line)) << c.components;
    }
}

TEST_F(BackgroundKidsTest, WanderingChildWithoutANavAgentIsRefused) {
    LogCapture log;
    std::string err;
    // The child is written out without the prefab so that it has no NavAgent. The scene is loaded
    // directly because the refusal is the expected result, and its text comes back in err.
    EXPECT_FALSE(Scenes::Get().LoadSceneFromText(
        "bad", Scene({Floor(), R"({"name": "Kid", "components": [{"type": "WanderingKids"}]})"}), &err));
    EXPECT_THAT(err, ::testing::HasSubstr("Kid: WanderingKids needs a NavAgent on the same object"));
}

// Deriving from the other fixture reuses Kid and the scene helpers; it does not run that fixture's
// tests again.
class RandomClothesTest : public BackgroundKidsTest {
protected:
    // Sets the children out six to a row, 1 m apart: child 13 stands at x 1, z 2. `fields` follows
    // a comma, so it must hold at least one JSON member.
    static std::string Dressed(int i, const std::string& fields) {
        return Kid("Kid" + std::to_string(i), {float(i % 6), 0, float(i / 6)}, R"({"type": "RandomClothes", )" + fields + "}");
    }
    // One child dressed from a single texture beside a plain one.
    static void DressOneChildInApples() {
        Load({Floor(), Dressed(0, R"("textures": ["pics/apple"])"), Kid("Plain", {3, 0, 3}, "")});
        Frames(1);
    }
};

// With one texture in the list the random draw has a single outcome, so the exact texture can be
// checked.
TEST_F(RandomClothesTest, TheOnlyTextureDressesOutfitAsWellAsGlow) {
    DressOneChildInApples();
    MeshDraw* r = Get<MeshDraw>("Kid0");
    ASSERT_TRUE(r->mainTexture);
    EXPECT_EQ(r->mainTexture->name, "pics/apple");
    EXPECT_EQ(r->material().GetTexture("_EmissionMap"), r->mainTexture);
}

TEST_F(RandomClothesTest, ClothesStayOnTheChildWearingThem) {
    DressOneChildInApples();
    // Both children come from the same prefab; if dressing changed a material they share, the
    // apples would show on the plain one as well.
    EXPECT_FALSE(Get<MeshDraw>("Plain")->mainTexture) << "each child's material is its own";
}

TEST_F(RandomClothesTest, TheGlowIsDrawnIndependentlyOfTheOutfit) {
    std::vector<std::string> objects = {Floor()};
    // With two equally likely textures, all 30 outfits match with chance 2 / 2^30 = 1 / 2^29, and
    // no glow differs from its outfit with chance 1 / 2^30. Fewer children would make chance
    // failures more frequent.
    const int kids = 30;
    for (int i = 0; i < kids; ++i) objects.push_back(Dressed(i, R"("textures": ["pics/apple", "pics/banana"])"));
    Load(objects);
    Frames(1);
    std::set<std::string> outfits;
    int differ = 0;
    for (int i = 0; i < kids; ++i) {
        MeshDraw* r = Get<MeshDraw>("Kid" + std::to_string(i));
        ASSERT_TRUE(r->mainTexture && r->emissionMap);
        outfits.insert(r->mainTexture->name);
        EXPECT_THAT(r->emissionMap->name, ::testing::AnyOf("pics/apple", "pics/banana"));
        differ += r->mainTexture != r->emissionMap;
    }
    EXPECT_EQ(outfits, (std::set<std::string>{"pics/apple", "pics/banana"})) << "both are drawn (1 in 2^29 to fail)";
    EXPECT_GT(differ, 0) << "the glow map is a second draw (1 in 2^30 to fail)";
}

TEST_F(RandomClothesTest, MaterialNumberOrTextureListThatCannotDressSaysSo) {
    struct Case {
        const char* fields;
        const char* line;
    } cases[] = {{R"("matInd": 1, "textures": ["pics/apple"])", "matInd 1 is not a material of its MeshDraw"},
                 {R"("textures": [])", "'textures' is empty"}};
    for (const Case& c : cases) {
        LogCapture log;
        Load({Floor(), Dressed(0, c.fields)});
        Frames(2);
        // Two frames are stepped and exactly one line is expected, so the message must not be
        // repeated on the second.
        EXPECT_EQ(log.Lines().size(), 1u) << c.fields;
        EXPECT_TRUE(log.Contains(c.line)) << c.fields;
        EXPECT_FALSE(Get<MeshDraw>("Kid0")->mainTexture) << c.fields;
    }
}

}  // namespace gametest

namespace gametest {

// Past the crowd's budget (64 agents) children far from the camera move on their turn and are
// shown moving every frame in between; those near it move every frame; all walk their circuits.
TEST_F(BackgroundKidsTest, BigCrowdMovesFarChildrenOnTheirTurnNearOnesEachFrame) {
    // The camera stands over the corner where Kid0 walks, which makes that child near and those
    // across the floor far.
    std::vector<std::string> objects = {Floor(80, 80), MainCamera({-30, 3, -30})};
    // Eight columns by nine rows, chosen to exceed the budget of 64.
    const int kids = 72;
    for (int i = 0; i < kids; ++i) {
        // Rows of children 3 m apart, each walking 6 m along +x and back.
        const Vec3 at(-33.0f + 9.0f * float(i % 8), 0, -33.0f + 7.0f * float(i / 8));
        const std::string n = std::to_string(i);
        objects.push_back(Point("a" + n, at));
        objects.push_back(Point("b" + n, at + Vec3(6, 0, 0)));
        objects.push_back(Kid("Kid" + n, at, R"({"type": "WanderingKids", "targets": ["@a)" + n + R"(", "@b)" + n + R"("]})"));
    }
    Load(objects);
    // Gives the children time to set off, so that the measuring below starts with them walking.
    Seconds(2);
    NavCrowd* crowd = NavSystem::Get().Crowd();
    ASSERT_TRUE(crowd);
    EXPECT_GT(crowd->FarAgentCount(), kids / 2);
    // Kid0 starts at (-33, -33), about 4 m from the camera; Kid71 is in column 7, row 8, so it
    // starts at (30, 23), some 80 m away.
    Vec3 lastNear = Pos("Kid0"), lastFar = Pos("Kid71");
    float nearSteps = 0, farSteps = 0;
    int farStill = 0, nearFrames = 0, farFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        // Each turns near for the last metre or two of a leg, to come to rest at full detail.
        nearFrames += !crowd->IsFar(Get<NavAgent>("Kid0")->agentId());
        farFrames += crowd->IsFar(Get<NavAgent>("Kid71")->agentId());
        const Vec3 n = Pos("Kid0"), f = Pos("Kid71");
        nearSteps += FlatDistance(n, lastNear);
        farSteps += FlatDistance(f, lastFar);
        // Counts frames in which the far child hardly moved. If it were shown moving on its turns
        // alone, the frames between them would all be counted here.
        farStill += FlatDistance(f, lastFar) < 1e-5f;
        lastNear = n;
        lastFar = f;
    }
    EXPECT_EQ(nearFrames, 120) << "the child by the camera never turns far";
    EXPECT_GT(farFrames, 40) << "the child across the floor is far most of its legs";
    EXPECT_GT(nearSteps, 2.0f) << "the child by the camera walks";
    EXPECT_GT(farSteps, 2.0f) << "the far child walks too";
    // The few still frames allowed leave room for a pause at the end of a leg.
    EXPECT_LT(farStill, 10) << "and is shown moving between its turns";
    Seconds(10);
    for (int i = 0; i < kids; ++i) {
        // Must be the same formula as the one that placed the children above, or the bounds are
        // taken around the wrong spot.
        const Vec3 at(-33.0f + 9.0f * float(i % 8), 0, -33.0f + 7.0f * float(i / 8));
        const Vec3 p = Pos("Kid" + std::to_string(i));
        EXPECT_LT(std::abs(p.z - at.z), 0.6f) << i << " keeps to its circuit";
        EXPECT_GT(p.x, at.x - 0.6f) << i;
        // The leg is 6 m long, and the same 0.6 m of leeway is added beyond its far end.
        EXPECT_LT(p.x, at.x + 6.6f) << i;
    }
}

}  // namespace gametest
