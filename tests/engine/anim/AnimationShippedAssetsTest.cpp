// The controllers the game ships, driven the way the game's behaviours drive them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/AnimationRuntime.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace engine {
namespace {

using anim_test::AssetPath;
using anim_test::Step;

// A failed load is reported with the loader's own message, but EXPECT_NE does not stop the caller,
// so a null asset can still be returned. A test that dereferences the result has to assert on it
// first.
std::shared_ptr<const AnimationGraph> Shipped(const std::string& file) {
    std::string error;
    auto asset = AnimationGraph::Load(AssetPath(file), &error);
    EXPECT_NE(asset, nullptr) << error;
    return asset;
}

// Reports the state being left while a crossfade runs, since the target of the fade is read
// through NextStateInfo. Copying the name into a string makes EXPECT_EQ compare text and keeps the
// value valid after later steps.
std::string Current(const AnimationRuntime& rt, int layer = 0) {
    return std::string(rt.CurrentStateInfo(layer).name);
}

// Steps until nothing is crossfading, as a state that keeps flipping would never settle.
std::string Settled(AnimationRuntime& rt, float seconds = 1.0f) {
    // Time is counted in sixtieths of a second, so the default of 1.0 gives 60 steps and 5.0 gives
    // 300. The cast drops a fraction of a step.
    Step(rt, static_cast<int>(seconds * 60.0f));
    EXPECT_FALSE(rt.IsInTransition(0)) << "still crossfading after " << seconds << " s";
    return Current(rt);
}

TEST(ShippedAnimationControllers, EveryFileInTheFolderLoads) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SD_ASSETS_DIR) + "/animators")) {
        // Other files may lie in the folder; they are skipped and do not count towards the minimum
        // below.
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        // A fresh capture for each file ties any logged line to the path in the trace. A file that
        // loads but logs something still fails.
        LogCapture log;
        std::string error;
        EXPECT_NE(AnimationGraph::Load(entry.path().string(), &error), nullptr) << error;
        EXPECT_TRUE(log.Lines().empty());
        ++count;
    }
    // Without a minimum, an empty folder would pass because the loop body would never run.
    EXPECT_GE(count, 3);
}

TEST(ShippedAnimationControllers, ChildDeclaresEveryParameterTheGameWrites) {
    auto asset = Shipped("child.json");
    ASSERT_NE(asset, nullptr);
    using T = AnimationParameterType;
    // The type is checked as well as the name, so a parameter that is declared but changed from
    // Float to Bool, say, also fails.
    const std::pair<const char*, T> expected[] = {
        {"Forward", T::Float}, {"Turn", T::Float},      {"Crouch", T::Bool},       {"OnGround", T::Bool},
        {"Jump", T::Float},    {"JumpLeg", T::Float},   {"Sitting", T::Bool},      {"SittingPose", T::Bool},
        {"SittingTalking", T::Bool}, {"Grab", T::Trigger}, {"Index", T::Int},      {"Speed", T::Float},
        {"MidAir", T::Bool},   {"InGame", T::Bool},     {"Run", T::Bool},          {"Idle", T::Bool}};
    for (const auto& [name, type] : expected) {
        SCOPED_TRACE(name);
        const int index = asset->FindParameter(name);
        // This must be an ASSERT: a negative index cast to size_t on the next line would read far
        // outside the parameter list.
        ASSERT_GE(index, 0);
        EXPECT_EQ(asset->Parameters()[static_cast<size_t>(index)].type, type);
    }
    AnimationRuntime rt(asset);
    // With no parameter written and no time passed, the runtime must already stand in its default
    // state.
    EXPECT_EQ(Current(rt), "Grounded");
}

TEST(ShippedAnimationControllers, PlayerIsGroundedAirborneOrSeatedAsItStands) {
    AnimationRuntime rt(Shipped("child.json"));
    rt.SetFloat("Forward", 1.0f);
    glm::vec3 moved(0.0f);
    // The root motion is read after each Advance and summed, because it covers one step at a time.
    // Sixty steps of 1/60 s at Forward 1 make one second, hence 1.6 along z. The identity rotation
    // leaves the movement unturned.
    for (int i = 0; i < 60; ++i) {
        rt.Advance(1.0f / 60.0f);
        moved += rt.DeltaPosition(glm::quat(1, 0, 0, 0));
    }
    EXPECT_NEAR(moved.z, 1.6f, 1e-3f) << "Grounded moves at Forward x 1.6 m/s";

    rt.SetBool("OnGround", false);
    // One frame is enough to begin the crossfade but not to end it, so both its source and its
    // target can be checked before Settled runs it out.
    rt.Advance(1.0f / 60.0f);
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("Grounded")) << "still the source while crossfading";
    EXPECT_TRUE(rt.NextStateInfo(0).IsName("Airborne"));
    EXPECT_EQ(Settled(rt), "Airborne");
    rt.SetBool("OnGround", true);
    EXPECT_EQ(Settled(rt), "Grounded");

    rt.SetFloat("Forward", 0.0f);
    rt.SetBool("Sitting", true);
    EXPECT_EQ(Settled(rt, 5.0f), "Sitting");
    EXPECT_EQ(rt.Poses(0).poses[0].pose, "sit");
    rt.SetBool("Sitting", false);
    EXPECT_EQ(Settled(rt), "Grounded");
}

