/*
 * Plays freeze tag with two friends in a hand-written scene, moving a trigger object onto a friend
 * to freeze it and then away again. A normal round loads the scene, calls CallStartGame, lets the
 * intro pass and only then touches a friend. The intro steps once per frame and is waited for in
 * frames, whereas the end sequence runs on time and is waited for in seconds. Results are read
 * from the scene objects and from static flags such as GameStarted, which one test also sets by
 * hand.
 */
#include "engine/anim/AnimationController.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/core/Dialogue.h"
#include "game/core/Narration.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/world/RotateCamEffect.h"
#include "PlayFixture.h"

namespace gametest {
using namespace game;

namespace {
// Yields two list entries, the friend and its separate target, already joined by a comma; the
// caller adds only the comma between friends. The target lies 0.5 in front of the friend. Both it
// and the mark start inactive, so a test can see when the game switches them on.
std::string Friend(const std::string& id, float x) {
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "transform": {"position": [)" + std::to_string(x) + R"(, 0, 0]},
      "components": [{"type": "NavAgent"}, {"type": "AnimationController"}, {"type": "PhysicsBody", "isKinematic": true},
        {"type": "CapsuleShape", "center": [0, 0.7, 0], "height": 1.4, "radius": 0.3},
        {"type": "FriendsController", "target": "@)" + id + R"(Target", "MrFreeze": "@)" + id + R"(Mark", "maxSpeed": 3}],
      "children": [{"id": ")" + id + R"(Mark", "name": ")" + id + R"(Mark", "active": false, "transform": {"position": [0, 2, 0]},
                    "components": [{"type": "MeshDraw", "mesh": "Plane"}]}]},
     {"id": ")" + id + R"(Target", "name": ")" + id + R"(Target", "active": false, "transform": {"position": [)" + std::to_string(x) + R"(, 0, 0.5]}})";
}

// An empty argument leaves the game without players, although both friends still stand in the
// scene. The third target belongs to no friend and makes the number of targets match the three
// spots.
std::string TagScene(const std::string& players = R"("@f0", "@f1")") {
    return R"({"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 5, -10]},
       "components": [{"type": "Camera"}, {"type": "OrbitCamera"}, {"type": "RotateCamEffect", "enabled": false, "speed": 2}]},
      {"name": "Canvas", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"}], "children": [
        {"id": "fade", "name": "Fade", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": [0, 0, 0, 0]}]},
        {"id": "dlg", "name": "DialogueBox", "components": [{"type": "Dialogue"}]}]},
      {"name": "FreezeTag", "transform": {"position": [0, 0, 5]},
       "components": [{"type": "FreezeTagGame", "allPlayers": [)" + players + R"(], "FadeImg": "@fade", "AssignTargts": "@assign"}]},
      {"id": "assign", "name": "AssignTargets", "active": false, "components": [
        {"type": "Set_RandomTarget", "Kids_Tar": ["@f0Target", "@f1Target", "@spare"], "Targets": ["@s0", "@s1", "@s2"]}]},
      {"id": "spare", "name": "SpareTarget"},
      {"id": "s0", "name": "Spot0", "transform": {"position": [10, 0, 10]}},
      {"id": "s1", "name": "Spot1", "transform": {"position": [-10, 0, 10]}},
      {"id": "s2", "name": "Spot2", "transform": {"position": [0, 0, 20]}},
      {"name": "Grab", "tag": "Grab", "transform": {"position": [0, 0, -30]},
       "components": [{"type": "PhysicsBody", "isKinematic": true}, {"type": "SphereShape", "isTrigger": true, "radius": 0.3}]},
      )" + Friend("f0", 0) + "," + Friend("f1", 6);
}
}  // namespace

class FreezeTagTest : public PlayFixture {
protected:
    FreezeTagGame* Game() { return Get<FreezeTagGame>("FreezeTag"); }
    float Alpha() { return Get<Image>("Fade")->color.a; }
    // Holds the trigger inside the friend's capsule for four frames so that the contact can
    // register, then parks it far away for four more. A second Touch is therefore a new contact
    // and not the old one continuing.
    void Touch(const std::string& friendName) {
        Vec3 p = Named(friendName)->transform()->position();
        Named("Grab")->transform()->SetPosition(p + Vec3(0, 0.8f, 0));
        Frames(4);
        Named("Grab")->transform()->SetPosition({0, 0, -30});
        Frames(4);
    }
    // Intro: about 160 frames of fade-in, then about 320 of fade-out.
    void PastIntro() { Frames(500); }
    void StartTheGame() {
        Load(TagScene());
        Game()->CallStartGame();
    }
    void TouchAfterTheIntro(const std::string& friendName) {
        StartTheGame();
        PastIntro();
        Touch(friendName);
    }
};

