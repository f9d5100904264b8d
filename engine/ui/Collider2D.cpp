/*
 * Works out the bounds of box colliders and keeps the process-wide list of colliders. Bounds takes
 * a local rectangle from the box's own size, or else from its UI node, carries it through the
 * object's matrix and, for a UI node, scales it to screen pixels. Touch queries and disabling are
 * passed on to the UI system.
 */
#include "engine/ui/Collider2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// Never freed: colliders destroyed while the process exits still unregister safely.
std::vector<Collider2D*>& Instances() {
    static auto* v = new std::vector<Collider2D*>();
    return *v;
}

// Corners of a local rectangle through a matrix, as bounds.
Vec4 Through(const Mat4& m, Vec2 lo, Vec2 hi) {
    // The bounds start inside out, so the first corner sets both. A rotated rectangle gets its
    // upright enclosing box: a unit square turned 45 degrees spans about 1.41 each way.
    Vec2 mn(1e30f), mx(-1e30f);
    for (Vec2 c : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
        const Vec2 w(m * Vec4(c, 0, 1));
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
    return Vec4(mn, mx);
}
}  // namespace

Collider2D::Collider2D() { Instances().push_back(this); }

Collider2D::~Collider2D() {
    auto& v = Instances();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<Collider2D*>& Collider2D::All() { return Instances(); }

bool Collider2D::IsTouching(const Collider2D* other) const { return UiSystem::Get().AreTouching(this, other); }

void Collider2D::OnDisable() { UiSystem::Get().ColliderDisabled(this); }

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
    t.Field("isTrigger", &Collider2D::isTrigger);
    t.Field("offset", &Collider2D::offset);
}

bool BoxCollider2D::Bounds(Vec4& out, bool& screen) const {
    const Transform* t = transform();
    const UiNode* n = UiSystem::Get().NodeOf(t);
    Vec2 lo, hi;
    // Both sides must be above 0; a size of (50, 0) falls through to the UI rectangle.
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
    if (screen) out *= UiSystem::Get().Canvases()[n->canvas].scale;
    return true;
}

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) { t.Field("size", &BoxCollider2D::size); }

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
    t.Field("bodyType", &Rigidbody2D::bodyType);
    t.Field("gravityScale", &Rigidbody2D::gravityScale);
}

}  // namespace engine