TEST(ShippedAnimationControllers, GrabPlaysOnTheArmsLayerWithoutLeavingGrounded) {
    AnimationRuntime rt(Shipped("child.json"));
    ASSERT_EQ(rt.LayerCount(), 2);
    // The grab runs on layer 1 while layer 0 keeps its own state, so the two layers are checked
    // separately.
    rt.SetTrigger("Grab");
    Step(rt, 12);
    EXPECT_EQ(Current(rt, 1), "Grab");
    EXPECT_TRUE(rt.CurrentStateInfo(0).IsName("Grounded")) << "the jump test needs Grounded during a grab";
    // A second press mid-grab replays it from the start.
    rt.SetTrigger("Grab");
    // If the second press were ignored, the grab would now be 24 steps in rather than 12. The
    // check that it is under half way tells a restart from a clip that simply ran on.
    Step(rt, 12);
    EXPECT_EQ(Current(rt, 1), "Grab");
    EXPECT_LT(rt.CurrentStateInfo(1).normalizedTime, 0.5f);
    Step(rt, 60);
    EXPECT_EQ(Current(rt, 1), "Empty");
    // GetBool on a trigger tells whether it is still pending. False here means the presses were
    // used up and cannot start another grab later.
    EXPECT_FALSE(rt.GetBool("Grab"));
    rt.SetLayerWeight(1, 0.5f);
    EXPECT_FLOAT_EQ(rt.Poses(1).layerWeight, 0.5f);
    EXPECT_EQ(rt.Poses(1).poses[0].pose, "none");
}

// Each case gets its own runtime from the shared asset, so a parameter set by one case cannot leak
// into the next. After settling, the state must be the same ten seconds later and its pose must be
// a sitting one.
TEST(ShippedAnimationControllers, ClassmatesSitStillInEachSeatedVariant) {
    auto asset = Shipped("child.json");
    // The setters capture nothing, which is what lets the lambdas convert to a plain function
    // pointer.
    struct Case { const char* what; void (*set)(AnimationRuntime&); };
    const Case cases[] = {
        {"SittingPose", [](AnimationRuntime& r) { r.SetBool("SittingPose", true); }},
        {"SittingTalking", [](AnimationRuntime& r) { r.SetBool("SittingTalking", true); }},
        {"Sitting", [](AnimationRuntime& r) { r.SetBool("Sitting", true); }},
        {"Index 0", [](AnimationRuntime& r) { r.SetInteger("Index", 0); }},
        {"Index 1", [](AnimationRuntime& r) { r.SetInteger("Index", 1); }},
        {"Index 2", [](AnimationRuntime& r) { r.SetInteger("Index", 2); }},
        {"Index 3", [](AnimationRuntime& r) { r.SetInteger("Index", 3); }},
        {"Index 7", [](AnimationRuntime& r) { r.SetInteger("Index", 7); }},
        {"Index 1 with Sitting", [](AnimationRuntime& r) { r.SetInteger("Index", 1); r.SetBool("Sitting", true); }},
    };
    std::vector<std::string> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationRuntime rt(asset);
        c.set(rt);
        const std::string state = Settled(rt);
        EXPECT_EQ(Settled(rt, 10.0f), state) << "a seated child must stay put";
        // rfind with position 0 can match only at the start of the string, so a result of 0 means
        // the pose name begins with "sit".
        EXPECT_EQ(std::string(rt.Poses(0).poses[0].pose).rfind("sit", 0), 0u) << rt.Poses(0).poses[0].pose;
        seen.push_back(state);
    }
    // The three bools and the first four indices each give their own variant.
    std::sort(seen.begin(), seen.begin() + 7);
    // unique drops only neighbouring duplicates, which is why the range is sorted first; a length
    // of 7 means no two are equal. The last two cases, Index 7 and Index 1 with Sitting, stay out
    // of the range because they may share a variant with an earlier one.
    EXPECT_EQ(std::unique(seen.begin(), seen.begin() + 7) - seen.begin(), 7);
}

TEST(ShippedAnimationControllers, FriendsFollowAFreezeTagRoundToIdle) {
    AnimationRuntime rt(Shipped("child.json"));
    rt.SetBool("InGame", true);
    EXPECT_EQ(Settled(rt), "Ready");
    rt.SetBool("Run", true);
    EXPECT_EQ(Settled(rt), "Running");
    // Compared exactly: the state must give no movement at all, or root motion would be added to
    // the agent's own.
    EXPECT_EQ(rt.DeltaPosition(glm::quat(1, 0, 0, 0)), glm::vec3(0.0f)) << "agents move friends, not root motion";
    rt.SetBool("Run", false);
    EXPECT_EQ(Settled(rt), "Ready");
    rt.SetBool("Run", true);
    Step(rt, 30);

    // Frozen: the pose holds; the game's end sets the bools, then enables the animator again.
    rt.SetEnabled(false);
    // Read after disabling and compared exactly below, because a disabled runtime must not move
    // its time by even a rounding error.
    const float heldAt = rt.CurrentStateInfo(0).normalizedTime;
    Step(rt, 60);
    EXPECT_EQ(rt.CurrentStateInfo(0).normalizedTime, heldAt);
    // Parameters written while disabled must be kept, as the state change they cause is only seen
    // once the runtime is enabled again.
    rt.SetBool("Idle", true);
    rt.SetBool("Run", false);
    rt.SetBool("InGame", false);
    rt.SetEnabled(true);
    EXPECT_EQ(Settled(rt), "Idle");
}

