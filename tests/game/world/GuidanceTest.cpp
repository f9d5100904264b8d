// What guides the player through the school: the typing dialogue box, the arrow along the
// walkable path, the praise pop-up, the objective text and the trigger zones that fire events.
#include <gmock/gmock.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "game/core/Dialogue.h"
#include "game/core/DirectionArrow.h"
#include "game/core/Global.h"
#include "tests/game/world/WorldFixture.h"

namespace gametest {
using namespace game;

// Builds small scenes from JSON text, steps them by frames or seconds, and checks what the live
// guidance components show. The HUD tests load one shared canvas, run a frame, then drive it
// through the Dialogue::DLG and GoodGame::goodGame handles or by switching the objective panel on
// and off. ArrowTest prepares a walled floor in SetUp, so its tests begin with the arrow already
// found, while the trigger zone test loads a new scene for each case. Global::Level and the time
// scale are not part of the scene text, so tests set them directly.
class GuidanceTest : public WorldFixture {
protected:
    // The HUD canvas with the dialogue box, the praise pop-up and the (closed) objective panel.
    static std::string Hud() {
        // An "@" value refers to the "id" of another object, so "@dlgText" and "@visual" must keep
        // matching those ids. With playOnCreate off, a voice heard on DialogueBox comes from
        // typing and not from loading the scene.
        return R"({"name": "HUD", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"}], "children": [
            {"name": "DialogueBox", "rect": {"anchor": "bottom", "size": [800, 120]}, "components": [
                {"type": "SoundPlayer", "playOnCreate": false},
                {"type": "Dialogue", "dlgTxt": "@dlgText", "typeSound": "sounds/click"}],
             "children": [{"id": "dlgText", "name": "DialogueText", "rect": {"anchor": "stretch"},
                           "components": [{"type": "Text", "text": ""}]}]},
            {"name": "GoodGame", "rect": {"anchor": "center"}, "components": [{"type": "GoodGame", "tween": "@visual"}],
             "children": [{"id": "visual", "name": "Visual", "rect": {"anchor": "center", "size": [400, 200]},
                           "components": [{"type": "ScaleTween", "from": [0.2, 0.2, 1], "to": [1, 1, 1], "duration": 0.35}]}]},
            {"name": "ObjectivePanel", "active": false, "rect": {"anchor": "stretch"}, "children": [
                {"name": "Objective", "rect": {"anchor": "center", "size": [900, 300]},
                 "components": [{"type": "Text", "text": "O"}, {"type": "ObjectiveTextPrint"}]}]}]})";
    }
    // Finds the object by its name, not by its id "dlgText", and dereferences the result
    // unchecked, so the HUD must be loaded first.
    static std::string Typed() { return Get<Text>("DialogueText")->text; }
};

TEST_F(GuidanceTest, DialogueTypesALetterEveryFiftyMillisecondsWithAClickEach) {
    Load({Hud()});
    Frames(1);
    Dialogue* box = Dialogue::DLG.Get();
    ASSERT_TRUE(box);
    const std::string line = "Go to your classroom!";  // 21 letters: 1.05 s
    box->UpdateDlg(line);
    EXPECT_EQ(Typed(), "G") << "the first letter at once";
    EXPECT_GT(Get<SoundPlayer>("DialogueBox")->VoiceCount(), 0) << "with its click";
    Seconds(0.5);
    // One letter at once plus 0.5 / 0.05 = 10 more gives 11, which ends on the space after "your".
    EXPECT_EQ(Typed(), line.substr(0, 11)) << "one more letter every 0.05 s";
    // The 21st letter is due 20 * 0.05 = 1.0 s after the start; this brings the total to 1.1 s.
    Seconds(0.6);
    EXPECT_EQ(Typed(), line);
    EXPECT_EQ(box->curDlg, line);
}

TEST_F(GuidanceTest, NewDialogueLineCancelsTheTypingInProgress) {
    Load({Hud()});
    Frames(1);
    Dialogue::DLG->UpdateDlg("Find your seat in the classroom.");
    Seconds(0.1);
    Dialogue::DLG->UpdateDlg("Well done, pal!");  // no speech: typed
    EXPECT_EQ(Typed(), "W");
    // Long enough for either line to finish: 15 letters need 0.7 s and the first line's 32 need
    // 1.55 s. Typing left over from the first line would therefore show up in the text.
    Seconds(2);
    EXPECT_EQ(Typed(), "Well done, pal!") << "only the second line, typed once from its first letter";
    Dialogue::DLG->UpdateDlg("");
    EXPECT_EQ(Typed(), "") << "an empty line clears the box";
}

