/*
 * Runs a LevelManager through small days written as JSON, checking in which order points open,
 * what finishes a task and when the day completes. DayScene and Point build the text, Load starts
 * it as day 1, and WalkTo sets the kinematic player down inside a point's trigger. Progress is
 * read from the manager's index and from the log, and the end of the day from the "Done" object,
 * which is used as the completion panel. Points lie 10 apart with boxes 2 wide, so the player is
 * never in two at once.
 */
#include <gmock/gmock.h>

#include "engine/physics/PhysicsBody.h"
#include "game/core/Global.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/world/PositioningEventTrigger.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

// A day built in a small scene: a manager, a kinematic player the test moves by hand, and the
// day's points. `points` is the JSON list of the day root's children; `refs` its point ids.
std::string DayScene(const std::string& points, const std::string& refs, const std::string& extraSeq = "") {
    return R"({"objects": [
      {"name": "Global", "components": [{"type": "Global"}]},
      {"id": "manager", "name": "GameManager", "components": [
         {"type": "SoundPlayer", "playOnCreate": false},
         {"type": "Manager", "showCutscene": false, "Characters": ["@player"], "levels": ["@day"], "Cash": [100],
          "LevelCompletePenal": "@done", "Arrow": "@arrow"}]},
      {"id": "arrow", "name": "Arrow", "components": [{"type": "DirectionArrow"}]},
      {"id": "done", "name": "Done", "active": false},
      {"id": "player", "name": "Player", "tag": "Player", "active": false, "transform": {"position": [0, 0, -20]},
       "components": [{"type": "PhysicsBody", "isKinematic": true}, {"type": "CapsuleShape", "center": [0, 0.7, 0], "height": 1.4, "radius": 0.3}]},
      {"id": "day", "name": "Day1", "active": false,
       "components": [{"type": "LevelManager", "ProgressingPositions": [)" + refs + "]" + extraSeq + R"(}],
       "children": [)" + points + R"(]}
    ]})";
}

// `extra` adds fields to the trigger component after "Dlg", so it too must begin with a comma. The
// box reaches 1 to either side of `x`.
std::string Point(const std::string& id, float x, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 0, 0]}, "components": [{"type": "BoxShape", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
           {"type": "PositioningEventTrigger", "Dlg": "Go!")" + extra + "}]}";
}

class LevelManagerTest : public GameFixture {
protected:
    void Load(const std::string& text) {
        Global::Level = 1;
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("SchoolSceneDay", text, &err)) << err;
        Frames(3);
    }
    Transform* PlayerT() { return Manager::manager->Characters[0].Get(); }
    void WalkTo(float x) {
        PlayerT()->SetPosition({x, 0, 0});
        // The move is a jump, so a few frames must pass before the trigger is noticed and the next
        // point opens.
        Frames(3);
    }
    bool Done() { return Active("Done"); }
};

TEST_F(LevelManagerTest, ThreeWayPointsLogIndicesThenCompleteTwoSecondsLater) {
    Load(DayScene(Point("a", 0) + "," + Point("b", 10) + "," + Point("c", 20), R"("@a", "@b", "@c")"));
    LogCapture log;
    EXPECT_EQ(LevelManager::levelManager->index, 0);
    EXPECT_TRUE(Active("a"));
    EXPECT_FALSE(Active("b")) << "only the open point is active";
    WalkTo(0);
    WalkTo(10);
    WalkTo(20);
    std::vector<std::string> seq;
    // Keeps the progress lines alone, since other messages may be logged between them; what counts
    // is their order.
    for (auto& l : log.Lines())
        if (l == "1" || l == "2" || l == "3" || l == "AllDone") seq.push_back(l);
    EXPECT_THAT(seq, ::testing::ElementsAre("1", "2", "3", "AllDone"));
    // The wait is 2 s: nothing at 1.9 s, the panel by 2.1 s.
    Seconds(1.9);
    EXPECT_FALSE(Done());
    Seconds(0.2);
    EXPECT_TRUE(Done());
}

