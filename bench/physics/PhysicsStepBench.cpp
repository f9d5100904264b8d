// One physics step of a busy school scene: 60 walking capsule characters, 300 static boxes
// (floor tiles, walls, desks) and a few trigger zones, two of them moving. The same scene is
// built twice, through PhysicsWorld and as a bare Bullet world with the same shapes, filter
// groups and ghosts, and both are driven the same way each step (velocities set as the player
// motor does, moving zones placed); the bare world has no trigger pass. The overhead of the
// layer is the difference, printed at the end; the goal is at most 15 %.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "bench/physics/BareBullet.h"
#include "bench/physics/ClassroomBodies.h"
#include "bench/physics/OverheadReporter.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;
using namespace bench_physics;

glm::vec3 ZonePosition(const BoxLayout& zone, int step) {
    return zone.position + glm::vec3(10.0f * std::sin(0.5f * kDt * static_cast<float>(step)), 0, 0);
}

// ---------------------------------------------------------------------------------------------

struct LayerScene {
    PhysicsWorld world;
    std::vector<BodyId> characters;
    std::vector<BodyId> movingZones;
    int step = 0;

    explicit LayerScene(const SceneLayout& s) {
        ClassroomBodies made = BuildClassroom(world, s, {.alwaysAwake = true, .movingZones = true});
        characters = std::move(made.characters);
        movingZones = std::move(made.movingZones);
    }

    void Step(const SceneLayout& s) {
        SteerWalkers(world, characters, step);
        for (size_t i = 0; i < movingZones.size(); ++i)
            world.SetPose(movingZones[i], {ZonePosition(s.movingZones[i], step), glm::quat(1, 0, 0, 0)});
        world.Step(kDt);
        ++step;
    }
};

// The same scene in plain Bullet, built the way PhysicsWorld builds it.
struct BulletScene : bench_physics::BareBulletWorld {
    std::vector<btRigidBody*> characters;
    std::vector<btGhostObject*> movingZones;
    int step = 0;

    explicit BulletScene(const SceneLayout& s) {
        namespace g = physics_group;
        for (const BoxLayout& b : s.statics) {
            btRigidBody* body = AddRigid(new btBoxShape(ToBt(b.half)), 0.0f, b.position);
            world.addRigidBody(body, g::Static, g::SolidMask(BodyType::Static));
        }
        for (const BoxLayout& b : s.staticZones)
            AddGhost(b, g::StaticTrigger, g::TriggerMask(BodyType::Static));
        for (glm::vec3 feet : s.feet) {
            btRigidBody* body = AddRigid(new btCapsuleShape(kRadius, kHeight - 2.0f * kRadius), kMass,
                                         feet + glm::vec3(0.0f, kHeight * 0.5f, 0.0f));
            body->setAngularFactor(btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body, g::Dynamic, g::SolidMask(BodyType::Dynamic));
            characters.push_back(body);
        }
        for (const BoxLayout& b : s.movingZones)
            movingZones.push_back(AddGhost(b, g::MovingTrigger, g::TriggerMask(BodyType::Kinematic)));
    }

    btRigidBody* AddRigid(btCollisionShape* shape, float mass, glm::vec3 position) {
        return MakeBareRigid(shapes, objects, shape, mass, position, 0.05f);
    }

    btGhostObject* AddGhost(const BoxLayout& b, int group, int mask) { return BareBulletWorld::AddGhost(b.half, b.position, group, mask); }

    void Step(const SceneLayout& s) {
        for (int i = 0; i < kCharacters; ++i) {
            btVector3 v = ToBt(WalkVelocity(i, step));
            v.setY(characters[i]->getLinearVelocity().y());
            characters[i]->setLinearVelocity(v);
        }
        for (size_t i = 0; i < movingZones.size(); ++i) {
            movingZones[i]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), ToBt(ZonePosition(s.movingZones[i], step))));
            // As PhysicsWorld does, so that casts before the next step see the move.
            world.updateSingleAabb(movingZones[i]);
        }
        world.stepSimulation(kDt, 0);
        ++step;
    }
};

const SceneLayout& Scene() {
    static const SceneLayout s = MakeScene();
    return s;
}

void BM_PhysicsWorldStep(benchmark::State& state) {
    Log::SetStdout(false);
    LayerScene scene(Scene());
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step(Scene());
    long events = 0;
    const long allocationsBefore = sd::alloc::Count();
    for (auto _ : state) {
        scene.Step(Scene());
        events += static_cast<long>(scene.world.TriggerEvents().size());
    }
    const long allocations = sd::alloc::Count() - allocationsBefore;
    auto steps = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = static_cast<double>(allocations) / steps;
    state.counters["triggerEvents/step"] = static_cast<double>(events) / steps;
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);

void BM_BulletStep(benchmark::State& state) {
    BulletScene scene(Scene());
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step(Scene());
    for (auto _ : state) scene.Step(Scene());
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);

// The comparison is only fair if both builds simulate the same thing: step both and compare
// where the walkers went.
void CheckScenesAgree() {
    LayerScene layer(Scene());
    BulletScene bare(Scene());
    for (int i = 0; i < 200; ++i) {
        layer.Step(Scene());
        bare.Step(Scene());
    }
    float worst = 0.0f;
    for (int i = 0; i < kCharacters; ++i) {
        glm::vec3 a = layer.world.GetPose(layer.characters[i]).position;
        glm::vec3 b = ToGlm(bare.characters[i]->getWorldTransform().getOrigin()) -
                      glm::vec3(0.0f, kHeight * 0.5f, 0.0f);
        worst = std::fmax(worst, glm::length(a - b));
    }
    std::printf("both scenes after 200 steps: walkers differ by at most %.6f m\n", worst);
}

}  // namespace

int main(int argc, char** argv) {
    OverheadReporter reporter("BM_PhysicsWorldStep", "BM_BulletStep",
                              "median PhysicsWorld::Step %.1f us, bare stepSimulation %.1f us: overhead %.1f %% (goal <= 15 %%)");
    return RunAgainstBare(argc, argv, CheckScenesAgree, reporter);
}
