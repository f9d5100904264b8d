// The layout pass: every active root canvas, its rectangles from anchors, pivot, anchored
// position and size, and the draw list in drawing order. Work is skipped for elements whose
// transform, inputs and parent rectangle are unchanged since the last pass.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Pressable.h"
#include "engine/ui/UiSystem.h"

namespace engine {
const UiNode* UiSystem::NodeOf(const Transform* t) const {
    if (!t) return nullptr;
    const uint32_t i = t->Id().index;
    if (i >= slotOf_.size() || slotOf_[i] == 0) return nullptr;
    const UiNode& n = nodes_[slotOf_[i] - 1];
    return n.id == t->Id() && n.pass == pass_ && n.laidOut ? &n : nullptr;
}

UiNode* UiSystem::KnownNode(const Transform* t) {
    if (!t) return nullptr;
    const uint32_t i = t->Id().index;
    if (i >= slotOf_.size() || slotOf_[i] == 0) return nullptr;
    UiNode& n = nodes_[slotOf_[i] - 1];
    return n.id == t->Id() && n.laidOut ? &n : nullptr;
}

UiNode* UiSystem::ExistingNode(const Transform* t) {
    const uint32_t i = t->Id().index;
    if (i >= slotOf_.size() || slotOf_[i] == 0) return nullptr;
    UiNode& n = nodes_[slotOf_[i] - 1];
    return n.id == t->Id() ? &n : nullptr;
}

namespace {
// The walk is bound by memory: the transforms it will visit next are fetched while it works
// on their siblings (their id, child list and rectangle fields lie in different cache lines).
inline void Prefetch(const Transform* t) {
#if defined(__GNUC__)
    const char* p = reinterpret_cast<const char*>(t);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 192);
#else
    (void)t;
#endif
}

// After one component of a kind signed out, another enabled one on the object may stand in.
template <class T>
T* AnotherEnabled(const SceneObject* go, const T* leaving) {
    for (const auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t != leaving && t->IsRunning() && !t->IsDestroying()) return t;
    return nullptr;
}

template <class T>
void SignIn(Ref<T>& slot, T* c, bool on) {
    if (on) slot = c;
    else if (slot.Get() == c || !slot) slot = AnotherEnabled<T>(c->object(), c);
}
}  // namespace

void UiSystem::Track(Graphic* g, bool on) {
    if (!g->object()) return;
    if (UiNode* n = on ? &nodes_[NodeIndexFor(g->transform())] : ExistingNode(g->transform())) SignIn(n->graphic, g, on);
}

void UiSystem::Track(UiGroup* g, bool on) {
    if (!g->object()) return;
    if (UiNode* n = on ? &nodes_[NodeIndexFor(g->transform())] : ExistingNode(g->transform())) SignIn(n->group, g, on);
}

void UiSystem::Track(Pressable* s, bool on) {
    if (!s->object()) return;
    if (UiNode* n = on ? &nodes_[NodeIndexFor(s->transform())] : ExistingNode(s->transform())) {
        SignIn(n->selectable, s, on);
        n->tinted = -1;
    }
}

uint32_t UiSystem::NodeIndexFor(Transform* t) {
    const uint32_t i = t->Id().index;
    if (i >= slotOf_.size()) slotOf_.resize(std::max<size_t>(i + 1, slotOf_.size() * 2), 0);
    if (slotOf_[i] == 0) {
        // Object slots are reused in any order, so over a long session UI transforms land on
        // ever more of them: take back the nodes of dead transforms before the table grows.
        if (freeNodes_.empty() && nodes_.size() == nodes_.capacity()) ReclaimDeadNodes();
        if (freeNodes_.empty()) {
            nodes_.emplace_back();
            slotOf_[i] = uint32_t(nodes_.size());
        } else {
            slotOf_[i] = freeNodes_.back() + 1;
            freeNodes_.pop_back();
        }
    }
    const uint32_t index = slotOf_[i] - 1;
    UiNode& n = nodes_[index];
    if (!(n.id == t->Id())) {  // a new transform in a slot an old one left
        n = UiNode{};
        n.id = t->Id();
        n.transform = t;
        n.go = t->object();
        n.rect = dynamic_cast<UiRect*>(t);
    }
    return index;
}

