/*
 * Moves, disables and destroys overlapping UI rectangles and checks the enter and exit notices
 * that follow. The fixture loads two trigger boxes whose probes write to one shared call list; a
 * test changes a box, runs frames until a physics step has passed, then drains the list with
 * Take(). Because draining empties the list, a check sees just what came since the previous one.
 * The last test compares the notices of 200 random boxes with a plain search over all pairs.
 */
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "UiFixture.h"

namespace uitest {
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class Trigger2DTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Load(Scene(Canvas(R"(
            {"name": "Place", "rect": {"anchor": "bottomLeft", "pos": [600, 300], "size": [100, 100]},
             "components": [{"type": "RectTrigger", "isTrigger": true}, {"type": "TriggerProbe", "label": "place"}]},
            {"name": "Piece", "rect": {"anchor": "bottomLeft", "pos": [100, 100], "size": [50, 50]},
             "components": [{"type": "RectTrigger", "isTrigger": true}, {"type": "TriggerProbe", "label": "piece"}]})")));
        piece = Go("Canvas/Piece")->transform();
        Frames(2);
    }
    // Frames of 1/60 s: a physics step (1/50 s) falls in most of them.
    static void Steps(int frames = 3) { Frames(frames); }
    // Fetched again by SetUp(), so a test that calls SetUp() itself goes on with the new scene's
    // piece.
    Transform* piece = nullptr;
};

TEST_F(Trigger2DTest, ContactNoticesReachBothSidesOnce) {
    EXPECT_TRUE(Take().empty());
    piece->SetPosition({640, 330, 0});  // overlaps the place's lower-left part
    // Ten frames last about 0.167 s, some eight physics steps, so a notice repeated on each step
    // would show up as extra entries.
    Steps(10);
    EXPECT_THAT(Take(), UnorderedElementsAre("place.Enter:Piece", "piece.Enter:Place"));
    EXPECT_TRUE(Go("Canvas/Piece")->Get<RectShape>()->IsTouching(Go("Canvas/Place")->Get<RectShape>()));
    piece->SetPosition({650, 340, 0});  // still inside
    Steps(10);
    EXPECT_TRUE(Take().empty()) << "staying inside says nothing";
    // The place spans x 600 to 700 and the piece now begins at 700, so they share an edge and no
    // area.
    piece->SetPosition({700, 340, 0});  // edge to edge: touching is not overlapping
    Steps(3);
    EXPECT_THAT(Take(), UnorderedElementsAre("place.Exit:Piece", "piece.Exit:Place"));
    EXPECT_EQ(UiSystem::Get().TouchingPairCount(), 0u);
}

TEST_F(Trigger2DTest, LeavingByDisablingDeactivatingOrDestroyingSendsOneExit) {
    struct Case {
        const char* how;
        std::vector<std::string> expect;
    } cases[] = {
        {"collider disabled", {"place.Exit:Piece", "piece.Exit:Place"}},
        {"object deactivated", {"place.Exit:Piece", "piece.Exit:Place"}},
        {"object destroyed", {"place.Exit:Piece", "piece.Exit:Place"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The case before has disabled or destroyed the piece, so each case needs a new scene and
        // a new `piece`.
        SetUp();
        piece->SetPosition({640, 330, 0});
        Steps();
        ASSERT_EQ(Take().size(), 2u);
        SceneObject* go = piece->object();
        if (std::string(c.how) == "collider disabled") go->Get<RectShape>()->SetEnabled(false);
        else if (std::string(c.how) == "object deactivated") go->SetActive(false);
        else Destroy(go);
        Steps();
        // The destroyed piece must still hear its own exit, and the place must still be able to
        // read its name.
        EXPECT_THAT(Take(), ::testing::UnorderedElementsAreArray(c.expect));
        Steps(5);
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(Trigger2DTest, SolidPairsReportNothing) {
    // Both flags are cleared because one trigger in a pair is enough for notices to both sides.
    for (auto* c : {Go("Canvas/Piece"), Go("Canvas/Place")}) c->Get<RectShape>()->isTrigger = false;
    piece->SetPosition({640, 330, 0});
    Steps();
    EXPECT_TRUE(Take().empty()) << "contacts need a trigger on one side";
}

TEST_F(Trigger2DTest, PausedTimeReportsNothingUntilItRuns) {
    // A solid pair overlapping for a few frames first, then the place made a trigger.
    for (auto* c : {Go("Canvas/Piece"), Go("Canvas/Place")}) c->Get<RectShape>()->isTrigger = false;
    piece->SetPosition({640, 330, 0});
    Steps();
    Take();
    Go("Canvas/Place")->Get<RectShape>()->isTrigger = true;
    // No frame runs between the flag change and the pause, so no physics step can see the new
    // trigger early.
    World::Get().timeScale = 0;
    Steps();
    EXPECT_TRUE(Take().empty()) << "no physics step while time stands still";
    World::Get().timeScale = 1;
    Steps();
    EXPECT_EQ(Take().size(), 2u);
}

TEST_F(Trigger2DTest, TheSweepFindsExactlyTheOverlappingPairs) {
    // The fixed seed gives the same boxes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 200; ++i) {
        SceneObject* go = SceneObject::Create("B" + std::to_string(i), true);
        go->transform()->SetParent(Go("Canvas")->transform(), false);
        UiRect* rt = go->uiRect();
        // With both anchors and the pivot in one corner, the position is the box's lower-left
        // corner and the size is its full size.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {float(rng() % 1200), float(rng() % 680)};
        rt->sizeBeyondAnchors = {float(10 + rng() % 60), float(10 + rng() % 60)};
        go->Add<RectTrigger>()->isTrigger = true;
        go->Add<TriggerProbe>()->label = go->name;
        boxes.push_back(go);
    }
    Steps();
    std::set<std::string> expected;
    for (SceneObject* a : boxes)
        for (SceneObject* b : boxes) {
            // In these rects z is the width and w the height. The strict comparisons leave out
            // shared edges: x 0 to 50 against 50 to 80 fails at 50 < 50. Both orders of a pair are
            // visited, giving one notice per side.
            const Vec4 ra = a->uiRect()->canvasRect, rb = b->uiRect()->canvasRect;
            if (a != b && ra.x < rb.x + rb.z && rb.x < ra.x + ra.z && ra.y < rb.y + rb.w && rb.y < ra.y + ra.w)
                expected.insert(a->name + ".Enter:" + b->name);
        }
    std::set<std::string> got;
    // Random boxes may also overlap Place and Piece; "place.Enter:B7" and "B7.Enter:Place" are
    // both skipped here.
    for (const std::string& s : Take())
        if (s[0] == 'B' && s.find(":B") != std::string::npos) {
            EXPECT_TRUE(got.insert(s).second) << "twice: " << s;
        }
    // Guards against a pass in which nothing overlapped and both sets are nearly empty.
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(got, expected);
}

}  // namespace uitest
