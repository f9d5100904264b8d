// One physics step of a busy school scene through the game-object layer: 60 walking characters
// (PhysicsBody + CapsuleShape, rotation frozen), 300 static boxes (floor tiles, walls, desks)
// and 6 trigger zones that hear who passes. The same scene is also built straight in a
// PhysicsWorld and driven the same way (velocities set as the player motor does); the layer's
// overhead is the difference, printed at the end with the allocations per step. Goals: at most
// 15 % and none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/EngineTypes.h"
#include "bench/physics/ClassroomBodies.h"
#include "bench/physics/OverheadReporter.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;
using namespace bench_physics;

const SceneLayout& Layout() {
    static const SceneLayout s = MakeScene();
    return s;
}


// A zone's listener: counts what it hears, as a trigger point's behaviour would look at it.
class ZoneCounter : public Behaviour {
public:
    void OnTriggerBegin(Shape*) override { ++heard; }
    void OnTriggerStay(Shape*) override { ++heard; }
    void OnTriggerEnd(Shape*) override { ++heard; }
    static long heard;
};
long ZoneCounter::heard = 0;

// ---------------------------------------------------------------------------------------------

struct ObjectScene {
    std::vector<PhysicsBody*> characters;
    int step = 0;

    ObjectScene() {
        World::Get().Reset();
        const SceneLayout& s = Layout();
        auto box = [](const BoxLayout& b, const char* name, bool trigger) {
            SceneObject* go = SceneObject::Create(name);
            go->isStatic = !trigger;
            go->transform()->SetPosition(b.position);
            auto* c = go->Add<BoxShape>();
            c->SetSize(b.half * 2.0f);
            c->SetIsTrigger(trigger);
            return go;
        };
        for (const BoxLayout& b : s.statics) box(b, "Scenery", false);
        for (const BoxLayout& b : s.staticZones) box(b, "Zone", true)->Add<ZoneCounter>();
        for (glm::vec3 feet : s.feet) {
            SceneObject* go = SceneObject::Create("Child");
            go->tag = "Player";
            go->transform()->SetPosition(feet);
            auto* rb = go->Add<PhysicsBody>();
            rb->SetMass(kMass);
            rb->SetConstraints(BodyConstraints::FreezeRotation);
            auto* capsule = go->Add<CapsuleShape>();
            capsule->SetRadius(kRadius);
            capsule->SetHeight(kHeight);
            capsule->SetCenter({0.0f, kHeight * 0.5f, 0.0f});
            characters.push_back(rb);
        }
    }
    ~ObjectScene() { World::Get().Reset(); }

    void Step() {
        for (int i = 0; i < kCharacters; ++i) {
            glm::vec3 v = WalkVelocity(i, step);
            v.y = characters[size_t(i)]->velocity().y;
            characters[size_t(i)]->SetVelocity(v);
        }
        PhysicsSystem::Get().PhysicsStep(kDt);
        ++step;
    }
};

// The same bodies made by hand in a PhysicsWorld of its own.
struct BareScene {
    PhysicsWorld world;
    std::vector<BodyId> characters;
    int step = 0;

    BareScene() {
        // Angular damping 0, as the layer's components make them (they apply drag themselves).
        characters = BuildClassroom(world, Layout(), {.angularDamping = 0.0f}).characters;
    }

    void Step() {
        SteerWalkers(world, characters, step);
        world.Step(kDt);
        ++step;
    }
};

void BM_PhysicsSystemStep(benchmark::State& state) {
    ObjectScene scene;
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
    long heardBefore = ZoneCounter::heard;
    const long allocationsBefore = sd::alloc::Count();
    for (auto _ : state) scene.Step();
    const long allocations = sd::alloc::Count() - allocationsBefore;
    auto steps = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = static_cast<double>(allocations) / steps;
    state.counters["notices/step"] = static_cast<double>(ZoneCounter::heard - heardBefore) / steps;
}
BENCHMARK(BM_PhysicsSystemStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);

void BM_PhysicsWorldStep(benchmark::State& state) {
    BareScene scene;
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
    long events = 0;
    for (auto _ : state) {
        scene.Step();
        events += static_cast<long>(scene.world.TriggerEvents().size());
    }
    state.counters["triggerEvents/step"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);

// The comparison is only fair if both simulate the same thing: step both and compare where the
// walkers went.
void CheckScenesAgree() {
    BareScene bare;
    ObjectScene objects;
    for (int i = 0; i < 200; ++i) {
        bare.Step();
        objects.Step();
    }
    float worst = 0.0f;
    for (int i = 0; i < kCharacters; ++i) {
        glm::vec3 a = objects.characters[size_t(i)]->transform()->position();
        glm::vec3 b = bare.world.GetPose(bare.characters[size_t(i)]).position;
        worst = std::fmax(worst, glm::length(a - b));
    }
    std::printf("both scenes after 200 steps: walkers differ by at most %.6f m\n", worst);
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetStdout(false);
    RegisterCoreTypes();
    RegisterPhysicsTypes();
    InstallPhysics();  // so that World::Reset empties the physics world between the scenes
    OverheadReporter reporter("BM_PhysicsSystemStep", "BM_PhysicsWorldStep",
                              "median PhysicsSystem step %.1f us, PhysicsWorld::Step %.1f us: overhead %.1f %% (goal <= 15 %%)");
    reporter.countsAllocations = true;
    return RunAgainstBare(argc, argv, CheckScenesAgree, reporter);
}
