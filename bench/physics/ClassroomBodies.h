/*
 * Turns the plain numbers of a SceneLayout into bodies: statics, fixed trigger zones, walkers and,
 * on request, kinematic trigger zones. BuildClassroom hands back ids only for the bodies that
 * callers move afterwards. Those ids keep the layout's order, which matters because SteerWalkers
 * takes a walker's index as its phase. Callers steer before each world step and advance the step
 * number themselves.
 */
#pragma once
// The classroom built in the physics layer (PhysicsWorld), and the walkers' steering: the step
// benchmark and the components benchmark time the same bodies.
#include <vector>

#include "bench/physics/ClassroomLayout.h"
#include "engine/physics/PhysicsWorld.h"

namespace bench_physics {

struct ClassroomBodies {
    std::vector<engine::BodyId> characters;
    std::vector<engine::BodyId> movingZones;
};

struct WalkerMaking {
    bool alwaysAwake = false;
    bool movingZones = false;
    float angularDamping = engine::BodyDesc{}.angularDamping;
};

inline ClassroomBodies BuildClassroom(engine::PhysicsWorld& world, const SceneLayout& s, WalkerMaking how) {
    using namespace engine;
    ClassroomBodies out;
    auto box = [&](const BoxLayout& b, BodyType type, bool trigger) {
        BodyDesc d;
        d.type = type;
        d.position = b.position;
        d.shapes = {ShapeDesc::Box(b.half)};
        d.isTrigger = trigger;
        return world.CreateBody(d);
    };
    for (const BoxLayout& b : s.statics) box(b, BodyType::Static, false);
    for (const BoxLayout& b : s.staticZones) box(b, BodyType::Static, true);
    for (glm::vec3 feet : s.feet) {
        BodyDesc d;
        d.type = BodyType::Dynamic;
        d.mass = kMass;
        d.position = feet;
        // The body's origin is at the feet, so the capsule's centre is raised by half its height:
        // 0.8 for 1.6, spanning y 0 to 1.6.
        d.shapes = {ShapeDesc::Capsule(kRadius, kHeight, {0.0f, kHeight * 0.5f, 0.0f})};
        d.angularDamping = how.angularDamping;
        BodyId id = world.CreateBody(d);
        // A zero factor stops contacts from tipping the capsule over.
        world.SetAngularFactor(id, glm::vec3(0.0f));
        if (how.alwaysAwake) world.SetAlwaysAwake(id, true);
        out.characters.push_back(id);
    }
    // Stays empty unless asked for; otherwise entry i belongs to s.movingZones[i].
    if (how.movingZones)
        for (const BoxLayout& b : s.movingZones) out.movingZones.push_back(box(b, BodyType::Kinematic, true));
    return out;
}

// Sets each walker's velocity for this step, keeping what gravity gave it.
inline void SteerWalkers(engine::PhysicsWorld& world, const std::vector<engine::BodyId>& characters, int step) {
    for (size_t i = 0; i < characters.size(); ++i) {
        glm::vec3 v = WalkVelocity(int(i), step);
        // WalkVelocity returns y = 0, which would cancel a fall at every step.
        v.y = world.LinearVelocity(characters[i]).y;
        world.SetLinearVelocity(characters[i], v);
    }
}

}  // namespace bench_physics