TEST_F(LevelManagerTest, SeatedPointWithoutTaskOpensTheNextPointAtOnce) {
    Load(DayScene(Point("seat", 0, R"(, "Sit": true, "taskIndex": 2)") + "," + Point("next", 10), R"("@seat", "@next")"));
    WalkTo(0);
    // Sitting down is all this point asks for, so the end of the glide must move the index on with
    // no further action.
    Seconds(3);  // the sit-down glide
    EXPECT_TRUE(Active("next"));
    EXPECT_EQ(LevelManager::levelManager->index, 1);
}

TEST_F(LevelManagerTest, HandedInAssignmentFinishesWhenThePlayerEnters) {
    // Already handed in when the day starts. That state by itself must not finish the point; the
    // player still has to enter it.
    std::string give = R"({"id": "hw", "name": "Homework", "components": [{"type": "GiveAssignment", "AssignmentGiven": true}]})";
    Load(DayScene(Point("hand", 0, R"(, "TaskWithoutSitting": true, "taskIndex": 5)") + "," + give, R"("@hand")", R"(, "assignment": "@hw")"));
    Seconds(2);
    EXPECT_EQ(LevelManager::levelManager->index, 0) << "the day still waits for the player to enter";
    WalkTo(0);
    EXPECT_EQ(LevelManager::levelManager->index, 1);
}

TEST_F(LevelManagerTest, AssignmentTaskWaitsUntilHandedIn) {
    std::string give = R"({"id": "hw", "name": "Homework", "active": false, "components": [{"type": "GiveAssignment"}]})";
    Load(DayScene(Point("hand", 0, R"(, "TaskWithoutSitting": true, "taskIndex": 5)") + "," + give, R"("@hand")", R"(, "assignment": "@hw")"));
    WalkTo(0);
    Seconds(2);
    EXPECT_EQ(LevelManager::levelManager->index, 0);
    // The player has been in the trigger for two seconds, so the handing in is now the one thing
    // missing.
    LevelManager::levelManager->assignment->PutAssignment();
    Frames(4);  // each wait of the chain resumes on a later frame
    EXPECT_EQ(LevelManager::levelManager->index, 1);
}

TEST_F(LevelManagerTest, PausingStretchesTheCompletionWait) {
    Load(DayScene(Point("a", 0), R"("@a")"));
    WalkTo(0);
    Seconds(1);
    Time::SetTimeScale(0);
    // These five seconds fall in the pause and do not count: 1 + 0.9 = 1.9 s of game time is still
    // too early, and 0.2 more passes the 2 s.
    Seconds(5);
    EXPECT_FALSE(Done());
    Time::SetTimeScale(1);
    Seconds(0.9);
    EXPECT_FALSE(Done());
    Seconds(0.2);
    EXPECT_TRUE(Done());
}

// An empty first point, then a hand-in task whose assignment object was never set.
std::string EmptyPointThenTaskWithoutItsObject() {
    return DayScene(Point("hand", 0, R"(, "TaskWithoutSitting": true, "taskIndex": 5)"), R"(null, "@hand")");
}

TEST_F(LevelManagerTest, EmptyPointIsSkippedWithOneLine) {
    LogCapture log;
    Load(EmptyPointThenTaskWithoutItsObject());
    EXPECT_EQ(log.Count("LevelManager: trigger point 0 of 'Day1' is empty; skipped"), 1);
    // The index has passed the empty entry without any move by the player, so "hand" is now the
    // open point.
    EXPECT_EQ(LevelManager::levelManager->index, 1);
}

TEST_F(LevelManagerTest, TaskWithoutItsObjectIsSkippedWithOneLine) {
    LogCapture log;
    Load(EmptyPointThenTaskWithoutItsObject());
    EXPECT_TRUE(log.Contains("has task 5 but no 'assignment' is set; the task is skipped"));
    // With its task dropped, the point is finished by entering it, and as the last one it ends the
    // day instead of blocking it.
    WalkTo(0);
    EXPECT_TRUE(log.Contains("AllDone"));
}

TEST_F(LevelManagerTest, EmptyDayCompletesOnItsFirstFrame) {
    Load(DayScene("", ""));
    // With no point to enter, the usual 2 s wait is all that remains.
    Seconds(2.1);
    EXPECT_TRUE(Done());
}
}  // namespace gametest
