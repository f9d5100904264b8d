// Contacts between 2D trigger rectangles: a sort-and-sweep over x after each physics step,
// compared with the pairs already reported.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectShape.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
constexpr ContactPhase kEnter = ContactPhase::Begin, kExit = ContactPhase::End;

bool IdLess(ObjectId a, ObjectId b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }

RectShape* Resolve(ObjectId id) { return dynamic_cast<RectShape*>(Object::Resolve(id)); }

bool Takes(const RectShape* c) { return c && c->IsRunning() && !c->IsDestroying(); }
}  // namespace

bool UiSystem::PairLess(const Pair& x, const Pair& y) {
    if (!(x.a == y.a)) return IdLess(x.a, y.a);
    return IdLess(x.b, y.b);
}

void UiSystem::PhysicsStep(float) {
    bool any = false;
    for (const RectShape* c : RectShape::All()) any = any || Takes(c);
    if (!any && entered_.empty()) return;
    // No layout pass here: sizes come from this frame's pass and positions from the live
    // transforms, which is where pieces, tweens and dragged elements move.
    TriggerPass();
}

void UiSystem::TriggerPass() {
    boxes_.clear();
    for (RectShape* c : RectShape::All()) {
        if (!Takes(c)) continue;
        Box b;
        Vec4 r;
        if (!c->Bounds(r, b.screen)) continue;
        b.minX = r.x;
        b.minY = r.y;
        b.maxX = r.z;
        b.maxY = r.w;
        b.collider = c;
        b.id = c->Id();
        boxes_.push_back(b);
    }
    std::sort(boxes_.begin(), boxes_.end(), [](const Box& a, const Box& b) { return a.minX < b.minX; });
    current_.clear();
    for (size_t i = 0; i < boxes_.size(); ++i) {
        const Box& a = boxes_[i];
        for (size_t k = i + 1; k < boxes_.size() && boxes_[k].minX < a.maxX; ++k) {
            const Box& b = boxes_[k];
            if (a.screen != b.screen || b.minY >= a.maxY || a.minY >= b.maxY) continue;
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (a.collider->object() == b.collider->object()) continue;
            current_.push_back(IdLess(a.id, b.id) ? Pair{a.id, b.id} : Pair{b.id, a.id});
        }
    }
    std::sort(current_.begin(), current_.end(), PairLess);

    exits_.clear();
    enters_.clear();
    std::set_difference(entered_.begin(), entered_.end(), current_.begin(), current_.end(), std::back_inserter(exits_), PairLess);
    std::set_difference(current_.begin(), current_.end(), entered_.begin(), entered_.end(), std::back_inserter(enters_), PairLess);
    // Handlers may disable colliders (which sends their exits at once) or move things: each
    // pair is looked up again before its notice.
    for (const Pair& p : exits_) {
        auto it = std::lower_bound(entered_.begin(), entered_.end(), p, PairLess);
        if (it == entered_.end() || !(*it == p)) continue;
        entered_.erase(it);
        SendExit(p);
    }
    for (const Pair& p : enters_) {
        if (!Takes(Resolve(p.a)) || !Takes(Resolve(p.b))) continue;
        auto it = std::lower_bound(entered_.begin(), entered_.end(), p, PairLess);
        if (it != entered_.end() && *it == p) continue;
        entered_.insert(it, p);
        SendEnter(p);
    }
}

void UiSystem::SendEnter(const Pair& p) {
    World& w = World::Get();
    RectShape* a = Resolve(p.a);
    RectShape* b = Resolve(p.b);
    if (a && b) w.DispatchRectTrigger(kEnter, a->object(), b);
    a = Resolve(p.a);
    b = Resolve(p.b);
    if (a && b) w.DispatchRectTrigger(kEnter, b->object(), a);
}

void UiSystem::SendExit(const Pair& p) {
    World& w = World::Get();
    RectShape* a = Resolve(p.a);
    RectShape* b = Resolve(p.b);
    if (a && b) w.DispatchRectTrigger(kExit, a->object(), b);
    a = Resolve(p.a);
    b = Resolve(p.b);
    if (a && b) w.DispatchRectTrigger(kExit, b->object(), a);
}

void UiSystem::ShapeDisabled(RectShape* c) {
    // One at a time and looked up afresh: an exit handler may disable further colliders.
    for (;;) {
        auto it = std::find_if(entered_.begin(), entered_.end(), [&](const Pair& p) { return p.a == c->Id() || p.b == c->Id(); });
        if (it == entered_.end()) return;
        const Pair p = *it;
        entered_.erase(it);
        SendExit(p);
    }
}

bool UiSystem::AreTouching(const RectShape* a, const RectShape* b) const {
    if (!a || !b) return false;
    const Pair p = IdLess(a->Id(), b->Id()) ? Pair{a->Id(), b->Id()} : Pair{b->Id(), a->Id()};
    return std::binary_search(entered_.begin(), entered_.end(), p, PairLess);
}

}  // namespace engine
