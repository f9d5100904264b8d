/*
 * Drives the animation runtime through small controllers written as JSON and checks what can be
 * read back after known amounts of time. A typical case sets parameters, calls Advance, and then
 * asks for the state, the crossfade, the pose weights or the root motion of that update. Clips are
 * mostly one second long, so seconds and normalized time are the same number and the expected
 * values can be worked out by hand. Later cases cover disabling, direct jumps and misuse, where
 * the log is captured because a warning must appear once and change nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationRuntime.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace engine {
namespace {

using anim_test::Controller;
using anim_test::Step;

// Two states and one transition A -> B guarded by `conditions`; the parameters cover each kind.
std::string TwoStates(const std::string& conditions, const std::string& extra = "") {
    // `conditions` is a whole JSON array with its brackets, and `extra` follows it inside the same
    // transition object, so it must begin with a comma, as in `, "duration": 0.2`. Without a
    // duration the switch is finished within the update that takes it.
    return R"({ "parameters": [
        { "name": "f", "type": "float" }, { "name": "i", "type": "int" },
        { "name": "b", "type": "bool" }, { "name": "t", "type": "trigger" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "A", "length": 1, "loop": true, "pose": "a" },
        { "name": "B", "length": 1, "loop": true, "pose": "b" } ],
        "transitions": [ { "from": "A", "to": "B", "conditions": )" +
           conditions + extra + R"( } ] } ] })";
}

// Most rows come in pairs, one on each side of the threshold. A value equal to the threshold fails
// both Greater and Less, so the comparisons are strict.
TEST(AnimationConditions, EachModeAgainstItsThreshold) {
    // `set` is a plain function pointer, so the lambdas in the table cannot capture anything.
    // `taken` says whether the runtime must stand in B after one update.
    struct Case {
        const char* condition;
        void (*set)(AnimationRuntime&);
        bool taken;
    };
    // 0.5 has an exact binary form, so the float rows that set 0.5 against a threshold of 0.5 test
    // true equality and not a rounding accident.
    const Case cases[] = {
        {R"({"parameter":"f","mode":"Greater","threshold":0.5})", [](AnimationRuntime& r) { r.SetFloat("f", 0.6f); }, true},
        {R"({"parameter":"f","mode":"Greater","threshold":0.5})", [](AnimationRuntime& r) { r.SetFloat("f", 0.5f); }, false},
        {R"({"parameter":"f","mode":"Less","threshold":0.5})", [](AnimationRuntime& r) { r.SetFloat("f", 0.4f); }, true},
        {R"({"parameter":"f","mode":"Less","threshold":0.5})", [](AnimationRuntime& r) { r.SetFloat("f", 0.5f); }, false},
        {R"({"parameter":"i","mode":"Equals","threshold":2})", [](AnimationRuntime& r) { r.SetInteger("i", 2); }, true},
        {R"({"parameter":"i","mode":"Equals","threshold":2})", [](AnimationRuntime& r) { r.SetInteger("i", 3); }, false},
        {R"({"parameter":"i","mode":"NotEqual","threshold":2})", [](AnimationRuntime& r) { r.SetInteger("i", 3); }, true},
        {R"({"parameter":"i","mode":"NotEqual","threshold":2})", [](AnimationRuntime& r) { r.SetInteger("i", 2); }, false},
        {R"({"parameter":"i","mode":"Greater","threshold":2})", [](AnimationRuntime& r) { r.SetInteger("i", 3); }, true},
        {R"({"parameter":"i","mode":"Greater","threshold":2})", [](AnimationRuntime& r) { r.SetInteger("i", 2); }, false},
        {R"({"parameter":"i","mode":"Less","threshold":0})", [](AnimationRuntime& r) { r.SetInteger("i", -1); }, true},
        {R"({"parameter":"i","mode":"Less","threshold":0})", [](AnimationRuntime& r) { r.SetInteger("i", 0); }, false},
        {R"({"parameter":"b","mode":"If"})", [](AnimationRuntime& r) { r.SetBool("b", true); }, true},
        {R"({"parameter":"b","mode":"If"})", [](AnimationRuntime& r) { r.SetBool("b", false); }, false},
        {R"({"parameter":"b","mode":"IfNot"})", [](AnimationRuntime& r) { r.SetBool("b", false); }, true},
        {R"({"parameter":"b","mode":"IfNot"})", [](AnimationRuntime& r) { r.SetBool("b", true); }, false},
        {R"({"parameter":"t","mode":"If"})", [](AnimationRuntime& r) { r.SetTrigger("t"); }, true},
        {R"({"parameter":"t","mode":"If"})", [](AnimationRuntime&) {}, false},
        // Every condition of a transition must hold.
        {R"({"parameter":"b","mode":"If"},{"parameter":"i","mode":"Equals","threshold":1})",
         [](AnimationRuntime& r) { r.SetBool("b", true); }, false},
        {R"({"parameter":"b","mode":"If"},{"parameter":"i","mode":"Equals","threshold":1})",
         [](AnimationRuntime& r) { r.SetBool("b", true); r.SetInteger("i", 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        auto asset = Controller(TwoStates(std::string("[") + c.condition + "]"));
        ASSERT_NE(asset, nullptr);
        AnimationRuntime rt(asset);
        c.set(rt);
        // One short update is enough, because the transition has no duration and current becomes B
        // in the same call.
        rt.Advance(0.01f);
        EXPECT_EQ(rt.CurrentStateInfo(0).IsName("B"), c.taken);
    }
}

TEST(AnimationTriggers, ConsumedOnceByTheTransitionThatTakesIt) {
    // A -> B on the trigger, B back to A when its clip ends.
    auto asset = Controller(R"({ "parameters": [ { "name": "t", "type": "trigger" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "A", "length": 1, "loop": true, "pose": "a" },
        { "name": "B", "length": 0.5, "pose": "b" } ],
        "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "t", "mode": "If" } ] },
                         { "from": "B", "to": "A", "exitTime": 1 } ] } ] })");
    AnimationRuntime rt(asset);
    rt.SetTrigger("t");
    // GetBool on a trigger tells whether it is still pending.
    EXPECT_TRUE(rt.GetBool("t"));
    // B also receives the time of the update that enters it, so it stands at 0.01 s. The 30 steps
    // that follow bring it to about 0.51 s, just past its 0.5 s clip.
    rt.Advance(0.01f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    EXPECT_FALSE(rt.GetBool("t"));
    Step(rt, 30);  // 0.5 s: B ends and hands back to A
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    // A further second gives A 60 updates in which a trigger that was still set would take it to B
    // again.
    Step(rt, 60);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A")) << "the trigger fired a second time";
}

// The transition needs both t and b. While b is false the trigger alone cannot fire it, and the
// failed attempts must not use the trigger up; once b holds, the waiting trigger is taken and
// cleared.
TEST(AnimationTriggers, StaysSetUntilATransitionCanTakeIt) {
    auto asset = Controller(TwoStates(R"([{"parameter":"t","mode":"If"},{"parameter":"b","mode":"If"}])"));
    AnimationRuntime rt(asset);
    rt.SetTrigger("t");
    Step(rt, 10);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    EXPECT_TRUE(rt.GetBool("t"));
    rt.SetBool("b", true);
    rt.Advance(0.01f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    EXPECT_FALSE(rt.GetBool("t"));
}

TEST(AnimationTriggers, ResetClearsAPendingTrigger) {
    auto asset = Controller(TwoStates(R"([{"parameter":"t","mode":"If"},{"parameter":"b","mode":"If"}])"));
    AnimationRuntime other(asset);
    other.SetTrigger("t");
    other.ResetTrigger("t");
    // With b set, the trigger is the only condition that can still hold the transition back, so
    // staying in A proves that the reset worked.
    other.SetBool("b", true);
    other.Advance(0.01f);
    EXPECT_TRUE(other.CurrentStateInfo(0).IsName("A"));
}

// Pop is both the entry state and the only target, so this transition could only replay the state
// that is already running.
TEST(AnimationTriggers, AnyStateReplaysItsTargetOnlyWhenAllowedToTransitionToSelf) {
    for (bool toSelf : {true, false}) {
        SCOPED_TRACE(toSelf ? "canTransitionToSelf" : "not to self");
        auto asset = Controller(std::string(R"({ "parameters": [ { "name": "t", "type": "trigger" } ],
          "layers": [ { "name": "Base", "entry": "Pop", "states": [
            { "name": "Pop", "length": 1, "pose": "pop" } ],
            "transitions": [ { "from": "Any State", "to": "Pop", "canTransitionToSelf": )") +
                                (toSelf ? "true" : "false") +
                                R"(, "conditions": [ { "parameter": "t", "mode": "If" } ] } ] } ] })");
        AnimationRuntime rt(asset);
        // Pop is brought to 0.5 first so that the two outcomes differ after the next 0.1 s: a
        // replay starts over and reads 0.1, while a refused one runs on to 0.6.
        rt.Advance(0.5f);
        rt.SetTrigger("t");
        rt.Advance(0.1f);
        if (toSelf) {
            EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 0.1f, 1e-5f);
            EXPECT_FALSE(rt.GetBool("t"));
        } else {
            EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 0.6f, 1e-5f);
            EXPECT_TRUE(rt.GetBool("t")) << "a trigger no transition took must stay set";
        }
    }
}

// A (looping, 1 s) -> B with an exit time, optionally guarded by the bool b.
std::string ExitChain(float exitTime, bool guarded, float bLength = 1.0f) {
    // std::to_string writes plain decimals such as 0.750000, which JSON accepts as a number.
    // `bLength` changes how seconds in B turn into normalized time: with a length of 10, 2.1 s
    // reads as 0.21.
    return R"({ "parameters": [ { "name": "b", "type": "bool" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "A", "length": 1, "loop": true, "pose": "a" },
        { "name": "B", "length": )" +
           std::to_string(bLength) + R"(, "loop": true, "pose": "b" } ],
        "transitions": [ { "from": "A", "to": "B", "exitTime": )" +
           std::to_string(exitTime) + (guarded ? R"(, "conditions": [ { "parameter": "b", "mode": "If" } ])" : "") +
           " } ] } ] }";
}

TEST(AnimationExitTime, TakenOnTheUpdateThatPassesTheExitWithTheLeftover) {
    AnimationRuntime rt(Controller(ExitChain(0.75f, false)));
    // Seven steps reach 0.7, still short of the exit at 0.75.
    Step(rt, 7, 0.1f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    rt.Advance(0.1f);  // 0.7 -> 0.8 passes 0.75
    ASSERT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    // The update ends 0.05 s beyond the exit point, and that remainder is played in B and not
    // lost.
    EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 0.05f, 1e-4f);
}

// An exit time below 1 comes round again in every loop of the clip, here at 0.5, 1.5 and so on.
// The conditions are tested only when such a point is passed, so setting b at 0.8 has no effect
// until 1.5.
TEST(AnimationExitTime, BelowOneRetriesItsConditionsOncePerLoop) {
    AnimationRuntime rt(Controller(ExitChain(0.5f, true)));
    Step(rt, 8, 0.1f);  // passes 0.5 with b false
    rt.SetBool("b", true);
    Step(rt, 6, 0.1f);  // 1.4: the next exit point is 1.5
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    rt.Advance(0.1f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
}

TEST(AnimationExitTime, OneOrMoreIsPassedOnlyOnce) {
    AnimationRuntime rt(Controller(ExitChain(1.5f, true)));
    Step(rt, 20, 0.1f);  // passes 1.5 with b false
    rt.SetBool("b", true);
    Step(rt, 40, 0.1f);  // 2.5 and 3.5 are not exit points
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
}

// A step of 2.6 s passes 0.5, 1.5 and 2.5. Leaving at the first gives B 2.1 s, or 0.21 of its 10 s
// clip; leaving at the last would give it 0.1 s, or 0.01.
TEST(AnimationExitTime, OneBigStepUsesTheFirstExitPointItPasses) {
    AnimationRuntime rt(Controller(ExitChain(0.5f, false, 10.0f)));
    rt.Advance(2.6f);  // exit at 0.5 s, 2.1 s left for B
    ASSERT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 0.21f, 1e-4f);
}

// One state whose speed and loop flag the test chooses.
std::shared_ptr<const AnimationGraph> OneState(const std::string& fields) {
    // `fields` closes the state object after the pose, so it has no comma at either end and must
    // include "length", which the format requires. The "mul" parameter defaults to 1 and so
    // changes nothing until a test sets it.
    return Controller(R"({ "parameters": [ { "name": "mul", "type": "float", "default": 1 } ],
      "layers": [ { "name": "Base", "states": [ { "name": "S", "pose": "p", )" + fields + " } ] } ] }");
}

TEST(AnimationTime, TimeRunsOnWhileThePosePhaseFollowsTheLoopFlag) {
    // Both rows end at normalized time 1.5, from 3 s of a 2 s clip and from 1.5 s of a 1 s clip,
    // so only the loop flag can explain the different phases. A tolerance of 0 demands exactly 1.0
    // from the one-shot.
    struct Case {
        const char* fields;
        float seconds;
        float phase;
        float phaseTolerance;
        const char* why;
    };
    const Case cases[] = {
        {R"("length": 2, "loop": true)", 3.0f, 0.5f, 1e-5f, "a looping state wraps its phase"},
        {R"("length": 1, "loop": false)", 1.5f, 1.0f, 0.0f, "a one-shot holds its last frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        AnimationRuntime rt(OneState(c.fields));
        rt.Advance(c.seconds);
        EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 1.5f, 1e-5f);
        EXPECT_NEAR(rt.Poses(0).poses[0].phase, c.phase, c.phaseTolerance) << c.why;
    }
}

// The state's speed, its speed parameter and the runtime's speed are multiplied together. The
// first update adds 0.25 x 2 x 1 x 1 = 0.5, the second adds 0.75, and a playback speed of 0 stops
// time altogether.
TEST(AnimationTime, SpeedFactorsMultiplyIntoTheStatesTime) {
    AnimationRuntime rt(OneState(R"("length": 1, "loop": true, "speed": 2, "speedParameter": "mul")"));
    rt.Advance(0.25f);
    EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    rt.SetFloat("mul", 0.5f);
    rt.SetSpeed(3.0f);
    rt.Advance(0.25f);  // + 0.25 x 2 x 0.5 x 3
    EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 1.25f, 1e-5f);
    rt.SetSpeed(0.0f);
    rt.Advance(1.0f);
    EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 1.25f, 1e-5f);
}

std::shared_ptr<const AnimationGraph> FadingOnB() {
    return Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])", R"(, "duration": 0.2)"));
}

TEST(AnimationTime, PlaybackSpeedAlsoScalesCrossfades) {
    AnimationRuntime rt(FadingOnB());
    rt.SetSpeed(2.0f);
    rt.SetBool("b", true);
    // At double speed 0.05 s counts as 0.1 s, half of the 0.2 s fade. Unscaled, the fade would
    // still be running after the second update.
    rt.Advance(0.05f);
    EXPECT_TRUE(rt.IsInTransition(0));
    rt.Advance(0.05f);  // 0.2 s of crossfade at double speed
    EXPECT_FALSE(rt.IsInTransition(0));
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
}

// A negative speed leaves 0 behind, not the earlier 2. The second negative value is different, yet
// it adds no further line.
TEST(AnimationTime, NegativePlaybackSpeedIsRefusedWithOneLine) {
    AnimationRuntime rt(FadingOnB());
    rt.SetSpeed(2.0f);
    LogCapture log;
    rt.SetSpeed(-1.0f);
    rt.SetSpeed(-2.0f);
    EXPECT_FLOAT_EQ(rt.Speed(), 0.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("playback speed"), std::string::npos);
}

TEST(AnimationCrossfade, DuringAFadeCurrentIsTheSourceNextTheTarget) {
    AnimationRuntime rt(Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])", R"(, "duration": 0.3)")));
    rt.SetBool("b", true);
    rt.Advance(0.1f);
    ASSERT_TRUE(rt.IsInTransition(0));
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    EXPECT_TRUE(rt.NextStateInfo(0).IsName("B"));
    // 0.1 s of a 0.3 s fade is one third. The same fraction is the target's pose weight below, and
    // the source keeps the other two thirds.
    EXPECT_NEAR(rt.TransitionInfo(0).normalizedTime, 1.0f / 3.0f, 1e-5f);
    // The target's clock starts together with the fade, so B has already played 0.1 s when the
    // fade is a third done.
    EXPECT_NEAR(rt.NextStateInfo(0).normalizedTime, 0.1f, 1e-5f);

    AnimationPoseMix mix = rt.Poses(0);
    ASSERT_EQ(mix.count, 2);
    EXPECT_EQ(mix.poses[0].pose, "a");
    EXPECT_NEAR(mix.poses[0].weight, 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(mix.poses[1].pose, "b");
    EXPECT_NEAR(mix.poses[1].weight, 1.0f / 3.0f, 1e-5f);

    rt.Advance(0.2f);
    EXPECT_FALSE(rt.IsInTransition(0));
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    // B carries on from the time it gathered during the fade, 0.1 + 0.2, and does not start over
    // when it becomes current.
    EXPECT_NEAR(rt.CurrentStateInfo(0).normalizedTime, 0.3f, 1e-5f);
    // Outside a crossfade the next state is reported with an empty name.
    EXPECT_TRUE(rt.NextStateInfo(0).name.empty());
}

// c turns true while A is still fading to B. Even an Any State transition has to wait, so the fade
// runs to its end and C is entered on the update after that.
TEST(AnimationCrossfade, NothingInterruptsARunningCrossfade) {
    auto asset = Controller(R"({ "parameters": [ { "name": "b", "type": "bool" }, { "name": "c", "type": "bool" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "A", "length": 1, "loop": true, "pose": "a" },
        { "name": "B", "length": 1, "loop": true, "pose": "b" },
        { "name": "C", "length": 1, "loop": true, "pose": "c" } ],
        "transitions": [
          { "from": "A", "to": "B", "duration": 0.5, "conditions": [ { "parameter": "b", "mode": "If" } ] },
          { "from": "Any State", "to": "C", "canTransitionToSelf": false, "conditions": [ { "parameter": "c", "mode": "If" } ] } ] } ] })");
    AnimationRuntime rt(asset);
    rt.SetBool("b", true);
    rt.Advance(0.1f);
    rt.SetBool("c", true);
    rt.Advance(0.1f);
    EXPECT_TRUE(rt.NextStateInfo(0).IsName("B"));
    // This brings the fade to 0.6 s, past its 0.5 s. The update that finishes a fade does not
    // start another transition, although c is already true.
    rt.Advance(0.4f);  // crossfade done; C only from the next update
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    rt.Advance(0.01f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("C"));
}

// Between two blend points the weights follow the distance: 0.875 lies 0.75 of the way from walk
// at 0.5 to run at 1, so walk gets 0.25 and run 0.75. On a point, or beyond either end, a single
// pose is returned with full weight.
TEST(AnimationPoses, OneDimensionalBlendWeighsTheNearestPoses) {
    auto asset = Controller(R"({ "parameters": [ { "name": "Forward", "type": "float" } ],
      "layers": [ { "name": "Base", "states": [ { "name": "Move", "length": 1, "loop": true,
        "blend": { "parameter": "Forward", "poses": [ { "at": 0, "pose": "idle" }, { "at": 0.5, "pose": "walk" },
                                                      { "at": 1, "pose": "run" } ] } } ] } ] })");
    AnimationRuntime rt(asset);
    struct Case { float forward; const char* first; float firstWeight; const char* second; };
    const Case cases[] = {{-1.0f, "idle", 1.0f, nullptr}, {0.0f, "idle", 1.0f, nullptr}, {0.25f, "idle", 0.5f, "walk"},
                          {0.875f, "walk", 0.25f, "run"}, {1.0f, "run", 1.0f, nullptr}, {3.0f, "run", 1.0f, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        // No Advance is needed, because Poses works out the blend from the parameter's present
        // value.
        rt.SetFloat("Forward", c.forward);
        AnimationPoseMix mix = rt.Poses(0);
        ASSERT_EQ(mix.count, c.second ? 2 : 1);
        EXPECT_EQ(mix.poses[0].pose, c.first);
        EXPECT_NEAR(mix.poses[0].weight, c.firstWeight, 1e-5f);
        if (c.second) {
            EXPECT_EQ(mix.poses[1].pose, c.second);
            EXPECT_NEAR(mix.poses[1].weight, 1.0f - c.firstWeight, 1e-5f);
        }
    }
}

// Root motion test controller: "Walk" moves by Forward x 1.6 m/s and turns by Turn x 90 deg/s;
// "Still" does not move; b crossfades Walk -> Still over 1 s.
std::shared_ptr<const AnimationGraph> Mover() {
    // Both rates are multiplied by a parameter that starts at 0, so the object stands still until
    // a test sets Forward or Turn.
    return Controller(R"({ "parameters": [ { "name": "Forward", "type": "float" }, { "name": "Turn", "type": "float" },
                                           { "name": "b", "type": "bool" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "Walk", "length": 1, "loop": true, "pose": "walk",
          "rootMotion": { "forward": 1.6, "forwardParameter": "Forward", "turn": 90, "turnParameter": "Turn" } },
        { "name": "Still", "length": 1, "loop": true, "pose": "idle" } ],
        "transitions": [ { "from": "Walk", "to": "Still", "duration": 1, "conditions": [ { "parameter": "b", "mode": "If" } ] } ] } ] })");
}

struct Pose3 {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Moves a pose the way a game object would be moved. The deltas cover the latest Advance only, so
// they are read once after each one. The position comes first because DeltaPosition expects the
// facing from before the turn, and the turn is multiplied on the left.
void Integrate(AnimationRuntime& rt, Pose3& pose, int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        rt.Advance(dt);
        pose.position += rt.DeltaPosition(pose.rotation);
        pose.rotation = rt.DeltaRotation() * pose.rotation;
    }
}

TEST(AnimationRootMotion, ForwardOneForOneSecondMovesAlongTheObjectsFacing) {
    AnimationRuntime rt(Mover());
    rt.SetFloat("Forward", 1.0f);
    Pose3 pose;
    Integrate(rt, pose, 60, 1.0f / 60.0f);
    EXPECT_NEAR(pose.position.z, 1.6f, 1e-4f);
    EXPECT_NEAR(pose.position.x, 0.0f, 1e-6f);

    Pose3 turned;
    // A quarter turn about +Y carries the facing from +Z to +X, so the same 1.6 m must now appear
    // on x.
    turned.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Integrate(rt, turned, 60, 1.0f / 60.0f);
    EXPECT_NEAR(turned.position.x, 1.6f, 1e-4f);
    EXPECT_NEAR(turned.position.z, 0.0f, 1e-4f);
}

// One update of a whole second must land where 600 small ones do. A straight step of 1.6 m
// followed by the turn would miss, so the delta has to follow the arc itself.
TEST(AnimationRootMotion, TurningWhileMovingFollowsTheSameArcAtAnyStepSize) {
    AnimationRuntime coarse(Mover()), fine(Mover());
    for (AnimationRuntime* rt : {&coarse, &fine}) {
        rt->SetFloat("Forward", 1.0f);
        rt->SetFloat("Turn", 1.0f);
    }
    Pose3 a, b;
    Integrate(coarse, a, 1, 1.0f);
    Integrate(fine, b, 600, 1.0f / 600.0f);
    // Radius is speed over turn rate in radians: 1.6 / 1.5708 is about 1.019. After a quarter
    // circle the object is one radius along z and one along x.
    const float radius = 1.6f / glm::radians(90.0f);  // quarter circle, turning toward +X
    EXPECT_NEAR(a.position.x, radius, 1e-4f);
    EXPECT_NEAR(a.position.z, radius, 1e-4f);
    EXPECT_NEAR(b.position.x, a.position.x, 1e-3f);
    EXPECT_NEAR(b.position.z, a.position.z, 1e-3f);
    EXPECT_NEAR(glm::degrees(glm::angle(a.rotation)), 90.0f, 1e-3f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped before it is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(a.rotation, b.rotation)), 1.0f, 1e-4f);
}

TEST(AnimationRootMotion, ScaledByThePlaybackSpeed) {
    AnimationRuntime rt(Mover());
    rt.SetFloat("Forward", 1.0f);
    rt.SetSpeed(0.5f);
    rt.Advance(1.0f);
    EXPECT_NEAR(rt.DeltaPosition(glm::quat(1, 0, 0, 0)).z, 0.8f, 1e-5f);
}

TEST(AnimationRootMotion, BlendedAcrossACrossfade) {
    AnimationRuntime rt(Mover());
    // The second at half speed leaves an earlier delta of 0.8 m behind, which must not leak into
    // the crossfade's result.
    rt.SetFloat("Forward", 1.0f);
    rt.SetSpeed(0.5f);
    rt.Advance(1.0f);

    rt.SetSpeed(1.0f);
    rt.SetBool("b", true);
    rt.Advance(0.5f);  // halfway from 1.6 m/s to 0
    // The weights are those at the end of the update. Walk stands at one half, so 0.5 s x 1.6 m/s
    // x 0.5 gives 0.4 m; averaging the weight over the update would give 0.6.
    EXPECT_NEAR(rt.DeltaPosition(glm::quat(1, 0, 0, 0)).z, 0.4f, 1e-5f);
    rt.Advance(0.5f);
    EXPECT_FLOAT_EQ(rt.DeltaPosition(glm::quat(1, 0, 0, 0)).z, 0.0f);
}

TEST(AnimationRootMotion, NoneWhileDisabled) {
    AnimationRuntime off(Mover());
    off.SetFloat("Forward", 1.0f);
    off.SetFloat("Turn", 1.0f);
    off.Advance(0.5f);
    off.SetEnabled(false);
    // Read before any further Advance: disabling must clear the motion left by the last update, or
    // the object would be moved by it again.
    EXPECT_EQ(off.DeltaPosition(glm::quat(1, 0, 0, 0)), glm::vec3(0.0f));
    off.Advance(0.5f);
    EXPECT_EQ(off.DeltaPosition(glm::quat(1, 0, 0, 0)), glm::vec3(0.0f));
    // The w of a unit quaternion is the cosine of half its angle, so a magnitude of 1 means no
    // turn.
    EXPECT_FLOAT_EQ(std::fabs(off.DeltaRotation().w), 1.0f);
}

// Six steps of 1/60 s and three of 1/30 s both add up to 0.1 s, exactly one damp time. The
// remaining gap shrinks by the factor e^-1, which leaves the value at about 0.632 whatever the
// step size.
TEST(AnimationDampedFloat, ClosesAboutSixtyThreePercentPerDampTimeAtAnyFrameRate) {
    AnimationRuntime at60(Mover()), at30(Mover());
    for (int i = 0; i < 6; ++i) at60.SetFloat("Forward", 1.0f, 0.1f, 1.0f / 60.0f);
    for (int i = 0; i < 3; ++i) at30.SetFloat("Forward", 1.0f, 0.1f, 1.0f / 30.0f);
    EXPECT_NEAR(at60.GetFloat("Forward"), 1.0f - std::exp(-1.0f), 1e-4f);
    EXPECT_NEAR(at30.GetFloat("Forward"), at60.GetFloat("Forward"), 1e-4f);

    float last = at60.GetFloat("Forward");
    for (int i = 0; i < 60; ++i) {
        at60.SetFloat("Forward", 1.0f, 0.1f, 1.0f / 60.0f);
        // The damped value may only rise toward its target and never overshoot it. The comparison
        // allows equality because the steps become too small to change a float near the end.
        ASSERT_GE(at60.GetFloat("Forward"), last);
        ASSERT_LE(at60.GetFloat("Forward"), 1.0f);
        last = at60.GetFloat("Forward");
    }
    EXPECT_NEAR(last, 1.0f, 1e-4f);

    at30.SetFloat("Forward", -0.5f, 0.1f, 0.0f);
    EXPECT_NEAR(at30.GetFloat("Forward"), 1.0f - std::exp(-1.0f), 1e-4f) << "no time passed, no change";
    // A damp time of 0 sets the value at once.
    at30.SetFloat("Forward", -0.5f, 0.0f, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(at30.GetFloat("Forward"), -0.5f);
}

// b takes A -> B at once; the runtime is then disabled and one second passes.
void InBThenDisabled(AnimationRuntime& rt) {
    // ASSERT macros return only from the function they stand in. Callers wrap this helper in
    // ASSERT_NO_FATAL_FAILURE so that a failed setup stops their test as well.
    rt.SetBool("b", true);
    rt.Advance(0.5f);
    ASSERT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    rt.SetEnabled(false);
    rt.Advance(1.0f);
}

// With its state kept on disable, the runtime is 0.21 s into B, then disabled and enabled again.
void KeptThroughADisable(AnimationRuntime& kept) {
    // The flag has to be set before the disable, since without it enabling again restarts at the
    // entry state. B counts the 0.01 s of the update that enters it, which gives 0.21 s in total.
    kept.SetKeepStateWhenOff(true);
    kept.SetBool("b", true);
    kept.Advance(0.01f);
    kept.Advance(0.2f);
    kept.SetEnabled(false);
    kept.SetEnabled(true);
}

TEST(AnimationEnabled, ADisabledRuntimeHoldsItsState) {
    AnimationRuntime rt(Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])")));
    rt.SetBool("b", true);
    rt.Advance(0.5f);
    ASSERT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    const float heldAt = rt.CurrentStateInfo(0).normalizedTime;
    rt.SetEnabled(false);
    rt.Advance(1.0f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
    EXPECT_FLOAT_EQ(rt.CurrentStateInfo(0).normalizedTime, heldAt) << "a disabled animator must not advance";
}

// Only the state is reset. b is still true, so the first update after enabling takes A -> B again.
TEST(AnimationEnabled, ReenablingRestartsAtEntryKeepingParameters) {
    AnimationRuntime rt(Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])")));
    ASSERT_NO_FATAL_FAILURE(InBThenDisabled(rt));
    rt.SetEnabled(true);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    EXPECT_TRUE(rt.GetBool("b"));
    rt.Advance(0.01f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
}

TEST(AnimationEnabled, KeptStateResumesWhereItStoodAfterADisable) {
    AnimationRuntime kept(Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])")));
    KeptThroughADisable(kept);
    EXPECT_TRUE(kept.CurrentStateInfo(0).IsName("B"));
    EXPECT_NEAR(kept.CurrentStateInfo(0).normalizedTime, 0.21f, 1e-5f);
}

// Rebind overrides the kept state and also returns the parameters to their defaults, so b goes
// back to false, unlike after a plain disable and enable.
TEST(AnimationEnabled, RebindRestartsAtEntryWithDefaultParameters) {
    AnimationRuntime kept(Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])")));
    KeptThroughADisable(kept);
    kept.Rebind();
    EXPECT_TRUE(kept.CurrentStateInfo(0).IsName("A"));
    EXPECT_FALSE(kept.GetBool("b"));
}

// Half a crossfade A -> B runs, then Play jumps back to A at 0.25.
void PlayAMidCrossfade(AnimationRuntime& rt) {
    rt.SetBool("b", true);
    rt.Advance(0.1f);
    ASSERT_TRUE(rt.IsInTransition(0));
    // b is cleared so that the controller's own A -> B transition cannot start again on a later
    // update and be mistaken for the CrossFade call.
    rt.SetBool("b", false);
    rt.Play("A", 0, 0.25f);
}

TEST(AnimationPlay, JumpsAtOnceDroppingACrossfade) {
    AnimationRuntime rt(Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])", R"(, "duration": 0.5)")));
    ASSERT_NO_FATAL_FAILURE(PlayAMidCrossfade(rt));
    EXPECT_FALSE(rt.IsInTransition(0));
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    EXPECT_FLOAT_EQ(rt.CurrentStateInfo(0).normalizedTime, 0.25f);
}

// CrossFade uses the duration it is given and not the 0.5 of the controller's transition: 0.1 s of
// 0.2 is half, where 0.5 would have given a fifth. It needs no condition, as b is false here.
TEST(AnimationPlay, CrossFadeBlendsOverItsDuration) {
    AnimationRuntime rt(Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])", R"(, "duration": 0.5)")));
    ASSERT_NO_FATAL_FAILURE(PlayAMidCrossfade(rt));
    rt.CrossFade("B", 0.2f);
    rt.Advance(0.1f);
    EXPECT_TRUE(rt.NextStateInfo(0).IsName("B"));
    EXPECT_NEAR(rt.TransitionInfo(0).normalizedTime, 0.5f, 1e-5f);
    rt.Advance(0.1f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("B"));
}

TEST(AnimationMisuse, EachMisuseWarnsOnceWithoutEffect) {
    auto asset = Controller(TwoStates(R"([{"parameter":"b","mode":"If"}])"));
    AnimationRuntime rt(asset);
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        rt.SetFloat("Speeed", 1.0f);
        // This call is legitimate and logs nothing; the comparison simply yields false.
        rt.SetBool("b", 1.0f > 2.0f);
        rt.SetFloat("b", 1.0f);  // a bool, not a float
        rt.Play("Nowhere");
        rt.CurrentStateInfo(4);
        rt.Advance(-1.0f);
        rt.SetLayerWeight(0, 0.5f);
    }
    rt.SetTrigger(AnimationRuntime::StringToHash("nothing"));
    // Six misuses inside the loop and the unknown trigger id make seven. The three rounds must not
    // multiply them.
    ASSERT_EQ(log.Lines().size(), 7u);
    EXPECT_TRUE(log.Contains("\"Speeed\" does not exist"));
    EXPECT_TRUE(log.Contains("\"b\" is a bool, not a float; use SetBool"));
    EXPECT_TRUE(log.Contains("no state \"Nowhere\""));
    EXPECT_TRUE(log.Contains("layer 4 does not exist"));
    EXPECT_TRUE(log.Contains("delta time"));
    EXPECT_TRUE(log.Contains("no parameter has id"));
    EXPECT_TRUE(log.Contains("base layer always has weight 1"));
    EXPECT_FLOAT_EQ(rt.LayerWeight(0), 1.0f);
    EXPECT_TRUE(log.Contains("test.json"));
    // SetFloat("b", 1.0f) was refused because of the type and not converted to true, and the
    // negative Advance left the time at 0.
    EXPECT_FALSE(rt.GetBool("b"));
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("A"));
    EXPECT_FLOAT_EQ(rt.CurrentStateInfo(0).normalizedTime, 0.0f);

    // The report is remembered by name, so another value for the same name stays silent while a
    // new misspelling gets its own line.
    rt.SetFloat("Speeed", 2.0f);
    EXPECT_EQ(log.Lines().size(), 7u);
    rt.SetFloat("Sped", 2.0f);
    EXPECT_EQ(log.Lines().size(), 8u) << "each unknown name is reported once";
}

TEST(AnimationMisuse, ARuntimeWithoutAnAssetIsInert) {
    LogCapture log;
    AnimationRuntime rt(nullptr);
    // Counted before the calls below, so this line comes from the constructor. The calls that
    // follow must find neither a state nor motion nor layers, and must not crash.
    EXPECT_EQ(log.Lines().size(), 1u);
    rt.SetFloat("Forward", 1.0f);
    rt.Advance(0.1f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).name.empty());
    EXPECT_EQ(rt.DeltaPosition(glm::quat(1, 0, 0, 0)), glm::vec3(0.0f));
    EXPECT_EQ(rt.LayerCount(), 0);
}

}  // namespace
}  // namespace engine
