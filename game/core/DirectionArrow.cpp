#include "game/core/DirectionArrow.h"

#include "engine/core/SceneObject.h"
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
    NavQuery::CalculatePath(transform()->position(), t->position(), curPath);
    if (curPath.corners.size() < 2) return;
    // Level with the arrow, toward the path's next bend rather than through walls.
    Vec3 c = curPath.corners[1];
    Vec3 p = transform()->position();
    transform()->LookAt(Vec3(c.x, p.y, c.z));
}

void DirectionArrow::Reflect(TypeBuilder<DirectionArrow>& t) { t.Field("target", &DirectionArrow::target); }

void ArrowFollow::OnAfterFrame() {
    Manager* m = Manager::manager.Get();
    Transform* p = m ? m->Player() : nullptr;
    if (p && p->object()->IsActiveInTree()) transform()->SetPosition(p->position() + Vec3(0, height, 0));
}

void ArrowFollow::Reflect(TypeBuilder<ArrowFollow>& t) { t.Field("height", &ArrowFollow::height); }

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
