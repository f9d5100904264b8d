// Balls at rest inside still trigger zones, as in the sports hall: four zones with a ball asleep
// in each, on a floor, and one character kept awake walking elsewhere. BM_RestingBallsLayer is
// PhysicsWorld's step with its trigger pass (each ball reported as staying, every step);
// BM_RestingBallsAsBefore is the bare Bullet step of the same bodies built as the layer built
// them before (the zones' ghosts never sleep and Bullet's own near callback runs the narrow phase
// of every ghost pair, every step), which was the layer's step without its trigger pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "bench/physics/BareBullet.h"

namespace {

using namespace engine;

constexpr float kDt = 0.02f;
constexpr int kZones = 4;
constexpr float kBall = 0.11f;
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.6f;
constexpr int kSettleSteps = 400;  // the balls are asleep well before

glm::vec3 ZoneAt(int i) { return {-6.0f + 4.0f * float(i), 0.5f, 6.0f}; }
glm::vec3 WalkerVelocity(int step) { return {2.0f * std::sin(0.02f * float(step)), 0.0f, 2.0f * std::cos(0.02f * float(step))}; }

struct LayerScene {
    PhysicsWorld world;
    std::vector<BodyId> balls;
    BodyId walker;
    int step = 0;
    LayerScene() {
        BodyDesc floor;
        floor.position = {0.0f, -0.5f, 0.0f};
        floor.shapes = {ShapeDesc::Box({20.0f, 0.5f, 20.0f})};
        world.CreateBody(floor);
        for (int i = 0; i < kZones; ++i) {
            BodyDesc zone;
            zone.isTrigger = true;
            zone.position = ZoneAt(i);
            zone.shapes = {ShapeDesc::Box({1.0f, 0.5f, 1.0f})};
            world.CreateBody(zone);
            BodyDesc ball;
            ball.type = BodyType::Dynamic;
            ball.mass = 0.4f;
            ball.position = ZoneAt(i) + glm::vec3(0.0f, kBall - 0.5f, 0.0f);
            ball.shapes = {ShapeDesc::Sphere(kBall)};
            balls.push_back(world.CreateBody(ball));
        }
        BodyDesc w;
        w.type = BodyType::Dynamic;
        w.mass = 30.0f;
        w.position = {0.0f, 0.0f, -6.0f};
        w.shapes = {ShapeDesc::Capsule(kCapsuleRadius, kCapsuleHeight, {0.0f, kCapsuleHeight * 0.5f, 0.0f})};
        walker = world.CreateBody(w);
        world.SetAngularFactor(walker, glm::vec3(0.0f));
        world.SetAlwaysAwake(walker, true);
    }
    void Step() {
        glm::vec3 v = WalkerVelocity(step++);
        v.y = world.LinearVelocity(walker).y;
        world.SetLinearVelocity(walker, v);
        world.Step(kDt);
    }
};

// The same bodies in plain Bullet, as PhysicsWorld made them before still zones could skip.
struct BulletScene : bench_physics::BareBulletWorld {
    std::vector<btRigidBody*> balls;
    btRigidBody* walker = nullptr;
    int step = 0;

    BulletScene() {
        namespace g = physics_group;
        world.addRigidBody(Rigid(new btBoxShape(btVector3(20.0f, 0.5f, 20.0f)), 0.0f, {0.0f, -0.5f, 0.0f}), g::Static,
                           g::SolidMask(BodyType::Static));
        for (int i = 0; i < kZones; ++i) {
            AddGhost({1.0f, 0.5f, 1.0f}, ZoneAt(i), g::StaticTrigger, g::TriggerMask(BodyType::Static));
            btRigidBody* ball = Rigid(new btSphereShape(kBall), 0.4f, ZoneAt(i) + glm::vec3(0.0f, kBall - 0.5f, 0.0f));
            world.addRigidBody(ball, g::Dynamic, g::SolidMask(BodyType::Dynamic));
            balls.push_back(ball);
        }
        walker = Rigid(new btCapsuleShape(kCapsuleRadius, kCapsuleHeight - 2.0f * kCapsuleRadius), 30.0f,
                       {0.0f, kCapsuleHeight * 0.5f, -6.0f});
        walker->setAngularFactor(btVector3(0, 0, 0));
        walker->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(walker, g::Dynamic, g::SolidMask(BodyType::Dynamic));
    }
    btRigidBody* Rigid(btCollisionShape* shape, float mass, glm::vec3 at) {
        return bench_physics::MakeBareRigid(shapes, objects, shape, mass, at, 0.0f);  // Bullet's default damping
    }
    void Step() {
        btVector3 v = ToBt(WalkerVelocity(step++));
        v.setY(walker->getLinearVelocity().y());
        walker->setLinearVelocity(v);
        world.stepSimulation(kDt, 0);
    }
};

void BM_RestingBallsLayer(benchmark::State& state) {
    Log::SetStdout(false);
    LayerScene scene;
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    long asleep = 0, stays = 0;
    for (BodyId b : scene.balls) asleep += scene.world.IsSleeping(b);
    for (auto _ : state) {
        scene.Step();
        for (const TriggerEvent& e : scene.world.TriggerEvents()) stays += e.phase == TriggerPhase::Stay;
    }
    if (asleep != kZones) state.SkipWithError("the balls did not fall asleep");
    state.counters["balls_asleep"] = double(asleep);
    state.counters["stays_per_step"] = double(stays) / double(state.iterations());
}
BENCHMARK(BM_RestingBallsLayer)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);

void BM_RestingBallsAsBefore(benchmark::State& state) {
    BulletScene scene;
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    long asleep = 0;
    for (btRigidBody* b : scene.balls) asleep += b->getActivationState() == ISLAND_SLEEPING;
    for (auto _ : state) scene.Step();
    if (asleep != kZones) state.SkipWithError("the balls did not fall asleep");
    state.counters["balls_asleep"] = double(asleep);
}
BENCHMARK(BM_RestingBallsAsBefore)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
