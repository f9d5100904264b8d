#pragma once
// The 3D physics components for game code and scenes, and the hooks the engine calls at start
// and at scene load.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Shape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

struct Scene;

// Registers Shape, BoxShape, SphereShape, CapsuleShape and PhysicsBody with the
// reflection registry (scene fields: isTrigger; center, size; center, radius; center, radius,
// height, direction; mass, drag, angularDrag, useGravity, isKinematic, constraints (bit values
// of BodyConstraints), interpolation). Call after RegisterCoreTypes.
void RegisterPhysicsTypes();

// The walkable and blocking scenery for the navigation mesh: every enabled solid collider with
// no PhysicsBody, on an active object marked isStatic. Appends to verts and tris (indices count
// from the vertices already there). A box gives 12 triangles; a sphere or capsule gives the 12
// of the box around it, turned with its object. Every triangle (v0, v1, v2) is wound so that
// (v1 - v0) x (v2 - v0) points out of its box: tops face up and are walkable.
void CollectStaticGeometry(std::vector<glm::vec3>& verts, std::vector<int>& tris);
// The same for the objects of `building`, a scene built but not yet playing (an asynchronous
// load), as they will be once it starts: an object counts as active when its own flag and every
// parent's are set, a component or PhysicsBody by its enabled flag. Same order as above.
void CollectStaticGeometry(const Scene& building, std::vector<glm::vec3>& verts, std::vector<int>& tris);

}  // namespace engine