TEST_F(GuidanceTest, DialogueTypingStandsStillWhileTheGameIsPaused) {
    Load({Hud()});
    Frames(1);
    Dialogue::DLG->UpdateDlg("Time for lunch!");
    Seconds(0.2);
    const std::string before = Typed();
    // These two bounds prove that the pause falls in mid-line, with about 5 of 15 letters out. On
    // a finished line the comparison after the pause would pass without testing anything.
    ASSERT_GT(before.size(), 1u);
    ASSERT_LT(before.size(), 15u);
    Time::SetTimeScale(0);
    Seconds(2);
    EXPECT_EQ(Typed(), before);
    Time::SetTimeScale(1);
    Seconds(1);
    EXPECT_EQ(Typed(), "Time for lunch!");
}

TEST_F(GuidanceTest, SecondPraiseRestartsButTheFirstCallHidesItOnTime) {
    Load({Hud()});
    Frames(1);
    GoodGame* praise = GoodGame::goodGame.Get();
    ASSERT_TRUE(praise);
    SceneObject* visual = Named("Visual");
    auto* tween = visual->Get<ScaleTween>();
    // The scene text does not mark GoodGame inactive, so it has hidden itself by the end of the
    // first frame, and the handle still reaches it.
    EXPECT_FALSE(praise->object()->IsActive()) << "hidden until needed";
    praise->ShowGoodGame(2);
    EXPECT_TRUE(praise->object()->IsActiveInTree());
    Seconds(1);
    EXPECT_FLOAT_EQ(tween->progress(), 1) << "the 0.35 s transition has played";
    praise->ShowGoodGame(2);
    EXPECT_FLOAT_EQ(tween->progress(), 0) << "restarted from its beginning";
    // Counted from the first call, the second came at 1 s, so this is 1.95 s and the next check
    // 2.05 s. The pair brackets the first call's 2 s deadline.
    Seconds(0.95);
    EXPECT_TRUE(visual->IsActiveInTree());
    Seconds(0.1);
    EXPECT_FALSE(visual->IsActiveInTree()) << "2 s after the first call";
    // Goes on to 3.55 s, past the second call's own deadline at 3 s, so no earlier timer is left
    // to cut the third praise short.
    Seconds(1.5);
    EXPECT_FALSE(visual->IsActiveInTree());
    praise->ShowGoodGame(2);
    EXPECT_TRUE(visual->IsActiveInTree()) << "a later praise in the same scene shows again";
    Seconds(1);
    EXPECT_FLOAT_EQ(tween->progress(), 1);
    Seconds(1.1);
    EXPECT_FALSE(visual->IsActiveInTree());
}

TEST_F(GuidanceTest, ObjectiveIsTypedOnlyTheFirstTimeThePanelOpensInAScene) {
    Global::Level = 3;
    Load({Hud()});
    Frames(1);
    // Levels count from 1 and the list from 0, so level 3 reads entry 2.
    const std::string full = ObjectiveTextPrint::ObjectiveDialogues()[2];
    SceneObject* panel = Named("ObjectivePanel");
    Text* text = Get<Text>("Objective");
    Time::SetTimeScale(0);  // the open panel pauses the game; the typing goes on regardless
    panel->SetActive(true);
    Frames(1);
    EXPECT_GE(text->text.size(), 1u);
    // The range accepts the first character either on opening or on the frame after it.
    EXPECT_LE(text->text.size(), 2u) << "one character per frame";
    Frames(long(full.size()) + 1);
    EXPECT_EQ(text->text, full);
    panel->SetActive(false);
    EXPECT_EQ(text->text, full);
    panel->SetActive(true);
    // No frame runs between reopening and this check, so the full text must be in place by the
    // time SetActive returns.
    EXPECT_EQ(text->text, full) << "the second opening shows it at once";
    Frames(2);
    EXPECT_EQ(text->text, full);
}

TEST_F(GuidanceTest, ClosingThePanelMidwayShowsTheWholeObjective) {
    Global::Level = 2;
    Load({Hud()});
    Frames(1);
    SceneObject* panel = Named("ObjectivePanel");
    panel->SetActive(true);
    Frames(5);
    // Closing has to complete the text itself, because no frame follows before it is read.
    panel->SetActive(false);
    EXPECT_EQ(Get<Text>("Objective")->text, ObjectiveTextPrint::ObjectiveDialogues()[1]);
}

// A floor with a wall across it at x = 0 whose doorway is at z = 6..8, and the arrow west of it.
class ArrowTest : public GuidanceTest {
protected:
    void SetUp() override {
        GuidanceTest::SetUp();
        std::vector<std::string> objects = {Floor(), R"({"name": "DirectionArrow", "transform": {"position": [-5, 1.2, 0]},
                                                        "components": [{"type": "DirectionArrow", "target": "@goal"}]})",
                                            R"({"id": "goal", "name": "Goal", "transform": {"position": [5, 0, 0]}})",
                                            R"({"name": "Unreachable", "transform": {"position": [40, 0, 40]}})"};
        // The wall pieces must join the list before Load, since the path is expected to bend
        // around them. Arrow and goal both stand at z = 0, on opposite sides of the wall, so the
        // straight line between them is blocked.
        for (auto& w : WallWithDoorway(0, 7)) objects.push_back(w);
        Load(objects);
        arrow = DirectionArrow::arrow.Get();
        ASSERT_TRUE(arrow);
    }
    Vec3 Facing() const { return arrow->transform()->forward(); }
    DirectionArrow* arrow = nullptr;
};

