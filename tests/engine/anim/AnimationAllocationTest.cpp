// Counts heap allocations while a warm runtime is driven as the game drives it each frame.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/AnimationRuntime.h"
#include "tests/engine/anim/AnimTestUtil.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

TEST(AnimationAllocation, AWarmFrameDoesNotAllocate) {
    auto asset = AnimationGraph::Load(anim_test::AssetPath("child.json"));
    ASSERT_NE(asset, nullptr);
    AnimationRuntime rt(asset);
    static constexpr int32_t kForward = AnimationRuntime::StringToHash("Forward");
    const float dt = 1.0f / 60.0f;
    float travelled = 0.0f;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    // The switching inputs run on different periods, so the 600 warm-up frames below already show
    // both values of each. Sitting has the longest period and holds only for frames 401 to 499 of
    // every 500.
    auto frame = [&](int i) {
        // What the motor, the seats, the bus and the freeze-tag friends write in a frame.
        rt.SetFloat(kForward, (i % 120) < 60 ? 1.0f : 0.0f, 0.1f, dt);
        rt.SetFloat("Turn", 0.3f, 0.1f, dt);
        rt.SetBool("OnGround", (i % 200) < 180);
        rt.SetBool("Crouch", false);
        rt.SetFloat("Jump", -1.0f);
        rt.SetFloat("JumpLeg", 1.0f);
        rt.SetBool("Sitting", (i % 500) > 400);
        rt.SetInteger("Index", -1);
        if (i % 45 == 0) rt.SetTrigger("Grab");
        rt.SetSpeed(1.0f);
        rt.Advance(dt);
        const bool grounded = rt.CurrentStateInfo(0).IsName("Grounded");
        travelled += glm::length(rt.DeltaPosition(rotation));
        // The turn is applied after DeltaPosition has read the facing from before this update.
        // Swapping the two lines would measure the step from the wrong facing.
        rotation = rt.DeltaRotation() * rotation;
        AnimationPoseMix mix = rt.Poses(grounded ? 0 : 1);
        return mix.count;
    };
    // These frames run uncounted, so allocations made on first use stay out of the total.
    for (int i = 0; i < 600; ++i) frame(i);
    // The counter is read as a difference because loading the controller and warming up have
    // already raised it.
    const long allocationsBefore = sd::alloc::Count();
    int poses = 0;
    for (int i = 0; i < 1200; ++i) poses += frame(i);
    const long allocations = sd::alloc::Count() - allocationsBefore;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(poses, 0);
    EXPECT_GT(travelled, 1.0f) << "the loop must have moved the object, or it tested nothing";
}

}  // namespace
}  // namespace engine