TEST(ShippedAnimationControllers, BusChildrenFollowTheBusParameters) {
    AnimationRuntime rt(Shipped("child.json"));
    rt.SetFloat("Speed", 2.0f);
    EXPECT_EQ(Settled(rt), "Walking");
    rt.SetBool("MidAir", true);
    EXPECT_EQ(Settled(rt), "Hop");
    // Speed is still 2, so landing leads back to Walking and not to Grounded; clearing Speed then
    // ends the walk.
    rt.SetBool("MidAir", false);
    EXPECT_EQ(Settled(rt), "Walking");
    rt.SetFloat("Speed", 0.0f);
    EXPECT_EQ(Settled(rt), "Grounded");
}

TEST(ShippedAnimationControllers, BusDoorStaysShutUntilEnabledThenOpens) {
    AnimationRuntime door(Shipped("bus_door.json"));
    door.SetEnabled(false);
    Step(door, 120);
    EXPECT_EQ(door.Poses(0).poses[0].phase, 0.0f) << "the door stays shut until enabled";
    door.SetEnabled(true);
    Step(door, 60);
    EXPECT_EQ(Current(door), "Opening");
    // The phase stops at its end and the state remains Opening, so an opened door holds its last
    // pose.
    EXPECT_FLOAT_EQ(door.Poses(0).poses[0].phase, 1.0f);
}

TEST(ShippedAnimationControllers, BusDoorClosesOnClose) {
    AnimationRuntime door(Shipped("bus_door.json"));
    door.SetEnabled(false);
    Step(door, 120);
    door.SetEnabled(true);
    Step(door, 60);
    // The door has had 60 enabled steps by now, which the test above shows is enough to open it
    // fully, so the closing starts from an open door.
    door.SetBool("Close", true);
    Step(door, 61);
    EXPECT_EQ(Current(door), "Closing");
    EXPECT_FLOAT_EQ(door.Poses(0).poses[0].phase, 1.0f);
}

TEST(ShippedAnimationControllers, FeedbackMarkPopsOnEveryActivation) {
    AnimationRuntime mark(Shipped("feedback_mark.json"));
    Step(mark, 60);
    EXPECT_EQ(Current(mark), "Shown");
    mark.SetEnabled(false);
    // No Advance follows, so enabling alone must put the mark back to Pop from the Shown state it
    // had reached.
    mark.SetEnabled(true);
    EXPECT_EQ(Current(mark), "Pop");
}

TEST(ShippedAnimationControllers, FeedbackMarkReplaysOnItsTrigger) {
    AnimationRuntime mark(Shipped("feedback_mark.json"));
    Step(mark, 60);
    mark.SetEnabled(false);
    mark.SetEnabled(true);
    Step(mark, 60);
    // The trigger is cleared before it is set, so exactly one press is pending. A single frame
    // must then restart the pop, with its time still near the start.
    mark.ResetTrigger("Trigger");
    mark.SetTrigger("Trigger");
    mark.Advance(1.0f / 60.0f);
    EXPECT_EQ(Current(mark), "Pop");
    EXPECT_LT(mark.CurrentStateInfo(0).normalizedTime, 0.1f);
}

// The quiz sends "stop" before any animation has played; it must not cut the next one short.
void StopBeforeAnyAnimation(AnimationRuntime& bg) {
    bg.SetTrigger("stop");
    bg.Advance(1.0f / 60.0f);
}

TEST(ShippedAnimationControllers, QuizBackgroundStopIsNeverLeftPending) {
    AnimationRuntime bg(Shipped("quiz_background.json"));
    StopBeforeAnyAnimation(bg);
    // A trigger that nothing consumes would stay set, and the next animation would be stopped as
    // soon as it began.
    EXPECT_FALSE(bg.GetBool("stop"));
}

TEST(ShippedAnimationControllers, QuizBackgroundPlaysEachTriggerUntilStop) {
    AnimationRuntime bg(Shipped("quiz_background.json"));
    StopBeforeAnyAnimation(bg);
    // One runtime serves all four rounds, so each starts from the Still state the previous stop
    // left behind. Every trigger has the same name as the state it starts, which lets one string
    // serve for both.
    for (const char* name : {"Slide", "Zoom", "Spin", "Wobble"}) {
        SCOPED_TRACE(name);
        bg.SetTrigger(name);
        Step(bg, 30);
        EXPECT_EQ(Current(bg), name);
        bg.SetTrigger("stop");
        EXPECT_EQ(Settled(bg), "Still");
    }
}

}  // namespace
}  // namespace engine
