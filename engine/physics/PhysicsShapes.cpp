// Shape descriptions to Bullet shapes, centred on the body's centre of mass.
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

// The three makers store their arguments as given, with no check. Bad sizes and centres are caught
// in BuildShapes, which passes each description through Sanitised.
ShapeDesc ShapeDesc::Box(glm::vec3 halfExtents, glm::vec3 center) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    s.center = center;
    return s;
}

ShapeDesc ShapeDesc::Sphere(float radius, glm::vec3 center) {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

// `height` is the whole length, caps included: radius 0.5 and height 2 leave a straight part of 1.
ShapeDesc ShapeDesc::Capsule(float radius, float height, glm::vec3 center, Axis axis) {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    s.axis = axis;
    return s;
}

namespace {

// This floor also keeps every Volume of the three types above zero, which BuildShapes relies on
// when it divides by the total.
constexpr float kMinSize = 0.001f;
// Bullet's default collision margin; boxes thinner than twice this get a smaller one.
constexpr float kBoxMargin = 0.04f;

const char* ShapeName(ShapeType t) {
    switch (t) {
        case ShapeType::Box: return "box";
        case ShapeType::Sphere: return "sphere";
        case ShapeType::Capsule: return "capsule";
    }
    return "shape";
}

// Zero, negative and NaN values fail the comparison, and the finite test also stops infinity. A
// positive value below the floor is replaced too: 0.0005 becomes 0.001.
float Checked(float value, std::string_view op, ShapeType type, const char* what) {
    if (std::isfinite(value) && value >= kMinSize) return value;
    Log::Error(std::string(op) + ": a " + ShapeName(type) + " has " + what + " " +
               std::to_string(value) + "; sizes must be positive and finite, using " +
               std::to_string(kMinSize));
    return kMinSize;
}

// A valid copy of the description; a centre that is not finite becomes the origin.
ShapeDesc Sanitised(const ShapeDesc& in, std::string_view op) {
    ShapeDesc s = in;
    // Only the sizes that the type uses are checked, since Volume and MakeShape read no others.
    switch (s.type) {
        case ShapeType::Box:
            s.halfExtents.x = Checked(s.halfExtents.x, op, s.type, "half extent x");
            s.halfExtents.y = Checked(s.halfExtents.y, op, s.type, "half extent y");
            s.halfExtents.z = Checked(s.halfExtents.z, op, s.type, "half extent z");
            break;
        case ShapeType::Sphere: s.radius = Checked(s.radius, op, s.type, "radius"); break;
        case ShapeType::Capsule:
            // The radius is settled first because the height limit depends on it: radius 1 with
            // height 1.5 ends as height 2, with a straight part of 0.
            s.radius = Checked(s.radius, op, s.type, "radius");
            s.height = Checked(s.height, op, s.type, "height");
            // A capsule shorter than its width is a sphere, never a shape with negative sides.
            if (s.height < 2.0f * s.radius) s.height = 2.0f * s.radius;
            break;
    }
    // One NaN here would spread through the weighted sum into the centre of mass, and from there
    // into every child's offset.
    if (!std::isfinite(s.center.x) || !std::isfinite(s.center.y) || !std::isfinite(s.center.z)) {
        Log::Error(std::string(op) + ": a " + ShapeName(s.type) +
                   " has a centre that is not finite; give finite numbers, using the origin");
        s.center = glm::vec3(0.0f);
    }
    return s;
}

// Volume serves as the weight of a shape, so all the shapes of a body count as equally dense.
float Volume(const ShapeDesc& s) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (s.type) {
        case ShapeType::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeType::Sphere: return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
        case ShapeType::Capsule: {
            float r = s.radius;
            // A cylinder plus two half spheres: radius 0.5 and height 2 give about 0.785 + 0.524 =
            // 1.309.
            return pi * r * r * (s.height - 2.0f * r) + 4.0f / 3.0f * pi * r * r * r;
        }
    }
    return 0.0f;
}

// The shape is made around its own origin and `s.center` is not used; placing it is up to
// BuildShapes.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& s) {
    switch (s.type) {
        case ShapeType::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            float smallest = std::fmin(s.halfExtents.x, std::fmin(s.halfExtents.y, s.halfExtents.z));
            // Bullet's box margin lies inside the box, so it has to be smaller than the thinnest
            // half extent. A half extent of 0.03 gets a margin of 0.015 instead of 0.04.
            if (smallest < 2.0f * kBoxMargin) box->setMargin(smallest * 0.5f);
            return box;
        }
        case ShapeType::Sphere: return std::make_unique<btSphereShape>(s.radius);
        case ShapeType::Capsule: {
            // Bullet's capsule height is the distance between the cap centres.
            float between = s.height - 2.0f * s.radius;
            switch (s.axis) {
                case Axis::X: return std::make_unique<btCapsuleShapeX>(s.radius, between);
                case Axis::Y: return std::make_unique<btCapsuleShape>(s.radius, between);
                case Axis::Z: return std::make_unique<btCapsuleShapeZ>(s.radius, between);
            }
        }
    }
    return std::make_unique<btSphereShape>(kMinSize);
}

}  // namespace

// The result is laid out around `centerOfMass`, so whoever places the body must account for that
// offset from the object's origin. With no shapes, `centerOfMass` keeps its initial value.
BodyShapes BuildShapes(std::span<const ShapeDesc> shapes, std::string_view op) {
    BodyShapes out;
    if (shapes.empty()) {
        // An empty compound touches nothing and still gives Bullet a valid bounding box.
        out.root = std::make_unique<btCompoundShape>(false, 0);
        return out;
    }

    glm::vec3 weighted(0.0f);
    float total = 0.0f;
    std::vector<ShapeDesc> clean;
    clean.reserve(shapes.size());
    for (const ShapeDesc& s : shapes) {
        clean.push_back(Sanitised(s, op));
        float v = Volume(clean.back());
        // Two equal spheres at x = 0 and x = 2 give a centre of mass at x = 1, and their children
        // then sit at -1 and +1. Overlapping volume counts once for each shape.
        weighted += clean.back().center * v;
        total += v;
    }
    glm::vec3 com = weighted / total;
    out.centerOfMass = ToBt(com);

    if (clean.size() == 1) {
        // One shape sits exactly on the centre of mass: no compound needed.
        out.root = MakeShape(clean.front());
        return out;
    }
    // False leaves out Bullet's bounding-box tree over the children; the second argument reserves
    // room for them.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(clean.size()));
    for (const ShapeDesc& s : clean) {
        // The compound keeps raw pointers only, so `children` owns the shapes and must live as
        // long as `root`. Children stay in the order of the input.
        out.children.push_back(MakeShape(s));
        // A description has no rotation, so the turn is identity; a capsule's direction comes from
        // the class chosen in MakeShape.
        btTransform local(btQuaternion::getIdentity(), ToBt(s.center - com));
        compound->addChildShape(local, out.children.back().get());
    }
    out.root = std::move(compound);
    return out;
}

// `root` must be set, as BuildShapes does on every path. The values are about the centre of mass,
// and for a compound Bullet estimates them from its bounding box.
btVector3 LocalInertia(const BodyShapes& shapes, float mass) {
    btVector3 inertia(0, 0, 0);
    shapes.root->calculateLocalInertia(mass, inertia);
    return inertia;
}

}  // namespace engine
