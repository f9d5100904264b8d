#include "game/core/DirectionArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Shape.h"
#include "engine/scene/Event.h"
#include "game/core/Manager.h"

namespace game {

Ref<DirectionArrow> DirectionArrow::arrow;

void DirectionArrow::OnCreate() {
    if (!arrow) arrow = this;
}

void DirectionArrow::OnFirstFrame() { curPath.corners.reserve(32); }

void DirectionArrow::OnPhysicsStep() {
    Transform* t = target.Get();
    if (!t) return;  // no target: the arrow keeps its direction
    const Vec3 p = transform()->position();
    const Vec3 goal = t->position();
    // A whole path search is the dearest thing the arrow does; the path only changes when its
    // ends move, so it searches again once the arrow has moved a little or is close to the next
    // bend, when the target moved or is another, and every so often in any case.
    const bool search = searchedTarget_.Get() != t || ++stepsSinceSearch_ >= kSearchEverySteps ||
                        glm::distance(p, searchedFrom_) > kSearchAfterMoving || glm::distance(goal, searchedTo_) > 0.01f ||
                        (curPath.corners.size() >= 2 && glm::distance(Vec2(p.x, p.z), Vec2(curPath.corners[1].x, curPath.corners[1].z)) < kSearchAfterMoving);
    if (search) {
        NavQuery::CalculatePath(p, goal, curPath);
        searchedTarget_ = t;
        searchedFrom_ = p;
        searchedTo_ = goal;
        stepsSinceSearch_ = 0;
    } else if (!curPath.corners.empty()) {
        // The path starts under the arrow, as a search from here would have it.
        curPath.corners[0].x = p.x;
        curPath.corners[0].z = p.z;
    }
    if (curPath.corners.size() < 2) return;
    // Level with the arrow, toward the path's next bend rather than through walls.
    Vec3 c = curPath.corners[1];
    transform()->LookAt(Vec3(c.x, p.y, c.z));
}

void DirectionArrow::Reflect(TypeBuilder<DirectionArrow>& t) { t.Field("target", &DirectionArrow::target); }

void ArrowFollow::OnAfterFrame() {
    Manager* m = Manager::manager.Get();
    Transform* p = m ? m->Player() : nullptr;
    if (!p || !p->object()->IsActiveInTree()) return;
    Vec3 f = transform()->forward();
    f.y = 0;
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    const float w = float(std::sin(Time::UnscaledTime() * 4.0));
    transform()->SetPosition(p->position() + Vec3(0, height + bob * w, 0) + f * (ahead + bob * w));
}

void ArrowFollow::Reflect(TypeBuilder<ArrowFollow>& t) {
    t.Field("height", &ArrowFollow::height);
    t.Field("ahead", &ArrowFollow::ahead);
    t.Field("bob", &ArrowFollow::bob);
}

void PathTrail::Hide(size_t from) {
    // Only the dots shown last frame: the rest already lie hidden, and stay untouched.
    for (size_t i = from; i < shown_ && i < dots.size(); ++i)
        if (SceneObject* d = dots[i].Get()) d->transform()->SetLocalScale(Vec3(0));
    shown_ = from;
}

void PathTrail::OnAfterFrame() {
    DirectionArrow* a = DirectionArrow::arrow.Get();
    if (!a || !a->object()->IsActiveInTree() || !a->target || a->curPath.corners.size() < 2) return Hide(0);
    const std::vector<Vec3>& c = a->curPath.corners;
    // The first dot sits a little way along, the rest follow at `spacing`; all flow forward.
    const float phase = std::fmod(float(Time::UnscaledTime()) * speed, spacing);
    size_t seg = 0, placed = 0;
    float segStart = 0, want = phase;
    while (placed < dots.size() && seg + 1 < c.size()) {
        const Vec3 from = c[seg], to = c[seg + 1];
        const float len = glm::length(Vec2(to.x - from.x, to.z - from.z));
        if (want > segStart + len) {
            segStart += len;
            ++seg;
            continue;
        }
        const float k = len > 1e-4f ? (want - segStart) / len : 0;
        SceneObject* d = dots[placed].Get();
        if (d) {
            d->transform()->SetPosition(Vec3(from.x + (to.x - from.x) * k, 0.04f, from.z + (to.z - from.z) * k));
            // Brightest in the middle of each dot's life, small as it is born and as it goes.
            const float life = std::sin(3.14159265f * std::clamp((want - phase) / (spacing * float(dots.size())), 0.0f, 1.0f));
            const float s = size * (0.55f + 0.45f * life);
            d->transform()->SetLocalScale(Vec3(s, 0.02f, s));
        }
        ++placed;
        want += spacing;
    }
    if (placed > shown_) shown_ = placed;
    Hide(placed);
}

void PathTrail::Reflect(TypeBuilder<PathTrail>& t) {
    t.Field("dots", &PathTrail::dots);
    t.Field("spacing", &PathTrail::spacing);
    t.Field("speed", &PathTrail::speed);
    t.Field("size", &PathTrail::size);
}

void completionPoint::OnTriggerBegin(Shape* other) {
    if (!other) return;
    for (const std::string& tag : tags) {
        if (other->HasTag(tag)) {
            for (const EventList& e : events) e.Fire();
            return;
        }
    }
}

void completionPoint::SetPoistion(SceneObject* Pos) {
    if (!Pos || !Limo) return;
    Limo->transform()->SetPosition(Pos->transform()->position());
    Limo->transform()->SetRotation(Pos->transform()->rotation());
}

void completionPoint::Reflect(TypeBuilder<completionPoint>& t) {
    t.Field("tags", &completionPoint::tags);
    t.Field("events", &completionPoint::events);
    t.Field("Limo", &completionPoint::Limo);
    t.Method("SetPoistion", &completionPoint::SetPoistion);
}

}  // namespace game