TEST_F(ArrowTest, PointsToTheBendOfThePathNotThroughTheWall) {
    Frames(3);
    ASSERT_GE(arrow->curPath.corners.size(), 3u) << "round the end of the wall";
    // Corner 0 is the start of the path, so corner 1 is the first place to head for.
    Vec3 bend = arrow->curPath.corners[1];
    EXPECT_NEAR(bend.x, 0, 0.8f);
    EXPECT_NEAR(bend.z, 6, 0.8f) << "the doorway's near post";
    // The arrow stands at x = -5, z = 0, hence the + 5. A bend at (0, 6) gives (5, 0, 6), whose
    // normalized x is about 0.64, under the 0.7 limit checked below.
    Vec3 toBend = glm::normalize(Vec3(bend.x + 5, 0, bend.z));
    EXPECT_GT(glm::dot(Facing(), toBend), 0.999f);
    EXPECT_NEAR(Facing().y, 0, 1e-4f) << "level with itself";
    EXPECT_LT(glm::dot(Facing(), Vec3(1, 0, 0)), 0.7f) << "not straight at the goal behind the wall";
}

TEST_F(ArrowTest, NoPathOrNoTargetLeavesTheArrowWhereItPointed) {
    Frames(3);
    const Vec3 before = Facing();
    arrow->target = Named("Unreachable")->transform();
    Frames(10);
    EXPECT_TRUE(arrow->curPath.corners.empty());
    EXPECT_GT(glm::dot(Facing(), before), 0.99999f);
    arrow->target = nullptr;
    Frames(10);
    EXPECT_GT(glm::dot(Facing(), before), 0.99999f);
    // A reachable target comes last to show that the arrow still turns, so the unchanged facing
    // above was not just a dead component. From (3, 7) to the goal at (5, 0) the direction is (2,
    // -7).
    arrow->target = Named("Goal")->transform();
    arrow->transform()->SetPosition({3, 1.2f, 7});  // through the doorway: a straight path now
    Frames(2);
    EXPECT_GT(glm::dot(Facing(), glm::normalize(Vec3(2, 0, -7))), 0.999f);
}

class CompletionPointTest : public GuidanceTest {};

TEST_F(CompletionPointTest, FiresItsEventsForListedTagsOnly) {
    struct Case {
        const char* tag;
        // "player" differs from a listed tag only in case, so this row pins down that matching is
        // case-sensitive.
        bool fires;
    } cases[] = {{"Player", true}, {"Bus", true}, {"Untagged", false}, {"player", false}, {"Grab", false}};
    for (const Case& c : cases) {
        // Reloading puts the limo back and gives each tag an unused zone. The zone's event calls
        // SetPoistion on its own component with the spot, which moves the limo there.
        Load({Floor(),
              R"({"id": "zone", "name": "Zone", "transform": {"position": [0, 1, 0]}, "components": [
                    {"type": "BoxShape", "isTrigger": true, "size": [2, 2, 2]},
                    {"type": "completionPoint", "tags": ["Player", "Bus"], "Limo": "@limo",
                     "events": [[{"target": "@zone", "component": "completionPoint", "method": "SetPoistion", "arg": "@spot"}]]}]})",
              R"({"id": "limo", "name": "Limo", "transform": {"position": [-8, 0, -8]}})",
              R"({"id": "spot", "name": "Spot", "transform": {"position": [6, 0, 2], "rotation": [0, 90, 0]}})",
              std::string(R"({"name": "Visitor", "tag": ")") + c.tag + R"(", "transform": {"position": [5, 1, 0]}, "components": [
                    {"type": "PhysicsBody", "isKinematic": true}, {"type": "BoxShape", "size": [0.5, 0.5, 0.5]}]})"});
        // The visitor waits at x = 5, well outside the zone, which spans -1 to 1 on x.
        Frames(3);
        EXPECT_EQ(Pos("Limo"), Vec3(-8, 0, -8)) << c.tag << ": nothing before it enters";
        Named("Visitor")->transform()->SetPosition({0, 1, 0});
        Frames(3);
        if (c.fires) {
            EXPECT_LT(glm::distance(Pos("Limo"), Vec3(6, 0, 2)), 1e-4f) << c.tag;
            // The spot's 90 degree turn about y takes forward from +z to +x, so the limo must take
            // on its rotation as well as its position.
            EXPECT_GT(glm::dot(Named("Limo")->transform()->forward(), Vec3(1, 0, 0)), 0.9999f) << c.tag;
        } else {
            EXPECT_EQ(Pos("Limo"), Vec3(-8, 0, -8)) << c.tag;
        }
    }
}

}  // namespace gametest