TEST_F(FreezeTagTest, IntroFadesStepPerFrame) {
    StartTheGame();
    EXPECT_TRUE(Active("Fade"));
    // The first step is already taken when CallStartGame returns, so 99 more frames make 100 x
    // 0.005 = 0.5. After another 65 the fade-out has begun, where 40 frames take off 40 x 0.0025 =
    // 0.1.
    EXPECT_NEAR(Alpha(), 0.005f, 1e-6);
    Frames(99);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-3) << "0.005 per frame, whatever the frame time";
    Frames(65);
    float a = Alpha();
    Frames(40);
    EXPECT_NEAR(a - Alpha(), 0.1f, 1e-3) << "0.0025 per frame on the way out";
}

TEST_F(FreezeTagTest, FriendsAreReleasedWhenTheFadeInEnds) {
    StartTheGame();
    Frames(154);
    EXPECT_FALSE(FreezeTagGame::GameStarted);
    Frames(10);
    EXPECT_TRUE(FreezeTagGame::GameStarted);
    EXPECT_TRUE(Active("f0Target")) << "the friends are released";
}

TEST_F(FreezeTagTest, TheLockHoldsUntilTheFadeOutEnds) {
    StartTheGame();
    EXPECT_TRUE(FreezeTagGame::ab);
    EXPECT_TRUE(Named("Camera")->Get<RotateCamEffect>()->enabled());
    EXPECT_FALSE(Named("Camera")->Get<OrbitCamera>()->enabled());
    // Frame 204 lies inside the fade-out, when the friends are released but the lock still holds.
    // The 300 frames further down lead to 504, past the end at about 480.
    Frames(204);
    EXPECT_TRUE(FreezeTagGame::ab);
    EXPECT_FALSE(Active("FreezeButton"));
    Frames(300);
    EXPECT_FALSE(FreezeTagGame::ab);
    EXPECT_FALSE(Active("Fade"));
    EXPECT_FALSE(Named("Camera")->Get<RotateCamEffect>()->enabled());
    EXPECT_TRUE(Named("Camera")->Get<OrbitCamera>()->enabled());
    EXPECT_TRUE(Active("FreezeButton"));
    EXPECT_TRUE(Active("AssignTargets"));
    ASSERT_TRUE(Dialogue::DLG);
    EXPECT_EQ(Dialogue::DLG->curDlg, "Its Your Turn. Freeze All Your Friend.");
}

TEST_F(FreezeTagTest, TheLineThePointSaidIsNotSaidAgain) {
    const std::string line = "Its Your Turn. Freeze All Your Friend.";
    for (bool pointSaidIt : {true, false}) {
        std::vector<std::string> said;
        // Set before Load, so a line spoken while loading counts as well. The hook refers to a
        // local of this pass and must be cleared before the pass ends.
        Narration::onLine = [&](const SpokenLine& l) { said.push_back(l.text); };
        Load(TagScene());
        if (pointSaidIt) Dialogue::DLG->UpdateDlg(line);
        Frames(3);
        Game()->CallStartGame();
        PastIntro();
        Narration::onLine = nullptr;
        EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << (pointSaidIt ? "said by the point" : "said by the game");
        EXPECT_EQ(Dialogue::DLG->curDlg, line);
    }
}

TEST_F(FreezeTagTest, GrabFreezesAFriend) {
    TouchAfterTheIntro("f0");
    auto* f0 = Get<FriendsController>("f0");
    EXPECT_TRUE(f0->Frozen);
    EXPECT_FALSE(Get<AnimationController>("f0")->enabled()) << "the pose freezes";
    EXPECT_EQ(Get<NavAgent>("f0")->speed, 0);
    EXPECT_TRUE(Active("f0Mark"));
}

