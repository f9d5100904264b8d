/*
 * Keeps the list of existing colliders and works out the bounds of a rectangle collider. Each
 * shape enters the list in its constructor and leaves it in its destructor, while contacts are
 * held by the UI system, which answers IsTouching and is told when a shape is deactivated.
 */
#include "engine/ui/RectShape.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// Never freed: colliders destroyed while the process exits still unregister safely.
std::vector<RectShape*>& Instances() {
    static auto* v = new std::vector<RectShape*>();
    return *v;
}

// Corners of a local rectangle through a matrix, as bounds.
Vec4 Through(const Mat4& m, Vec2 lo, Vec2 hi) {
    Vec2 mn(1e30f), mx(-1e30f);
    // All four corners are needed because rotation can make any of them the extreme: a 2 x 2
    // square centred on the origin and turned 45 degrees spans about -1.41 to 1.41.
    for (Vec2 c : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
        const Vec2 w(m * Vec4(c, 0, 1));
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
    return Vec4(mn, mx);
}
}  // namespace

RectShape::RectShape() { Instances().push_back(this); }

RectShape::~RectShape() {
    auto& v = Instances();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<RectShape*>& RectShape::All() { return Instances(); }

bool RectShape::IsTouching(const RectShape* other) const { return UiSystem::Get().AreTouching(this, other); }

void RectShape::OnDeactivate() { UiSystem::Get().ShapeDisabled(this); }

void RectShape::Reflect(TypeBuilder<RectShape>& t) {
    t.Field("isTrigger", &RectShape::isTrigger);
    t.Field("offset", &RectShape::offset);
}

bool RectTrigger::Bounds(Vec4& out, bool& screen) const {
    const Transform* t = transform();
    const UiNode* n = UiSystem::Get().NodeOf(t);
    Vec2 lo, hi;
    // Both sides must be positive, or the UI rectangle is used instead. Size (4, 2) with offset
    // (1, 0) gives corners (-1, -1) and (3, 1).
    if (size.x > 0 && size.y > 0) {
        lo = offset - size * 0.5f;
        hi = offset + size * 0.5f;
    } else if (n && n->rect) {
        lo = n->localMin + offset;
        hi = n->localMax + offset;
    } else {
        return false;
    }
    if (!(hi.x > lo.x && hi.y > lo.y)) return false;
    out = Through(t->localToWorld(), lo, hi);
    screen = n != nullptr;
    // Scales all four bounds from canvas units to pixels: at scale 2, (10, 20, 30, 40) becomes
    // (20, 40, 60, 80).
    if (screen) out *= UiSystem::Get().Canvases()[n->canvas].scale;
    return true;
}

void RectTrigger::Reflect(TypeBuilder<RectTrigger>& t) { t.Field("size", &RectTrigger::size); }

void RectBody::Reflect(TypeBuilder<RectBody>& t) {
    t.Field("bodyType", &RectBody::bodyType);
    t.Field("gravityScale", &RectBody::gravityScale);
}

}  // namespace engine
