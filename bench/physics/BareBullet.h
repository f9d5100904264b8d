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

}  // namespace bench_physics
