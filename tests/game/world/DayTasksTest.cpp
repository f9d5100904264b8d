/*
 * Plays pick-ups, zones, switches, lunch, the bus stop and the day's tasks in small scenes built
 * from JSON text, driving them by moving the player, pressing buttons and stepping frames. Base
 * writes the common objects, and the builders after it return fragments that start with their own
 * comma, so they can be appended in any order. DayTasksTest::Load joins and loads them, and the
 * lunch and bus fixtures go through it too. Results are partly read from shared instances such as
 * Manager::manager, Dialogue::DLG and LevelManager::levelManager, so a scene has to be loaded
 * before they are used. The last test runs the real level instead.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/path/PathMover.h"
#include "engine/render/MeshDraw.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"
#include "game/core/Dialogue.h"
#include "game/core/Global.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/core/TimeController.h"
#include "game/frontend/Fade.h"
#include "game/world/BathRoomSounds.h"
#include "game/world/EnableDisable.h"
#include "game/world/Lunch.h"
#include "game/world/PickAble.h"
#include "game/world/PlayInSportsHall.h"
#include "game/world/StopBus.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

// Small level scenes: a manager with the pick button beside it, a kinematic player the test
// moves by hand, a HUD with the pick button and the on-screen controls, and whatever the test
// adds. `cutScene` makes the manager wait for the bus.
std::string Base(bool cutScene) {
    // The player starts at z -50, far from the zones the tests place at z 0, so loading a scene
    // enters none of them. isTime starts false so that a test can tell when something has started
    // the clock.
    return std::string(R"(
      {"name": "Global", "components": [{"type": "Global"}]},
      {"id": "manager", "name": "GameManager", "components": [
         {"type": "SoundPlayer", "playOnCreate": false},
         {"type": "Manager", "showCutscene": )") + (cutScene ? "true" : "false") + R"(, "Characters": ["@player"], "Cash": [100],
          "ControlsToOff": ["@controls"], "BellSound": "sounds/bell"},
         {"type": "PickButton", "pickButton": "@pickBtn"}]},
      {"name": "AudioManager", "components": [{"type": "SoundPlayer", "playOnCreate": false}, {"type": "AudioManager"}]},
      {"id": "player", "name": "Player", "tag": "Player", "transform": {"position": [0, 0, -50]},
       "components": [{"type": "PhysicsBody", "isKinematic": true}, {"type": "CapsuleShape", "center": [0, 0.7, 0], "height": 1.4, "radius": 0.3}]},
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1.5, -5]}, "components": [{"type": "Camera"}]},
      {"id": "hud", "name": "HUD", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"},
         {"type": "GamePlayUIController", "isTime": false}],
       "children": [
         {"id": "controls", "name": "Controls", "rect": {"size": [10, 10]}},
         {"id": "pickBtn", "name": "PickBtn", "active": false, "rect": {"anchor": "bottomRight", "size": [120, 120]},
          "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@manager", "component": "PickButton", "method": "Pick"}]}]},
         {"id": "dlg", "name": "DialogueBox", "rect": {"size": [600, 80]}, "components": [{"type": "Dialogue", "dlgTxt": "@dlgText"}],
          "children": [{"id": "dlgText", "name": "DialogueText", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]}]}]})";
}

// A trigger box standing on the ground at x, z with its components.
std::string Zone(const std::string& id, float x, float z, float size, const std::string& components, bool active = true) {
    // The size is the full width, and the box reaches from the ground to 2 m up: size 4 at x 0
    // covers -2 to 2. The components text follows the BoxShape directly, so it must begin with a
    // comma.
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "transform": {"position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
           R"(]}, "components": [{"type": "BoxShape", "isTrigger": true, "center": [0, 1, 0], "size": [)" + std::to_string(size) +
           ", 2, " + std::to_string(size) + "]}" + components + "]}";
}
// Inactive by default, the opposite of Zone, because these objects are there for a zone to switch
// on.
std::string Plain(const std::string& id, bool active = false) {
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "active": )" + (active ? "true" : "false") + "}";
}

// Declared ahead because the fixture below calls it before the pick-up section defines it.
std::string PickUps();

// The common fixture; LunchTest and BusTest derive from it to reuse its loading, walking and
// lookup helpers.
class DayTasksTest : public GameFixture {
protected:
    // The level and the time scale are static and outlive a scene, so they are set again before
    // each load; a test that froze time would otherwise stop the next one. A failed ASSERT here
    // returns from Load only, and the calling test runs on unless it wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Load(const std::string& objects, bool cutScene = false) {
        Global::Level = 1;
        Time::SetTimeScale(1);
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("SchoolSceneDay", R"({"objects": [)" + Base(cutScene) + objects + "]}", &err))
            << err;
        Frames(2);
    }
    static SceneObject* Obj(const std::string& name) { return Named(name); }
    static void WalkTo(float x, float z = 0) {
        // The player is put there at once, with no positions in between, so a test chooses what is
        // entered and left by choosing its stops.
        Obj("Player")->transform()->SetPosition({x, 0, z});
        Frames(3);  // a frame of 1/60 s does not always hold a physics step of 0.02 s
    }
    // The emission colour is how a pick-up shows that it is on offer: white while it can be
    // picked, black otherwise.
    static Color Glow(const std::string& name) { return Get<MeshDraw>(name)->material().GetColor("_EmissionColor"); }
    // The pick button shown while no pick-up is offered.
    void ShowPickWithNothingOffered() {
        Load(PickUps());
        // Switched on by hand, since no zone has been entered that would have offered a cup along
        // with it.
        Obj("PickBtn")->SetActive(true);
    }
};

// ---- Pick-ups ----

std::string PickUps() {
    // The text stops inside the renderer list, right after the @, so that each call below can
    // finish it with the cup's own id and close the brackets.
    const char* parts = R"(, {"type": "MeshDraw"}, {"type": "PickAble", "renderer": ["@)";
    // Cup A covers x from -2 to 2 and cup B from 0 to 4, so they share 0 to 2. The tests rely on
    // these numbers for standing in one, both or the other.
    return Zone("CupA", 0, 0, 4, std::string(parts) + "CupA\"]}") + Zone("CupB", 2, 0, 4, std::string(parts) + "CupB\"]}");
}

TEST_F(DayTasksTest, OverlappingPickUpsButtonFollowsTheLastEntered) {
    Load(PickUps());
    auto* a = Get<PickAble>("CupA");
    auto* b = Get<PickAble>("CupB");
    auto* button = Get<PickButton>("GameManager");
    // With a radius of 0.3 the player reaches x -1.2 here, short of cup B's edge at 0, so only A
    // is entered. At 1 it is in both, and at 3.5 it spans 3.2 to 3.8, past A's edge at 2.
    WalkTo(-1.5f);
    EXPECT_TRUE(a->pickAble);
    EXPECT_TRUE(Active("PickBtn"));
    EXPECT_EQ(Glow("CupA"), Color::White());
    EXPECT_EQ(Glow("CupB"), Color::Black());
    WalkTo(1);
    EXPECT_EQ(button->curPickableObject.Get(), b) << "the last one entered";
    WalkTo(3.5f);  // out of A, still in B
    EXPECT_FALSE(Active("PickBtn")) << "leaving either zone hides the button";
    EXPECT_FALSE(a->pickAble);
    EXPECT_TRUE(b->pickAble);
    EXPECT_EQ(Glow("CupA"), Color::Black());
    EXPECT_EQ(Glow("CupB"), Color::White());
    WalkTo(1);  // into A again: the button now picks A
    ASSERT_TRUE(Active("PickBtn"));
    Get<Button>("PickBtn")->Press();
    EXPECT_TRUE(a->picked);
    EXPECT_FALSE(Obj("CupA")->IsActive()) << "picked objects hide";
    EXPECT_FALSE(b->picked);
    EXPECT_FALSE(Active("PickBtn"));
}

TEST_F(DayTasksTest, PickWithNothingOfferedHidesTheButton) {
    ShowPickWithNothingOffered();
    Get<Button>("PickBtn")->Press();
    EXPECT_FALSE(Active("PickBtn"));
}

TEST_F(DayTasksTest, PickWithNothingOfferedPicksNothing) {
    ShowPickWithNothingOffered();
    // Capturing starts after the load, so only what the press itself writes has to be empty.
    LogCapture log;
    Get<Button>("PickBtn")->Press();
    EXPECT_FALSE(Get<PickAble>("CupA")->picked);
    EXPECT_FALSE(Get<PickAble>("CupB")->picked);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DayTasksTest, PickUpWithoutAPickButtonSaysWhereToAddOne) {
    Load(PickUps());
    // Only the component goes; the Manager on the same object stays, and the warning names that
    // object as the place to add the button. The frame after it lets the removal finish before the
    // zone is entered.
    Destroy(Obj("GameManager")->Get<PickButton>());
    Frames(1);
    LogCapture log;
    WalkTo(-1.5f);
    EXPECT_TRUE(Get<PickAble>("CupA")->pickAble) << "the zone itself still works";
    EXPECT_EQ(log.Count("PickAble 'CupA': the Manager's object 'GameManager' has no PickButton; add one there so that the pick button can be shown"), 1);
}

// ---- Sports hall and zones ----

std::string SportsHall() { return Zone("Hall", 20, 0, 6, R"(, {"type": "PlayInSportsHall"})"); }

TEST_F(DayTasksTest, SportsHallLeftEarlyStillCounts) {
    Load(SportsHall());
    auto* hall = Get<PlayInSportsHall>("Hall");
    WalkTo(20);
    EXPECT_TRUE(hall->Playing);
    EXPECT_FALSE(hall->Played);
    WalkTo(30);
    EXPECT_TRUE(hall->Played);
}

TEST_F(DayTasksTest, SportsHallHintWaitsToBeAsked) {
    Load(SportsHall());
    auto* hall = Get<PlayInSportsHall>("Hall");
    auto* dlg = Dialogue::DLG.Get();
    WalkTo(20);
    EXPECT_EQ(dlg->curDlg, "") << "no hint unless the day asks for it";
    WalkTo(30);
    // Set while the player is outside, because it is the next entry that shows the hint.
    hall->display = true;
    WalkTo(20);
    EXPECT_EQ(dlg->curDlg, "Play With Balls. After Playing Go Out of The Sports Hall.");
}

// A door that toggles a room, an arch that shows a corridor, a porch with two lamps, and a ball.
std::string Interiors() {
    // The three zones are 3 m wide and 10 m apart, so the player stands in one at a time. Interior
    // takes its room as "interior" but InteriorOner takes it as "Interior"; the case has to stay
    // as written.
    return Plain("Room") + Plain("Corridor") + Plain("Lamp1") + Plain("Lamp2") +
           Zone("Door", 0, 0, 3, R"(, {"type": "Interior", "interior": "@Room"})") +
           Zone("Arch", 10, 0, 3, R"(, {"type": "InteriorOner", "Interior": "@Corridor"})") +
           Zone("Porch", 20, 0, 3, R"(, {"type": "TriggerOnOff", "objects": ["@Lamp1", "@Lamp2"]})") +
           R"(, {"id": "ball", "name": "Ball", "transform": {"position": [20, 0, -30]},
               "components": [{"type": "PhysicsBody", "isKinematic": true}, {"type": "SphereShape", "center": [0, 0.5, 0], "radius": 0.4}]})";
}

TEST_F(DayTasksTest, InteriorTogglesItsRoomOnEachEntry) {
    Load(Interiors());
    WalkTo(0);
    EXPECT_TRUE(Active("Room"));
    WalkTo(0, -10);
    EXPECT_TRUE(Active("Room")) << "leaving does nothing";
    WalkTo(0);
    EXPECT_FALSE(Active("Room")) << "entering again toggles it back";
}

TEST_F(DayTasksTest, InteriorOnerShowsWhileInside) {
    Load(Interiors());
    WalkTo(10);
    EXPECT_TRUE(Active("Corridor"));
    // Hidden by hand without moving the player, so no new entry can be what brings it back.
    Obj("Corridor")->SetActive(false);
    Frames(3);
    EXPECT_TRUE(Active("Corridor")) << "shown again on every step inside";
    WalkTo(10, -10);
    EXPECT_FALSE(Active("Corridor"));
}

TEST_F(DayTasksTest, TriggerOnOffAnswersAnyShape) {
    Load(Interiors());
    // The ball is moved in while the player stays at its starting place, so the lamps can only be
    // answering the ball.
    Obj("Ball")->transform()->SetPosition({20, 0, 0});
    Frames(3);
    EXPECT_TRUE(Active("Lamp1") && Active("Lamp2")) << "an untagged ball switches them on";
    Obj("Ball")->transform()->SetPosition({20, 0, -30});
    Frames(3);
    EXPECT_FALSE(Active("Lamp1") || Active("Lamp2"));
}

// ---- Switches ----

TEST_F(DayTasksTest, EnableDisableCyclesThroughItsEntries) {
    // The switch starts inactive and both tweens disabled, so nothing has run before the first
    // step of the table. Each door is listed twice, as the object to show and as the door to open.
    Load(R"(, {"id": "d0", "name": "Door0", "components": [{"type": "TurnTween", "enabled": false, "to": [0, 90, 0]}]},
              {"id": "d1", "name": "Door1", "components": [{"type": "TurnTween", "enabled": false, "to": [0, 90, 0]}]},
              {"id": "sw", "name": "Switch", "active": false,
               "components": [{"type": "EnableDisable", "objects": ["@d0", "@d1"], "OpenDoor": ["@d0", "@d1"]}]})");
    SceneObject* sw = Obj("Switch");
    auto* ed = sw->Get<EnableDisable>();
    auto* t0 = Get<TurnTween>("Door0");
    auto* t1 = Get<TurnTween>("Door1");
    // Activation shows the entry at index and hides the other; deactivation leaves it showing and
    // moves index on. Index wraps only at the next activation: after entry 1 is switched off it is
    // 2, equal to the number of entries, and the last step brings it back to 0.
    struct Step {
        bool on;
        bool door0, door1;
        int indexAfter;
    } steps[] = {{true, true, false, 0}, {false, true, false, 1}, {true, false, true, 1}, {false, false, true, 2}, {true, true, false, 0}};
    int n = 0;
    for (auto& s : steps) {
        // No frame is stepped between the change and the checks, so the switch has to do its work
        // within the activation itself.
        sw->SetActive(s.on);
        EXPECT_EQ(Obj("Door0")->IsActive(), s.door0) << "step " << n;
        EXPECT_EQ(Obj("Door1")->IsActive(), s.door1) << "step " << n;
        EXPECT_EQ(ed->index, s.indexAfter) << "step " << n;
        ++n;
    }
    EXPECT_TRUE(t0->enabled() && t0->forward()) << "entry 0 opens again";
    EXPECT_FALSE(t1->forward()) << "entry 1 was closed on its deactivation";
}

TEST_F(DayTasksTest, DeactivatorHidesItsObjectAfterItsTimeInGameTime) {
    Load(R"(, {"id": "pop", "name": "Popup", "active": false, "components": [{"type": "Deactivator", "time": 1.5}]})");
    // Game time runs for 1 s, stands still for 2 s and runs for 0.6 s more. That makes 1.6 s
    // against a wait of 1.5 s; if the pause counted, the popup would be gone at the first check.
    Obj("Popup")->SetActive(true);
    Seconds(1);
    Time::SetTimeScale(0);
    Seconds(2);
    Time::SetTimeScale(1);
    EXPECT_TRUE(Active("Popup")) << "a pause stretches the wait";
    Seconds(0.6);
    EXPECT_FALSE(Active("Popup"));
}

TEST_F(DayTasksTest, BathroomLoopsInsideWithRandomOneShotsSilentOnExit) {
    Load(Zone("Bathroom", 0, 0, 4,
              R"(, {"type": "SoundPlayer", "clip": "sounds/tap_water", "loop": true, "playOnCreate": false},
                   {"type": "BathRoomSounds", "clips": ["sounds/flush"], "duration": 1})"));
    auto* src = Get<SoundPlayer>("Bathroom");
    EXPECT_FALSE(src->isPlaying());
    WalkTo(0);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->VoiceCount(), 1);
    // Just past the duration of 1 s, so a single one-shot has been added to the loop's one voice.
    Seconds(1.1);
    EXPECT_EQ(src->VoiceCount(), 2) << "one flush over the running water";
    WalkTo(0, -10);
    EXPECT_FALSE(src->isPlaying());
    // Four times the duration, so a timer still running after the exit would have had time to play
    // again.
    Seconds(4);
    EXPECT_EQ(src->VoiceCount(), 0) << "no more one-shots after leaving";
}

// ---- Lunch ----

std::string LunchScene(int foods) {
    // The lunch object and its food, backdrop and flying copy all start inactive, so nothing
    // happens until Begin or the day's lunch task switches the object on. Pressing the food calls
    // CallStartMoving on the Lunch component, and the object named Flying serves both as the image
    // that flies and as the rectangle that is moved.
    return R"(, {"id": "lunchCanvas", "name": "LunchCanvas", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas", "sortingOrder": 5}],
       "children": [
         {"id": "lunch", "name": "Lunch", "active": false, "rect": {"anchor": "stretch"},
          "components": [{"type": "Lunch", "TotalNumFoods": )" + std::to_string(foods) + R"(, "Fruits": ["pics/apple", "pics/banana"],
             "FruitImage": "@fruit", "MovingFruit": "@flying", "myCanvas": "@lunchCanvas", "myRect": "@flying", "background": "@backdrop"}],
          "children": [
            {"id": "backdrop", "name": "Backdrop", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]},
            {"id": "fruit", "name": "Fruit", "active": false, "rect": {"pos": [300, -250], "size": [160, 160]},
             "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@lunch", "component": "Lunch", "method": "CallStartMoving"}]}]},
            {"id": "flying", "name": "Flying", "active": false, "rect": {"size": [160, 160]},
             "components": [{"type": "Image"}, {"type": "ScaleTween", "enabled": false, "from": [1, 1, 1], "to": [0.2, 0.2, 0.2]}]}]}]})";
}

// Measures flights in canvas units: positions come from At, and the expected end comes from
// projecting the player onto the canvas.
class LunchTest : public DayTasksTest {
protected:
    Lunch* L() { return Get<Lunch>("Lunch"); }
    // StartRoutine runs StartLunch up to its first wait before returning, which is why the test
    // with zero foods can check the result without stepping a frame.
    void Begin(int foods) {
        Load(LunchScene(foods));
        WalkTo(0, 0);
        // What the day does when the player has sat down at the lunch seat.
        Obj("Lunch")->SetActive(true);
        L()->StartRoutine(L()->StartLunch());
    }
    // The point 1 m above the player's feet, projected onto the lunch canvas. The check is an
    // EXPECT because a function that returns a value cannot use ASSERT; g is returned even when
    // the projection fails.
    Vec3 Goal() {
        Vec3 g;
        EXPECT_TRUE(CanvasPointOf(Obj("Player")->transform()->position() + Vec3(0, 1, 0), L()->myCanvas.Get(), "test", g));
        return g;
    }
    // Leaves out the depth, so that lengths are distances across the canvas.
    static Vec2 At(const char* name) { return Vec2(Obj(name)->transform()->position()); }
    // A lone moving fruit on its canvas, the player standing where it will fly to.
    void LoadAMovingFruit() {
        // MovingFruit starts disabled so that a test can note the start and open its log before
        // the flight begins. The goal here is the player's position itself, without the 1 m that
        // Goal adds. This helper uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        Load(R"(, {"id": "c", "name": "FlyCanvas", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"}],
               "children": [{"id": "m", "name": "Moving", "rect": {"anchor": "bottomLeft", "pos": [100, 100], "size": [50, 50]},
                             "components": [{"type": "Image"}, {"type": "MovingFruit", "enabled": false, "myCanvas": "@c"}]}]})");
        WalkTo(0, 0);
        ASSERT_TRUE(CanvasPointOf(Obj("Player")->transform()->position(), Get<Canvas>("FlyCanvas"), "test", fruitGoal));
    }
    static void FlyTheFruit() {
        Get<MovingFruit>("Moving")->SetEnabled(true);  // its first frame comes now
        Seconds(3);
    }
    Vec3 fruitGoal;
};

TEST_F(LunchTest, ZeroFoodsCompletesAtOnceWithTheBackdropHidden) {
    Begin(0);
    EXPECT_TRUE(L()->LunchCompleted);
    EXPECT_TRUE(Active("Fruit"));
    EXPECT_FALSE(Active("Backdrop"));
}

TEST_F(LunchTest, EachTapFliesAFoodCopyToThePlayerThenOffersTheNext) {
    Begin(2);
    Frames(1);
    Image* fruit = Get<Image>("Fruit");
    EXPECT_TRUE(Active("Backdrop"));
    ASSERT_TRUE(fruit->enabled());
    ASSERT_TRUE(fruit->sprite);
    const Vec3 goal = Goal();
    const Vec2 start = At("Fruit");
    // The goal and the start are both taken before the tap, because the press already moves the
    // copy by one step of 1000 / 60, about 16.7 units.
    Get<Button>("Fruit")->Press();
    EXPECT_FALSE(fruit->enabled()) << "no second tap on the food in flight";
    EXPECT_TRUE(Active("Flying"));
    EXPECT_EQ(Get<Image>("Flying")->sprite, fruit->sprite);
    // Placed on the food, and the flight's first step is taken in the tap's own frame.
    EXPECT_NEAR(glm::length(At("Flying") - start), 1000.0f / 60.0f, 0.05f);
    EXPECT_TRUE(Get<ScaleTween>("Flying")->enabled()) << "the shrink plays during the flight";

    // The goal is fixed at the tap: walking away now does not move it.
    Obj("Player")->transform()->SetPosition({6, 0, 2});
    const float dist = glm::length(Vec2(goal) - start);
    int frames = 0;
    Vec2 last = At("Flying");
    std::vector<float> steps;
    // Runs until the food arrives. The limit of 600 frames, 10 s, keeps a flight that never ends
    // from hanging the test.
    while (!L()->eat && frames < 600) {
        Frames(1);
        ++frames;
        steps.push_back(glm::length(At("Flying") - last));
        last = At("Flying");
    }
    ASSERT_GE(steps.size(), 3u);
    // The last two entries are left out, since the arrival step is cut short at the goal and the
    // copy may already stand still in the frame that sets eat.
    for (size_t i = 0; i + 2 < steps.size(); ++i) EXPECT_NEAR(steps[i], 1000.0f / 60.0f, 0.05f) << "frame " << i + 1;
    // The flight ends within 0.5 of the goal. A distance of 500 would need 499.5 / 16.67 = 29.97,
    // so 30 frames; one frame of difference is allowed.
    EXPECT_NEAR(frames, std::ceil((dist - 0.5f) / (1000.0f / 60.0f)), 1) << "1000 canvas units a second";
    EXPECT_LE(glm::length(At("Flying") - Vec2(goal)), 0.5f);
    EXPECT_FALSE(Active("Flying"));
    Frames(2);
    EXPECT_TRUE(fruit->enabled()) << "the next food is offered";
    EXPECT_FALSE(L()->LunchCompleted);
    // The second of two foods. Nothing is left to offer after it, so its arrival completes the
    // lunch and hides the backdrop.
    Get<Button>("Fruit")->Press();
    Seconds(2);
    EXPECT_TRUE(L()->LunchCompleted);
    EXPECT_FALSE(Active("Backdrop"));
}

TEST_F(LunchTest, MovingFruitFliesToThePlayer) {
    ASSERT_NO_FATAL_FAILURE(LoadAMovingFruit());
    const Vec3 goal = fruitGoal;
    const float dist = glm::length(Vec2(goal) - At("Moving"));
    EXPECT_GT(dist, 300);
    LogCapture log;
    FlyTheFruit();
    // The component writes this line once per flight step, so counting the lines counts the steps.
    EXPECT_NEAR(log.Count("dkfd"), std::ceil((dist - 0.5f) / (1000.0f / 60.0f)), 1);
    EXPECT_LE(glm::length(At("Moving") - Vec2(goal)), 0.5f);
}

TEST_F(LunchTest, MovingFruitStaysWhereItStops) {
    ASSERT_NO_FATAL_FAILURE(LoadAMovingFruit());
    FlyTheFruit();
    EXPECT_TRUE(Active("Moving")) << "nothing happens at the end";
}

TEST_F(LunchTest, MovingFruitStartingOnItsGoalEndsInItsFirstFrame) {
    ASSERT_NO_FATAL_FAILURE(LoadAMovingFruit());
    FlyTheFruit();
    // Opened after the first flight so that its lines are not counted. The fruit already rests on
    // its goal, and a new component starting there must finish without taking a step.
    LogCapture log;
    SceneObject* again = Obj("Moving");
    Destroy(again->Get<MovingFruit>());
    Frames(1);
    // Only the canvas needs setting. Unlike the one in the scene text, a component added by code
    // starts enabled, so the frames that follow run it.
    again->Add<MovingFruit>()->myCanvas = Get<Canvas>("FlyCanvas");
    Frames(3);
    EXPECT_EQ(log.Count("dkfd"), 0);
}

// ---- The school bus ----

// The bus drives along z toward the stop at the origin; `busZ` and `speed` place it.
std::string BusScene(float busZ, float speed, const std::string& kids) {
    // The path starts where the bus stands and runs to z 60. The stop's box covers z -2 to 2 and
    // the bus is 5 m long, so from -30 its front touches the box when its centre is at -4.5: 25.5
    // m, or 4.25 s at speed 6. The kids text becomes the contents of a JSON list as it stands.
    return R"(, {"name": "Fade", "components": [{"type": "Fade"}]},
      {"id": "cut", "name": "CutScene"},
      {"id": "w0", "name": "W0", "transform": {"position": [0, 0, )" + std::to_string(busZ) + R"(]}},
      {"id": "w1", "name": "W1", "transform": {"position": [0, 0, 60]}},
      {"id": "bus", "name": "Bus", "tag": "Bus", "transform": {"position": [0, 0, )" + std::to_string(busZ) + R"(]},
       "components": [{"type": "PhysicsBody", "isKinematic": true}, {"type": "BoxShape", "center": [0, 1, 0], "size": [2, 2, 5]},
                      {"type": "PathMover", "waypoints": ["@w0", "@w1"], "speed": )" + std::to_string(speed) + R"(}]},
      {"id": "door", "name": "BusDoor", "components": [{"type": "AnimationController", "enabled": false, "controller": "animators/bus_door"}]},
      {"id": "hoot", "name": "Hooting", "components": [{"type": "SoundPlayer", "clip": "sounds/bus_engine", "playOnCreate": false}]},
      {"id": "kid0", "name": "Kid0", "active": false}, {"id": "kid1", "name": "Kid1", "active": false},
      {"id": "boy", "name": "BoyBoarding", "active": false}, {"id": "girl", "name": "GirlBoarding", "active": false},
      {"id": "open", "name": "OpenedGate"}, {"id": "closed", "name": "ClosedGate", "active": false},
      {"id": "skip", "name": "Skip", "rect": {"size": [100, 50]}, "components": [{"type": "Image"},
         {"type": "Button", "onClick": [{"target": "@stop", "component": "StopBus", "method": "EndCutScene"}]}]},
      {"id": "stop", "name": "BusStop", "components": [{"type": "BoxShape", "isTrigger": true, "center": [0, 1, 0], "size": [4, 4, 4]},
         {"type": "StopBus", "stopRate": 3, "BusGateAnim": "@door", "kids": [)" + kids + R"(], "Players": ["@boy", "@girl"],
          "DoorSound": "sounds/door", "HootingSound": "@hoot", "SkipBtn": "@skip", "OpenedGate": "@open", "ClosedGate": "@closed"}]})";
}

// The stop works through timed waits, so these tests record when each visible sign first appears
// and compare the gaps between them, instead of looking into StopBus itself.
class BusTest : public DayTasksTest {
protected:
    PathMover* Bus() { return Get<PathMover>("Bus"); }
    bool CutSceneOver() { return Manager::manager->EndCutScene; }
    bool ClockRuns() { return GamePlayUIController::Instance->isTime; }
    // Steps frame by frame and notes the game time at which each sign of the stop first shows.
    struct Timeline {
        // A time of -1 means the sign has not shown. The tests assert on that before subtracting,
        // because a difference taken with -1 could look like a valid gap.
        double arrive = -1, stopped = -1, door = -1, hoot = -1, kid0 = -1, kid1 = -1, boy = -1, girl = -1, close = -1, away = -1, end = -1;
        int framesBelowZero = 0, pullFrames = 0;
    };
    // The cruise argument is the speed the bus starts with. For a bus that never moves it is 0,
    // which leaves arrive, stopped and away unset. The run ends early once the cut scene is over.
    Timeline Run(double seconds, float cruise) {
        Timeline t;
        // Keeps the first time only: once at holds a time of 0 or more, later calls change
        // nothing.
        auto mark = [](double& at, bool now) {
            if (at < 0 && now) at = Time::GameTime();
        };
        for (int i = 0; i < int(seconds * 60); ++i) {
            Frames(1);
            float s = Bus()->speed;
            // Arrival is deduced from the first drop below cruising speed. The full stop then
            // needs a speed of exactly 0, so a braking step that dips below it does not count as
            // stopped.
            mark(t.arrive, cruise > 0 && s < cruise);
            mark(t.stopped, t.arrive >= 0 && s == 0);
            t.framesBelowZero += s < 0;
            mark(t.door, Get<AnimationController>("BusDoor")->enabled());
            mark(t.hoot, Get<SoundPlayer>("Hooting")->isPlaying());
            mark(t.kid0, Active("Kid0"));
            mark(t.kid1, Active("Kid1"));
            mark(t.boy, Active("BoyBoarding"));
            mark(t.girl, Active("GirlBoarding"));
            mark(t.close, Get<AnimationController>("BusDoor")->GetBool("Close"));
            // Counted before away is marked on the next line, so the frame in which the bus
            // regains its cruising speed is included.
            if (t.close >= 0 && t.away < 0 && s > 0) ++t.pullFrames;
            mark(t.away, t.close >= 0 && s >= cruise && cruise > 0);
            mark(t.end, CutSceneOver());
            if (t.end >= 0) break;
        }
        return t;
    }
    // The bus drives in at speed 6 with two children to board, the girl chosen.
    void LoadTheStop() {
        // Set before the load, so that the choice is in place when the scene starts. Value 1 picks
        // the second entry of Players, the girl.
        Prefs().SetInt("SelectedCharacter", 1);
        Load(BusScene(-30, 6, R"("@kid0", "@kid1")"), true);
    }
    Timeline RunTheStillBus() {
        // The bus already stands in the stop's box when the scene loads, so the stop begins
        // without any drive in or braking.
        Load(BusScene(0, 0, ""), true);
        return Run(20, 0);
    }
    // The player, not the bus, waits in the stop's zone for a while.
    void PlayerWaitsAtTheStop() {
        // The bus waits at -30 with speed 0 and never reaches the box, so only the player could
        // set the stop off.
        Load(BusScene(-30, 0, R"("@kid0")"), true);
        WalkTo(0, 0);
        Seconds(4);
    }
    void LoadABoardingChild() {
        // The child starts with a roll of 30 degrees, and its path climbs 2 m. The events list
        // holds one list of calls per waypoint; the two calls here belong to the first, where the
        // child already stands, so they run during the load's own frames.
        Load(R"(, {"id": "a", "name": "A", "transform": {"position": [0, 0, 0]}}, {"id": "b", "name": "B", "transform": {"position": [0, 2, 10]}},
              {"id": "kid", "name": "Kid", "transform": {"rotation": [0, 0, 30]}, "components": [
                 {"type": "AnimationController", "controller": "animators/child"},
                 {"type": "PathMover", "waypoints": ["@a", "@b"], "speed": 1, "orientToPath": false, "events": [
                   [{"target": "@kid", "component": "BusKidsController", "method": "ChangeSpeed", "arg": 4},
                    {"target": "@kid", "component": "BusKidsController", "method": "InAir", "arg": true}]]},
                 {"type": "BusKidsController"}]})");
    }
    // One frame plus a little slack, so that rounding in the summed game time does not fail a gap
    // of exactly one frame.
    static constexpr double kFrame = 1.0 / 60 + 1e-6;
};

TEST_F(BusTest, TheStopBoardsEveryoneInTurn) {
    LoadTheStop();
    LogCapture log;
    Timeline t = Run(40, 6);
    // Stops the test if a sign never showed, before its -1 enters the differences below.
    for (double at : {t.arrive, t.stopped, t.door, t.hoot, t.kid0, t.kid1, t.girl}) ASSERT_GE(at, 0);
    const double f = kFrame;
    EXPECT_NEAR(t.stopped - t.arrive, 2.0, 2 * f) << "6 speed units at 3 a second";
    EXPECT_LE(t.framesBelowZero, 1) << "at most the last braking step dips below 0";
    EXPECT_NEAR(t.door - t.stopped, 1.0, 2 * f);
    EXPECT_EQ(log.Count("DoorSound"), 1);
    EXPECT_NEAR(t.hoot - t.door, 2.0, 2 * f);
    EXPECT_NEAR(t.kid0 - t.hoot, 0, f);
    EXPECT_NEAR(t.kid1 - t.kid0, 0.6, 2 * f);
    EXPECT_FLOAT_EQ(Get<SoundPlayer>("Hooting")->volume, 0.5f) << "louder with each child: 0, then 1/2";
    EXPECT_NEAR(t.girl - t.kid1, 0.6, 2 * f) << "the chosen character boards last";
    EXPECT_FALSE(Active("BoyBoarding"));
}

TEST_F(BusTest, TheBusPullsAwayOnceTheDoorCloses) {
    LoadTheStop();
    Timeline t = Run(40, 6);
    for (double at : {t.girl, t.close, t.away}) ASSERT_GE(at, 0);
    const double f = kFrame;
    EXPECT_NEAR(t.close - t.girl, 3.0, 2 * f);
    // Speed climbs from 0 to 6 in steps of 0.05, which takes 120 frames. Two frames of difference
    // allow for rounding in the repeated sums.
    EXPECT_NEAR(t.pullFrames, 6 / 0.05, 2) << "0.05 per frame, whatever the frame time";
    // A wait of 2 s after the door closes, then the 120 frames of pulling away, 2 s more at 60
    // frames a second.
    EXPECT_NEAR(t.away - t.close, 2.0 + 120.0 / 60, 3 * f);
}

TEST_F(BusTest, TheBusLeavingStartsTheDay) {
    LoadTheStop();
    EXPECT_FALSE(CutSceneOver());
    Timeline t = Run(40, 6);
    for (double at : {t.away, t.end}) ASSERT_GE(at, 0);
    const double f = kFrame;
    // Twenty frames at 5 each make 100, the whole fade.
    EXPECT_NEAR(t.end - t.away, 20.0 / 60, 2 * f) << "the fade to black at 5 per frame";
    EXPECT_TRUE(ClockRuns());
    EXPECT_FALSE(Active("Skip"));
    EXPECT_TRUE(Active("ClosedGate"));
    EXPECT_FALSE(Active("OpenedGate"));
    Frames(2);
    EXPECT_FALSE(Fade::Do->FadingImage()) << "the screen is clear again";
}

TEST_F(BusTest, StillBusWithoutChildrenBoardsThePlayer) {
    Timeline t = RunTheStillBus();
    for (double at : {t.door, t.hoot, t.boy}) ASSERT_GE(at, 0);
    // Compared with game time itself, because arrive and stopped stay unset for a bus with no
    // cruising speed.
    EXPECT_NEAR(t.door, 1.0, 4.0 / 60) << "from the first physics step straight into the 1 s wait";
    EXPECT_NEAR(t.boy - t.hoot, 0, 1e-9) << "no children: the player boards with the hoot";
    EXPECT_LT(t.girl, 0) << "SelectedCharacter 0 boards the boy";
}

TEST_F(BusTest, StillBusNeverMoves) {
    Timeline t = RunTheStillBus();
    for (double at : {t.door, t.hoot, t.boy, t.close, t.end}) ASSERT_GE(at, 0);
    // Adds up the waits from the door opening: 2 s to the hoot, 3 s to the door closing, 2 s
    // before pulling away and 20 frames of fade, about 7.33 s. The 120 frames of speeding up drop
    // out.
    EXPECT_NEAR(t.end - t.door, 2 + 3 + 2 + 20.0 / 60, 3.0 / 60) << "no pulling away at speed 0";
    EXPECT_NEAR(Obj("Bus")->transform()->position().z, 0, 1e-4f);
    EXPECT_EQ(t.pullFrames, 0);
}

TEST_F(BusTest, OnlyTheBusStartsTheStop) {
    PlayerWaitsAtTheStop();
    EXPECT_FALSE(Get<AnimationController>("BusDoor")->enabled()) << "the player is no bus";
    EXPECT_FALSE(Active("Kid0"));
}

TEST_F(BusTest, SkipEndsTheCutScene) {
    PlayerWaitsAtTheStop();
    // Pressed while no boarding is going on. The flag, the clock, the button and the gate are
    // checked before the next frame, so the handler must change them all at once; only the fade
    // gets two frames to clear.
    Get<Button>("Skip")->Press();
    EXPECT_TRUE(CutSceneOver());
    EXPECT_TRUE(ClockRuns());
    EXPECT_FALSE(Active("Skip"));
    EXPECT_TRUE(Active("ClosedGate"));
    Frames(2);
    EXPECT_FALSE(Fade::Do->FadingImage());
}

TEST_F(BusTest, BoardingChildFollowsItsPathSpeedEvents) {
    LoadABoardingChild();
    auto* kid = Get<BusKidsController>("Kid");
    auto* anim = Get<AnimationController>("Kid");
    EXPECT_FLOAT_EQ(Get<PathMover>("Kid")->speed, 4) << "the first waypoint's event ran before the child's own first frame";
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 4);
    EXPECT_TRUE(anim->GetBool("MidAir"));
    // No frame is stepped before the next check, so ChangeSpeed itself must pass the value on to
    // the animation.
    kid->ChangeSpeed(0);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0);
}

TEST_F(BusTest, BoardingChildNeverRolls) {
    LoadABoardingChild();
    // The scene gives the child a roll of 30 degrees, so a result near 0 after the load's two
    // frames shows that it was removed.
    EXPECT_NEAR(Obj("Kid")->transform()->localEulerAngles().z, 0, 1e-3f);
}

// ---- The tasks in the day sequencer ----

std::string Point(const std::string& id, float x, const std::string& extra) {
    // The box is 2 m wide around x. The extra text adds members to the trigger component, so it
    // must begin with a comma.
    return R"(, {"id": ")" + id + R"(", "name": ")" + id + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 0, 0]}, "components": [{"type": "BoxShape", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
           {"type": "PositioningEventTrigger", "Dlg": "Go!")" + extra + "}]}";
}
// The order of the references is the order in which the day visits its points, and LevelManager's
// index counts through them. The tasks text names the objects those tasks use.
std::string Day(const std::string& refs, const std::string& tasks) {
    return R"(, {"id": "day", "name": "Day1", "components": [{"type": "LevelManager", "ProgressingPositions": [)" + refs + "], " + tasks +
           "}]}";
}

TEST_F(DayTasksTest, SportsHallLeftBeforeItBeganEndsWithTheBell) {
    // The hall covers x 27 to 33, clear of both points. The visit at 30 and the exit to 40 mark it
    // as played before the first point at 0 moves the day on to the sports hall task.
    Load(Zone("Hall", 30, 0, 6, R"(, {"type": "PlayInSportsHall"})") + Point("p0", 0, "") +
         Point("p1", 10, R"(, "TaskWithoutSitting": true, "taskIndex": 7)") + Day(R"("@p0", "@p1")", R"("SportHallPlay": "@Hall")"));
    LevelManager* day = LevelManager::levelManager.Get();
    WalkTo(30);
    WalkTo(40);  // in and out before the task exists
    WalkTo(0);
    EXPECT_EQ(day->index, 1);
    Frames(3);
    EXPECT_FALSE(day->SportHallPlay->display) << "done at once: the hint is switched off again";
    EXPECT_TRUE(Manager::manager->source->isPlaying()) << "the bell";
    WalkTo(10);
    // WalkTo has already used 0.05 s, so this check falls at about 0.85 s and the next at about
    // 1.15 s, one on each side of the 1 s wait.
    Seconds(0.8);
    EXPECT_EQ(day->index, 1) << "the finishing wait of 1 s";
    Seconds(0.3);
    EXPECT_EQ(day->index, 2);
}

// A day of two tasks: pick up cup A at the first point, then lunch at the seat.
std::string PickThenLunchDay() {
    // The points at 10 and 20 are clear of the cups, which end at x 4, so reaching a point offers
    // no cup. A single food means that one tap finishes the lunch.
    return PickUps() + LunchScene(1) + Point("pick", 10, R"(, "TaskWithoutSitting": true, "taskIndex": 6)") +
           Point("seat", 20, R"(, "Sit": true, "taskIndex": 5)") +
           Day(R"("@pick", "@seat")", R"("pickableObject": "@CupA", "lunch": "@lunch")");
}

TEST_F(DayTasksTest, PickUpTaskWaitsForThePick) {
    Load(PickThenLunchDay());
    LevelManager* day = LevelManager::levelManager.Get();
    WalkTo(10);
    Seconds(1);
    EXPECT_EQ(day->index, 0) << "not picked yet";
    // The cup lies away from the point that began the task, so the pick has to count although the
    // player has left that point.
    WalkTo(-1.5f);
    Get<Button>("PickBtn")->Press();
    Frames(4);
    EXPECT_EQ(day->index, 1);
}

TEST_F(DayTasksTest, LunchTaskGivesTheControlsBack) {
    Load(PickThenLunchDay());
    LevelManager* day = LevelManager::levelManager.Get();
    WalkTo(10);
    Seconds(1);
    WalkTo(-1.5f);
    Get<Button>("PickBtn")->Press();
    Frames(4);
    // Repeats the pick-up task to get this far, and stops here if the day did not move on, since
    // the seat's task would not be the current one.
    ASSERT_EQ(day->index, 1);
    WalkTo(20);
    EXPECT_FALSE(Active("Controls")) << "seated: the controls are off";
    Seconds(4);  // the sit-down glide
    ASSERT_TRUE(Active("Lunch"));
    Get<Button>("Fruit")->Press();
    Seconds(4);  // the player sits far to the right: a long flight
    EXPECT_FALSE(Active("Lunch")) << "the lunch object is put away";
    EXPECT_TRUE(Active("Controls"));
    EXPECT_EQ(day->index, 2);
}

}  // namespace gametest

namespace gametest {

// The level's own bus at school: as the day begins the other children step off one after
// another, walk along the foot path and into the school (they go out of the day there, not
// at the bus), upright all the way; the bus stands still until they are off, then drives away.
TEST_F(BusTest, ChildrenStepOffTheBusAtSchoolWalkInAndNeverRoll) {
    Global::Level = 1;
    Time::SetTimeScale(1);
    LoadLevelSkippingTheBus();
    const char* names[] = {"ArrivingKid0", "ArrivingKid1", "ArrivingKid2"};
    SceneObject* kids[3];
    for (int i = 0; i < 3; ++i) {
        // The loop goes on using these pointers after a child has gone, so the children must leave
        // by being deactivated; destroying them would make the pointers invalid.
        kids[i] = SceneObject::FindAny(names[i]);
        ASSERT_TRUE(kids[i]) << names[i];
    }
    SceneObject* bus = SceneObject::FindAny("StandingBus");
    ASSERT_TRUE(bus);
    // Frame numbers, with -1 for not yet, because frame 0 is a valid first sighting.
    int firstSeen[3] = {-1, -1, -1}, gone[3] = {-1, -1, -1};
    Vec3 start[3], last[3];
    float farthest[3] = {0, 0, 0}, worstRoll = 0, worstUp = 1;
    Vec3 busAt(0);
    bool busSeen = false, busMovedEarly = false;
    // Watches 45 s without stopping early, so that the roll of each child and the departure of the
    // bus are followed to the end.
    for (int f = 0; f < 60 * 45; ++f) {
        Frames(1);
        if (bus->IsActiveInTree()) {
            if (!busSeen) busAt = bus->transform()->position();
            busSeen = true;
            // The last child stands for all three because the checks below require them to appear
            // in order. This runs before the children are looked at, so the frame in which the
            // last one appears still counts as waiting.
            const bool allOff = firstSeen[2] >= 0;
            if (!allOff && glm::length(bus->transform()->position() - busAt) > 1e-3f) busMovedEarly = true;
        }
        for (int i = 0; i < 3; ++i) {
            Transform* t = kids[i]->transform();
            if (kids[i]->IsActiveInTree()) {
                if (firstSeen[i] < 0) {
                    firstSeen[i] = f;
                    start[i] = t->position();
                }
                // Kept up to date only while the child is active, so at the end it holds the place
                // where the child went out of the day.
                last[i] = t->position();
                farthest[i] = std::max(farthest[i], glm::length(last[i] - start[i]));
                worstRoll = std::max(worstRoll, std::abs(t->localEulerAngles().z));
                // The height of the child's own up axis: 1 when upright, less when it tips in any
                // direction, which the roll angle alone would miss. The limit of 0.999 allows a
                // tilt of about 2.6 degrees.
                worstUp = std::min(worstUp, glm::dot(t->rotation() * Vec3(0, 1, 0), Vec3(0, 1, 0)));
            } else if (firstSeen[i] >= 0 && gone[i] < 0) {
                gone[i] = f;
            }
        }
    }
    EXPECT_TRUE(busSeen) << "the bus stands at school as the day begins";
    EXPECT_FALSE(busMovedEarly) << "it waits until every child is off";
    EXPECT_FALSE(bus->IsActiveInTree()) << "then drives away";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // These assertions come before last is read, because it holds no position for a child that
        // never appeared.
        ASSERT_GE(firstSeen[i], 0) << "steps off";
        if (i > 0) EXPECT_GT(firstSeen[i], firstSeen[i - 1]) << "one after another";
        EXPECT_LT(firstSeen[i], 60 * 5) << "as the day begins";
        EXPECT_GT(farthest[i], 20) << "walks off, away from the bus";
        ASSERT_GE(gone[i], 0) << "and goes in";
        EXPECT_LT(std::abs(last[i].x), 2) << "at the school door";
        EXPECT_GT(last[i].z, -13);
    }
    EXPECT_LT(worstRoll, 0.5f) << "never rolls";
    EXPECT_GT(worstUp, 0.999f) << "stays upright";
}

}  // namespace gametest
