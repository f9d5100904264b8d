#pragma once
// 2D trigger rectangles (puzzle pieces and places, balloons and the end zone). Nothing is
// simulated: after each physics step the UI system finds the overlapping pairs of enabled
// colliders on active objects, at least one of them a trigger, and sends OnTriggerEnter2D and
// OnTriggerExit2D to both objects' components. A collider that is disabled, deactivated or
// destroyed leaves its contacts at once, with an exit to both sides.
//
// On a UI object under a canvas a collider is measured in screen pixels, so pieces on two
// canvases meet where they are seen; elsewhere in world x and y. The two never meet.
// Positions are read from the transforms as they are at the step; a UI rectangle's size is
// the one the frame's layout pass found (an element created after that pass joins a step late).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EnumFieldTraits.h"

namespace engine {

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger = false;
    Vec2 offset{0, 0};  // from the pivot (the transform's position), in the object's units

    // Bounds (min x, min y, max x, max y); `screen` tells screen pixels from world units.
    // False when the collider has no area.
    virtual bool Bounds(Vec4& out, bool& screen) const = 0;
    // In contact with `other` since the last physics step.
    bool IsTouching(const Collider2D* other) const;

    void OnDisable() override;
    static void Reflect(TypeBuilder<Collider2D>& t);
    // Every Collider2D that exists, enabled or not.
    static const std::vector<Collider2D*>& All();
};

class BoxCollider2D : public Collider2D {
public:
    // Width and height in the object's units, scaled with it. (0, 0) follows the UI object's
    // rectangle (and is no area on an object without one).
    Vec2 size{0, 0};

    bool Bounds(Vec4& out, bool& screen) const override;
    static void Reflect(TypeBuilder<BoxCollider2D>& t);
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr EnumName<RigidbodyType2D> kNames[] = {
        {"Dynamic", RigidbodyType2D::Dynamic}, {"Kinematic", RigidbodyType2D::Kinematic}, {"Static", RigidbodyType2D::Static}};
};
template <>
struct FieldTraits<RigidbodyType2D> : NamedEnumTraits<RigidbodyType2D> {};

// Read from scenes for completeness; bodies are not simulated and contacts do not need one.
class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Kinematic;
    float gravityScale = 0;
    static void Reflect(TypeBuilder<Rigidbody2D>& t);
};

}  // namespace engine
