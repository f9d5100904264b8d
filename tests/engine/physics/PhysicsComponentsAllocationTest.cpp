// A steady physics step of game objects must not allocate: counted through the global operator
// new of this test binary (the test_physics_components one).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/engine/physics/PhysicsComponentsFixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// GCC pairs the malloc here with the free below as if they were a new and a free of user code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace engine::test {
namespace {

// Counts notices without allocating, unlike TriggerLog.
class NoticeCounter : public Behaviour {
public:
    void OnTriggerEnter(Collider*) override { ++count; }
    void OnTriggerStay(Collider*) override { ++count; }
    void OnTriggerExit(Collider*) override { ++count; }
    static long count;
};
long NoticeCounter::count = 0;

TEST_F(PhysicsComponentsTest, SteadyStepsWithTriggerTrafficDoNotAllocate) {
    Registry::Get().Register<NoticeCounter>("NoticeCounter");
    std::vector<std::string> objects{FloorJson()};
    for (int i = 0; i < 4; ++i) objects.push_back(ZoneJson("Zone", -6.0f + 4.0f * i, R"(, {"type": "NoticeCounter"})"));
    for (int i = 0; i < 12; ++i) {
        std::string child = R"([{"name": "Hand", "transform": {"position": [0, 1, 0.4]},
            "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.15}]}])";
        objects.push_back(PlayerJson(-8.0f + 1.3f * i, 0, R"(, {"type": "NoticeCounter"})", child, "Walker" + std::to_string(i)));
    }
    Load(SceneJson(objects));
    std::vector<Rigidbody*> walkers = FindObjectsOfType<Rigidbody>();
    ASSERT_EQ(walkers.size(), 12u);
    PhysicsSystem& physics = PhysicsSystem::Get();
    // Walkers pace to and fro through the zones: enters, stays and exits every period.
    auto pace = [&](int from, int steps) {
        for (int s = from; s < from + steps; ++s) {
            float vx = (s / 50) % 2 == 0 ? 3.0f : -3.0f;
            for (Rigidbody* rb : walkers) rb->SetVelocity({vx, rb->velocity().y, 0.0f});
            walkers[size_t(s) % walkers.size()]->transform()->Rotate({0, 1, 0});  // moved by code now and then
            physics.PhysicsStep(0.02f);
        }
    };
    pace(0, 100);  // one whole period fills every reused list to its largest
    long before = NoticeCounter::count;
    g_counting = true;
    pace(100, 200);
    g_counting = false;
    EXPECT_GT(NoticeCounter::count - before, 400);
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
}  // namespace engine::test
