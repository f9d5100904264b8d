/*
 * Registers the physics components for scenes and turns static colliders into triangles for the
 * navigation mesh. The two CollectStaticGeometry overloads differ only in how they choose
 * colliders: one asks running components, the other works out from flags what a scene still being
 * built will contain. Both pass each chosen collider to AddShape, which reduces it to a turned
 * box, and AddBox appends that box to the caller's lists.
 */
#include "engine/physics/PhysicsComponents.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/Reflection.h"

namespace engine {

void RegisterPhysicsTypes() {
    Registry& r = Registry::Get();
    r.Register<Shape>("Shape");
    r.Register<BoxShape, Shape>("BoxShape");
    r.Register<SphereShape, Shape>("SphereShape");
    r.Register<CapsuleShape, Shape>("CapsuleShape");
    r.Register<PhysicsBody>("PhysicsBody");
    static bool resetAdded = false;
    // Registering the types a second time must not add a second reset.
    if (!resetAdded) {
        resetAdded = true;
        // Class-wide settings of the physics queries start clean for every run.
        World::AddStaticReset([] {
            Physics::castsHitTriggers = false;
            // SetGravity compares this with PhysicsWorld::DefaultGravity() and returns early when
            // no world exists yet. Keep the two values equal, or a reset would reach for the world
            // just to set its gravity.
            Physics::SetGravity({0.0f, -9.81f, 0.0f});
        });
    }
}

namespace {

// Corner i of a box has x from bit 0, y from bit 1, z from bit 2. Each face is its four
// corners going round; the winding is settled per face below.
constexpr int kFaces[6][4] = {
    {0, 2, 6, 4}, {1, 3, 7, 5},  // -x, +x
    {0, 1, 5, 4}, {2, 3, 7, 6},  // -y, +y
    {0, 1, 3, 2}, {4, 5, 7, 6},  // -z, +z
};

void AddBox(glm::vec3 center, const glm::mat3& axes, glm::vec3 half, std::vector<glm::vec3>& verts,
            std::vector<int>& tris) {
    // Indices count from the vertices already in the list, so a second box added to an empty list
    // starts at 8.
    const int base = static_cast<int>(verts.size());
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so its signs are (+, -, +); with half (1, 2, 3) it lies at (1,
        // -2, 3) before turning.
        glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        verts.push_back(center + axes * (sign * half));
    }
    for (const auto& f : kFaces) {
        // These references stay valid because only tris grows in this loop; adding to verts here
        // could leave them dangling.
        const glm::vec3& a = verts[size_t(base + f[0])];
        const glm::vec3& b = verts[size_t(base + f[1])];
        const glm::vec3& c = verts[size_t(base + f[2])];
        glm::vec3 faceCenter = (a + c) * 0.5f;
        // Compares the face's normal, as its corners are listed, with the direction from the box
        // centre to the face. For {0, 2, 6, 4} on an unturned box the cross product points to +x
        // while the face lies at -x, so the dot product is negative and the order becomes 0, 4, 6,
        // 2.
        bool outward = glm::dot(glm::cross(b - a, c - a), faceCenter - center) > 0.0f;
        int order[4] = {f[0], f[1], f[2], f[3]};
        if (!outward) std::swap(order[1], order[3]);
        tris.insert(tris.end(), {base + order[0], base + order[1], base + order[2]});
        tris.insert(tris.end(), {base + order[0], base + order[2], base + order[3]});
    }
}

void AddShape(Shape* c, std::vector<glm::vec3>& verts, std::vector<int>& tris) {
    Transform* t = c->transform();
    ShapeDesc s = c->CheckedShape(t->worldScale());
    glm::vec3 half = s.halfExtents;
    if (s.type == ShapeType::Sphere) half = glm::vec3(s.radius);
    if (s.type == ShapeType::Capsule) {
        half = glm::vec3(s.radius);
        // The height includes the round ends, so radius 0.5 and height 2 along y give (0.5, 1,
        // 0.5). A height below twice the radius still leaves a half length of one radius.
        half[int(s.axis)] = std::max(s.radius, s.height * 0.5f);
    }
    glm::mat3 axes = glm::mat3_cast(t->rotation());
    // The centre offset is only turned here; the world scale was already given to CheckedShape.
    AddBox(t->position() + axes * s.center, axes, half, verts, tris);
}

}  // namespace

void CollectStaticGeometry(std::vector<glm::vec3>& verts, std::vector<int>& tris) {
    for (Shape* c : FindAll<Shape>()) {
        SceneObject* go = c->object();
        if (!c->IsRunning() || c->isTrigger() || !go->isStatic || c->attachedBody()) continue;
        AddShape(c, verts, tris);
    }
}

void CollectStaticGeometry(const Scene& building, std::vector<glm::vec3>& verts, std::vector<int>& tris) {
    auto willBeActive = [](const SceneObject* go) {
        for (const Transform* t = go->transform(); t; t = t->parent())
            if (!t->object()->IsActive()) return false;
        return true;
    };
    // Looks at the object itself and every parent. A disabled PhysicsBody does not end the search,
    // since an enabled one further up still counts.
    auto underPhysicsBody = [](const SceneObject* go) {
        for (const Transform* t = go->transform(); t; t = t->parent())
            if (PhysicsBody* rb = t->object()->Get<PhysicsBody>(); rb && rb->enabled()) return true;
        return false;
    };
    World::Get().ForEachObject([&](SceneObject* go) {
        if (go->scene() != &building || !go->isStatic || !willBeActive(go) || underPhysicsBody(go)) return;
        for (auto& comp : go->components()) {
            auto* c = dynamic_cast<Shape*>(comp.get());
            // The scene is not playing yet, so the component's own flags are tested here where the
            // other overload asks IsRunning.
            if (c && !c->IsDestroying() && c->enabled() && !c->isTrigger()) AddShape(c, verts, tris);
        }
    });
}

}  // namespace engine
