#pragma once
// A rigid body in plain Bullet, made the way PhysicsWorld makes one (friction, sleep thresholds),
// for the benchmarks that time the layer against the bare library. The caller's lists own the
// shape and the body.
#include <memory>
#include <vector>

#include "engine/physics/BulletWorld.h"

namespace bench_physics {

inline btRigidBody* MakeBareRigid(std::vector<std::unique_ptr<btCollisionShape>>& shapes,
                                  std::vector<std::unique_ptr<btCollisionObject>>& objects, btCollisionShape* shape, float mass,
                                  glm::vec3 at, float angularDamping) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(engine::ToBt(at));
    info.m_friction = 0.6f;
    info.m_angularDamping = angularDamping;
    info.m_linearSleepingThreshold = engine::kSleepLinear;
    info.m_angularSleepingThreshold = engine::kSleepAngular;
    auto* body = new btRigidBody(info);
    objects.emplace_back(body);
    return body;
}

// A plain Bullet world set up the way PhysicsWorld sets up its own (ghost pairs, gravity), owning
// what is added to it; the benchmarks' bare scenes build their bodies into it.
struct BareBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btGhostPairCallback ghostPairs;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BareBulletWorld() {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    }
    ~BareBulletWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;

    // A box zone that never sleeps and pushes nothing, as PhysicsWorld made triggers.
    btGhostObject* AddGhost(glm::vec3 half, glm::vec3 at, int group, int mask) {
        shapes.emplace_back(new btBoxShape(engine::ToBt(half)));
        auto* ghost = new btGhostObject();
        ghost->setCollisionShape(shapes.back().get());
        ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), engine::ToBt(at)));
        ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->forceActivationState(DISABLE_DEACTIVATION);
        objects.emplace_back(ghost);
        world.addCollisionObject(ghost, group, mask);
        return ghost;
    }
};

}  // namespace bench_physics
