// A steady step must not allocate: counted through the global operator new of this test binary.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/AllocationCounter.h"

namespace engine::test {
namespace {

TEST(PhysicsAllocation, SteadyStepsWithTriggerTrafficDoNotAllocate) {
    PhysicsWorld world;
    AddFloor(world);
    for (int i = 0; i < 4; ++i)
        AddBox(world, {0.0f, 1.0f, -6.0f + 4.0f * i}, glm::vec3(1.0f), BodyType::Static, true, 10 + i);
    std::vector<BodyId> walkers;
    for (int i = 0; i < 12; ++i) walkers.push_back(AddCharacter(world, {-3.0f, 0.0f, -6.0f + i}, 100 + i));
    // Walkers pace to and fro through the zones: enters, stays and exits every period.
    auto pace = [&](int steps, int from) {
        for (int s = from; s < from + steps; ++s) {
            float vx = (s / 50) % 2 == 0 ? 3.0f : -3.0f;
            for (BodyId id : walkers) {
                glm::vec3 v = world.LinearVelocity(id);
                world.SetLinearVelocity(id, {vx, v.y, 0.0f});
            }
            world.Step(kStep);
        }
    };
    pace(100, 0);  // one whole period fills every reused list to its largest
    size_t eventsSeen = 0;
    const long allocationsBefore = sd::alloc::Count();
    for (int s = 100; s < 300; ++s) {
        pace(1, s);
        eventsSeen += world.TriggerEvents().size();
    }
    const long allocations = sd::alloc::Count() - allocationsBefore;
    EXPECT_GT(eventsSeen, 200u);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace engine::test
