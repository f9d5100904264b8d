// A steady physics step of game objects must not allocate: counted through the global operator
// new of this test binary (the test_physics_components one).
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsComponentsFixture.h"
#include "tests/support/AllocationCounter.h"

namespace engine::test {
namespace {

// Counts notices without allocating, unlike TriggerLog.
class NoticeCounter : public Behaviour {
public:
    void OnTriggerBegin(Shape*) override { ++count; }
    void OnTriggerStay(Shape*) override { ++count; }
    void OnTriggerEnd(Shape*) override { ++count; }
    static long count;
};
long NoticeCounter::count = 0;

TEST_F(PhysicsComponentsTest, SteadyStepsWithTriggerTrafficDoNotAllocate) {
    Registry::Get().Register<NoticeCounter>("NoticeCounter");
    std::vector<std::string> objects{FloorJson()};
    for (int i = 0; i < 4; ++i) objects.push_back(ZoneJson("Zone", -6.0f + 4.0f * i, R"(, {"type": "NoticeCounter"})"));
    for (int i = 0; i < 12; ++i) {
        std::string child = R"([{"name": "Hand", "transform": {"position": [0, 1, 0.4]},
            "components": [{"type": "SphereShape", "isTrigger": true, "radius": 0.15}]}])";
        objects.push_back(PlayerJson(-8.0f + 1.3f * i, 0, R"(, {"type": "NoticeCounter"})", child, "Walker" + std::to_string(i)));
    }
    Load(SceneJson(objects));
    std::vector<PhysicsBody*> walkers = FindAll<PhysicsBody>();
    ASSERT_EQ(walkers.size(), 12u);
    PhysicsSystem& physics = PhysicsSystem::Get();
    // Walkers pace to and fro through the zones: enters, stays and exits every period.
    auto pace = [&](int from, int steps) {
        for (int s = from; s < from + steps; ++s) {
            float vx = (s / 50) % 2 == 0 ? 3.0f : -3.0f;
            for (PhysicsBody* rb : walkers) rb->SetVelocity({vx, rb->velocity().y, 0.0f});
            walkers[size_t(s) % walkers.size()]->transform()->Rotate({0, 1, 0});  // moved by code now and then
            physics.PhysicsStep(0.02f);
        }
    };
    pace(0, 100);  // one whole period fills every reused list to its largest
    long before = NoticeCounter::count;
    const long allocationsBefore = sd::alloc::Count();
    pace(100, 200);
    const long allocations = sd::alloc::Count() - allocationsBefore;
    EXPECT_GT(NoticeCounter::count - before, 400);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace engine::test
