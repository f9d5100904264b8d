#pragma once
// 2D trigger rectangles (puzzle pieces and places, balloons and the end zone). Nothing is
// simulated: after each physics step the UI system finds the overlapping pairs of enabled
// colliders on active objects, at least one of them a trigger, and sends OnRectTriggerBegin and
// OnRectTriggerEnd to both objects' components. A collider that is disabled, deactivated or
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

class RectShape : public Component {
public:
    RectShape();
    ~RectShape() override;

    bool isTrigger = false;
    Vec2 offset{0, 0};  // from the pivot (the transform's position), in the object's units

    // Bounds (min x, min y, max x, max y); `screen` tells screen pixels from world units.
    // False when the collider has no area.
    virtual bool Bounds(Vec4& out, bool& screen) const = 0;
    // In contact with `other` since the last physics step.
    bool IsTouching(const RectShape* other) const;

    void OnDeactivate() override;
    static void Reflect(TypeBuilder<RectShape>& t);
    // Every RectShape that exists, enabled or not.
    static const std::vector<RectShape*>& All();
};

class RectTrigger : public RectShape {
public:
    // Width and height in the object's units, scaled with it. (0, 0) follows the UI object's
    // rectangle (and is no area on an object without one).
    Vec2 size{0, 0};

    bool Bounds(Vec4& out, bool& screen) const override;
    static void Reflect(TypeBuilder<RectTrigger>& t);
};

enum class RectBodyType { Dynamic = 0, Kinematic = 1, Static = 2 };
template <>
struct EnumNames<RectBodyType> {
    static constexpr EnumName<RectBodyType> kNames[] = {
        {"Dynamic", RectBodyType::Dynamic}, {"Kinematic", RectBodyType::Kinematic}, {"Static", RectBodyType::Static}};
};
template <>
struct FieldTraits<RectBodyType> : NamedEnumTraits<RectBodyType> {};

// Read from scenes for completeness; bodies are not simulated and contacts do not need one.
class RectBody : public Component {
public:
    RectBodyType bodyType = RectBodyType::Kinematic;
    float gravityScale = 0;
    static void Reflect(TypeBuilder<RectBody>& t);
};

}  // namespace engine