void UiSystem::ReclaimDeadNodes() {
    for (uint32_t j = 0; j < nodes_.size(); ++j) {
        UiNode& n = nodes_[j];
        if (n.id.index == 0 || Object::Resolve(n.id)) continue;  // free already, or alive
        if (n.id.index < slotOf_.size() && slotOf_[n.id.index] == j + 1) slotOf_[n.id.index] = 0;
        n = UiNode{};
        freeNodes_.push_back(j);
    }
}

void UiSystem::CollectCanvases() {
    canvases_.clear();
    for (Canvas* c : Canvas::All()) {
        if (!c->IsRunning() || c->IsDestroying() || !c->uiRect() || !c->IsRootCanvas()) continue;
        UiCanvas e;
        e.canvas = c;
        e.id = c->Id();
        e.scale = c->ScaleFactor();
        e.size = Vec2(float(Screen::Width()), float(Screen::Height())) / e.scale;
        const PointerTarget* r = c->Target();
        e.takesPointer = !r || r->enabled();
        canvases_.push_back(e);
    }
    // Few canvases: an insertion sort keeps equal sorting orders in creation order.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t k = i; k > 0; --k) {
            const Canvas* a = canvases_[k - 1].canvas;
            const Canvas* b = canvases_[k].canvas;
            if (a->sortingOrder < b->sortingOrder || (a->sortingOrder == b->sortingOrder && a->CreationOrder() < b->CreationOrder())) break;
            std::swap(canvases_[k - 1], canvases_[k]);
        }
}

void UiSystem::LayoutPass() {
    ++pass_;
    drawList_.clear();
    CollectCanvases();
    for (uint16_t ci = 0; ci < canvases_.size(); ++ci) {
        canvases_[ci].firstItem = uint32_t(drawList_.size());
        Transform* root = canvases_[ci].canvas->transform();
        const uint32_t rootIndex = NodeIndexFor(root);
        LayoutRoot(rootIndex, canvases_[ci]);
        Visit(rootIndex, rootIndex, ci);
        // Depth first, children in sibling order: later siblings are drawn over earlier ones.
        stack_.clear();
        const auto& kids = root->children();
        for (size_t k = kids.size(); k-- > 0;) {
            Prefetch(kids[k]);
            stack_.push_back({kids[k], rootIndex});
        }
        while (!stack_.empty()) {
            const WalkItem w = stack_.back();
            stack_.pop_back();
            const uint32_t index = NodeIndexFor(w.t);
            const SceneObject* go = nodes_[index].go;
            if (!go->IsActiveInTree() || go->IsDestroying()) continue;
            LayoutChild(index, w.parent);
            Visit(index, w.parent, ci);
            const auto& ch = w.t->children();
            for (size_t k = ch.size(); k-- > 0;) {
                Prefetch(ch[k]);
                stack_.push_back({ch[k], index});
            }
        }
        canvases_[ci].endItem = uint32_t(drawList_.size());
    }
}

void UiSystem::LayoutRoot(uint32_t index, const UiCanvas& c) {
    UiNode& n = nodes_[index];
    UiRect* rt = n.rect;
    // An overlay canvas covers the screen whatever its transform says.
    if (rt->localScale() != Vec3(1)) rt->SetLocalScale(Vec3(1));
    if (rt->localRotation() != Quat(1, 0, 0, 0)) rt->SetLocalRotation(Quat(1, 0, 0, 0));
    const Vec2 want = rt->pivot * c.size;
    const Vec3 at = rt->position();
    if (at.x != want.x || at.y != want.y) rt->SetPosition(Vec3(want, at.z));
    rt->sizeBeyondAnchors = c.size;
    const bool same = n.laidOut && n.version == rt->Version() && n.sizeBeyondAnchors == c.size && n.pivot == rt->pivot;
    n.pass = pass_;
    if (same) return;
    n.sizeBeyondAnchors = c.size;
    n.pivot = rt->pivot;
    n.localMin = -rt->pivot * c.size;
    n.localMax = n.localMin + c.size;
    n.lastLocal = Vec2(rt->localPosition());
    n.bounds = Vec4(0, 0, c.size.x, c.size.y);
    n.axisAligned = true;
    n.version = rt->Version();
    n.laidOut = true;
    rt->canvasRect = n.bounds;
}