TEST_F(FreezeTagTest, FrozenFriendIsCountedOnce) {
    TouchAfterTheIntro("f0");
    Touch("f0");
    Frames(2);
    EXPECT_EQ(Game()->numOfPlayersFrozen, 1) << "a frozen friend is not counted again";
    EXPECT_FALSE(Get<FriendsController>("f1")->Frozen);
}

TEST_F(FreezeTagTest, AllFrozenRunsTheEndSequence) {
    Load(TagScene());
    Game()->CallStartGame();
    PastIntro();
    Touch("f0");
    Touch("f1");
    EXPECT_EQ(Game()->numOfPlayersFrozen, 2);
    // Touch returns about 0.1 s after the last friend was counted.
    Seconds(0.75);
    EXPECT_TRUE(Active("f0Mark"));
    Seconds(0.35);
    EXPECT_FALSE(Active("f0Mark")) << "GameEnded 1 s after the last freeze";
    EXPECT_TRUE(Get<AnimationController>("f0")->enabled());
    EXPECT_FALSE(Active("FreezeButton"));
    // About 1.2 s have passed since the last freeze. This wait leads to 3.8 s and the next to 4.2
    // s, which puts the final flag about 4 s after that freeze.
    Seconds(2.6);
    EXPECT_FALSE(Game()->AllPlayersCaught);
    EXPECT_TRUE(Active("AssignTargets"));
    Seconds(0.4);
    EXPECT_TRUE(Game()->AllPlayersCaught);
    EXPECT_FALSE(Active("AssignTargets"));
}

// On a walkable floor, with a player to face, the friends run to their shuffled spots: turning
// to face the player must not cost them the path just set.
TEST_F(FreezeTagTest, FriendsFacingThePlayerStillRunToTheirSpots) {
    // The floor is 1 thick with its centre at y -0.5, so its top lies at y 0, where the friends
    // stand. Its 40 x 40 area reaches under both friends, the player and the three spots.
    Load(TagScene() + R"(, {"name": "Floor", "static": true, "transform": {"position": [0, -0.5, 5]},
                            "components": [{"type": "BoxShape", "size": [40, 1, 40]}]},
                         {"name": "Player", "transform": {"position": [0, 0, -6]}})");
    const char* friends[] = {"f0", "f1"};
    for (const char* f : friends) {
        Get<NavAgent>(f)->SetStoppingDistance(0.5f);  // as in the level
        // Moves the target from 0.5 to 2.5 ahead of the friend; at 0.5 it would already be within
        // the stopping distance.
        Named(std::string(f) + "Target")->transform()->Translate(Vec3(0, 0, 2));
        Get<FriendsController>(f)->catcher = Named("Player")->transform();
    }
    Game()->CallStartGame();
    PastIntro();
    Seconds(4);
    for (const char* f : friends) {
        SCOPED_TRACE(f);
        Vec3 start(f[1] == '0' ? 0 : 6, 0, 0);
        // The first target is only 2.5 away, so more than 3 means the friend went on towards a
        // shuffled spot.
        EXPECT_GT(glm::distance(Named(f)->transform()->position(), start), 3) << "the friend ran off";
    }
}

TEST_F(FreezeTagTest, NoFriendsEndsRightAfterTheIntro) {
    // With nobody to catch, the end sequence must start without a touch; 4.1 s cover its length of
    // about 4 s.
    Load(TagScene(""));
    Game()->CallStartGame();
    PastIntro();
    Seconds(4.1);
    EXPECT_TRUE(Game()->AllPlayersCaught);
}

TEST_F(FreezeTagTest, ShufflerActivatedBeforePlayNeverReshuffles) {
    Load(TagScene());
    Named("AssignTargets")->SetActive(true);
    Seconds(7);
    EXPECT_EQ(Named("f0Target")->transform()->position(), Vec3(0, 0, 0.5f));
    // A fresh activation, now with GameStarted set, moves the target within 0.2 s. The shuffle
    // decides which of the three spots it gets, so each of them passes.
    Named("AssignTargets")->SetActive(false);
    FreezeTagGame::GameStarted = true;
    Named("AssignTargets")->SetActive(true);
    Seconds(0.2);
    Vec3 p = Named("f0Target")->transform()->position();
    EXPECT_TRUE(p == Vec3(10, 0, 10) || p == Vec3(-10, 0, 10) || p == Vec3(0, 0, 20));
}

}  // namespace gametest