void UiSystem::LayoutChild(uint32_t index, uint32_t parentIndex) {
    UiNode& n = nodes_[index];
    const UiNode& parent = nodes_[parentIndex];
    n.pass = pass_;
    Transform* t = n.transform;
    const Vec2 pmin = parent.localMin, psize = parent.localMax - parent.localMin;
    UiRect* rt = n.rect;
    const bool parentSame = n.parentMin == pmin && n.parentSize == psize;
    const bool inputsSame = !rt || (n.anchorMin == rt->anchorMin && n.anchorMax == rt->anchorMax && n.pivot == rt->pivot &&
                                    n.anchoredPosition == rt->anchoredPosition && n.sizeBeyondAnchors == rt->sizeBeyondAnchors);
    if (n.laidOut && parentSame && inputsSame && n.version == t->Version()) return;

    if (rt) {
        const Vec2 span = rt->anchorMax - rt->anchorMin;
        const Vec2 size = span * psize + rt->sizeBeyondAnchors;
        const Vec2 reference = pmin + (rt->anchorMin + rt->pivot * span) * psize;
        const Vec3 lp = t->localPosition();
        const Vec2 local(lp.x, lp.y);
        if (n.laidOut && local != n.lastLocal) {
            // Moved through its transform since the last pass: it stays there, and its anchored
            // position follows.
            rt->anchoredPosition = local - reference;
        } else if (!n.laidOut || !parentSame || !inputsSame) {
            const Vec2 want = reference + rt->anchoredPosition;
            if (want != local) t->SetLocalPosition(Vec3(want, lp.z));
        }
        n.anchorMin = rt->anchorMin;
        n.anchorMax = rt->anchorMax;
        n.pivot = rt->pivot;
        n.anchoredPosition = rt->anchoredPosition;
        n.sizeBeyondAnchors = rt->sizeBeyondAnchors;
        n.reference = reference;
        n.localMin = -rt->pivot * size;
        n.localMax = n.localMin + size;
    } else {
        n.reference = Vec2(0);
        n.localMin = n.localMax = Vec2(0);
    }
    n.lastLocal = Vec2(t->localPosition());
    n.parentMin = pmin;
    n.parentSize = psize;
    Bounds(n);
    n.version = t->Version();
    n.laidOut = true;
    if (rt) rt->canvasRect = n.bounds;
}

void UiSystem::Bounds(UiNode& n) {
    const Mat4& m = n.transform->localToWorld();
    const Vec2 lo = n.localMin, hi = n.localMax;
    Vec2 mn(1e30f), mx(-1e30f);
    for (Vec2 corner : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
        const Vec2 w(m * Vec4(corner, 0, 1));
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
    n.bounds = Vec4(mn, mx - mn);
    n.axisAligned = std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
}

void UiSystem::Visit(uint32_t index, uint32_t parentIndex, uint16_t canvas) {
    UiNode& n = nodes_[index];
    n.canvas = canvas;
    const UiNode& parent = nodes_[parentIndex];
    const bool inherit = index != parentIndex;
    n.alpha = inherit ? parent.alpha : 1;
    n.interactable = inherit ? parent.interactable : true;
    n.blocksPointer = inherit ? parent.blocksPointer : true;
    // Empty handles are skipped before resolving them: most elements have neither.
    if (n.group.Id().index != 0)
        if (const UiGroup* g = n.group.Get(); g && g->IsRunning()) {
            if (g->ignoreParentGroups) {
                n.alpha = 1;
                n.interactable = n.blocksPointer = true;
            }
            n.alpha *= g->alpha;
            n.interactable = n.interactable && g->interactable;
            n.blocksPointer = n.blocksPointer && g->blocksPointer;
        }
    if (n.selectable.Id().index != 0)
        if (Pressable* s = n.selectable.Get()) {
            // Presses retint at once; here only what the pass finds out: interactable changes.
            const int8_t allowed = s->interactable && n.interactable;
            if (allowed != n.tinted) {
                s->ApplyTint(allowed);
                n.tinted = allowed;
            }
        }
    if (n.graphic.Id().index == 0) return;
    Graphic* g = n.graphic.Get();
    if (!g || !g->IsRunning() || g->IsDestroying()) return;
    UiDrawItem& item = drawList_.emplace_back();  // filled in place: no copy through the stack
    item.graphic = g;
    item.graphicId = n.graphic.Id();
    item.node = index;
    item.canvas = canvas;
    item.blocksPointer = n.blocksPointer;
    item.groupAlpha = n.alpha;
    item.bounds = n.bounds;
}

}  // namespace engine
