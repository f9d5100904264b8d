// The lifecycle of objects and components: adoption, creation, running and stopping, activation
// down the tree, enabling, destruction and the end-of-frame compaction.
#include <algorithm>
#include <array>
#include <cassert>
#include <span>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

SceneObject* World::Adopt(std::unique_ptr<SceneObject> go) {
    SceneObject* p = go.get();
    p->serial_ = nextSerial_++;
    p->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    // The transform was attached in the constructor, before the world knew the object.
    for (auto& c : p->components_) OnComponentAttached(c.get());
    return p;
}

void World::OnComponentAttached(Component* c) {
    if (c->serial_ != 0) return;
    c->serial_ = nextSerial_++;
    if (c->hooks_ & kHookFrame) frameList_.push_back(c);
    if (c->hooks_ & kHookPhysicsStep) physicsStepList_.push_back(c);
    if (c->hooks_ & kHookAfterFrame) afterFrameList_.push_back(c);
    if (c->hooks_ & kHookDebugGui) guiList_.push_back(c);
    SceneObject* go = c->object_;
    // Added to an object that already plays: it wakes at once.
    if (go && go->inPlay_ && go->activeInTree_) {
        Create(c);
        if (go->activeInTree_) StartRunning(c);
    }
}

// The lifecycle of one component: every path (scene load, activation, enabling, adding while
// playing, removal) goes through these four, so the hooks come in the same order on each.

void World::Create(Component* c) {
    if (c->created_ || c->IsDestroying()) return;
    c->created_ = true;
    c->OnCreate();
}

void World::StartRunning(Component* c) {
    if (!c->created_ || !c->enabled_ || c->running_ || c->IsDestroying()) return;
    c->running_ = true;
    c->OnActivate();
    c->OnEnabledStateChanged();
    if (!c->started_ && !c->inFirstFrameQueue_) {
        c->inFirstFrameQueue_ = true;
        firstFrameQueue_.push_back(c);
    }
}

void World::StopRunning(Component* c) {
    if (!c->running_) return;
    c->running_ = false;
    c->OnDeactivate();
    c->OnEnabledStateChanged();
}

void World::Remove(Component* c) {
    if (c->IsDestroying()) return;
    StopRunning(c);
    c->destroying_ = true;
    if (c->created_) c->OnRemove();
    if (c->routineCount_) StopRoutinesOf(c);
    CancelCall(c, DelayedTarget{});
}

void World::EnterPlay(SceneObject* root) {
    // Mark the whole tree as playing, then wake it from the root down.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        g->inPlay_ = true;
        for (Transform* t : g->transform()->children()) stack.push_back(t->object());
    }
    PropagateActive(root);
}

void World::PropagateActive(SceneObject* go) {
    if (!go->inPlay_ || go->IsDestroying()) return;
    Transform* p = go->transform()->parent();
    bool parentActive = p ? p->object()->activeInTree_ : true;
    bool want = go->activeFlag_ && parentActive;
    if (want == go->activeInTree_) return;
    if (want) Activate(go);
    else Deactivate(go);
}

void World::Activate(SceneObject* go) {
    go->activeInTree_ = true;
    // Index loops throughout: OnCreate and OnActivate may add components or children.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->IsDestroying()) continue;
        Create(c);
        if (!go->activeInTree_) return;  // OnCreate switched its own object off
        StartRunning(c);
        if (!go->activeInTree_) return;
    }
    std::vector<Transform*> kids = go->transform()->children();
    for (Transform* t : kids) {
        SceneObject* child = t->object();
        if (child->activeFlag_ && !child->activeInTree_ && child->inPlay_ && !child->IsDestroying() &&
            go->activeInTree_ && t->parent() == go->transform())
            Activate(child);
    }
}

void World::Deactivate(SceneObject* go) {
    go->activeInTree_ = false;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        StopRunning(c);
        // A routine ends with its object's activity; delayed calls go on.
        if (c->routineCount_) StopRoutinesOf(c);
    }
    // A copy, as a child's OnDisable may change the list; a short one on the stack, so that
    // hiding a panel in a steady frame allocates nothing.
    const std::vector<Transform*>& list = go->transform()->children();
    constexpr size_t kOnStack = 32;
    std::array<Transform*, kOnStack> few;
    std::vector<Transform*> many;
    std::span<Transform* const> kids;
    if (list.size() <= kOnStack) {
        std::copy(list.begin(), list.end(), few.begin());
        kids = {few.data(), list.size()};
    } else {
        many = list;
        kids = many;
    }
    for (Transform* t : kids) {
        SceneObject* child = t->object();
        if (child->activeInTree_) Deactivate(child);
    }
}

void World::SetComponentEnabled(Component* c, bool on) {
    if (c->enabled_ == on) return;
    c->enabled_ = on;
    SceneObject* go = c->object_;
    if (!go || !go->inPlay_ || !go->activeInTree_ || c->IsDestroying()) {
        c->OnEnabledStateChanged();
        return;
    }
    if (on) {
        Create(c);
        StartRunning(c);
    } else {
        StopRunning(c);
    }
}

void World::RequestDestroy(Object* o, float delay) {
    if (!o || o->IsDestroying()) return;
    if (dynamic_cast<Transform*>(o)) {
        Log::Warning("Destroy: a Transform cannot be destroyed on its own; destroy its game object");
        return;
    }
    destroyQueue_.push_back({o->Id(), time + std::max(0.0f, delay)});
}

void World::DestroyTree(SceneObject* go) {
    if (go->IsDestroying()) return;
    if (go->activeInTree_) Deactivate(go);
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{go};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        all.push_back(g);
        for (Transform* t : g->transform()->children()) stack.push_back(t->object());
    }
    for (SceneObject* g : all) {
        g->destroying_ = true;
        for (auto& c : g->components_) Remove(c.get());
    }
    if (Transform* p = go->transform()->parent()) {
        auto& v = p->children_;
        v.erase(std::remove(v.begin(), v.end(), go->transform()), v.end());
        go->transform()->parent_ = nullptr;
    }
    for (SceneObject* g : all) {
        assert(objects_[g->worldIndex_].get() == g);
        graveyard_.push_back(std::move(objects_[g->worldIndex_]));
    }
    listsDirty_ = true;
}

void World::DestroyNow(SceneObject* go) {
    if (go) DestroyTree(go);
}

void World::ProcessDestroyQueue() {
    if (destroyQueue_.empty()) return;
    // Entries may queue further destructions (OnRemove): walk by index, keep those not yet due.
    size_t keep = 0;
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        PendingDestroy d = destroyQueue_[i];
        Object* o = Object::Resolve(d.id);
        if (!o || o->IsDestroying()) continue;
        if (d.due > time) { destroyQueue_[keep++] = d; continue; }
        if (auto* go = dynamic_cast<SceneObject*>(o)) {
            DestroyTree(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            SceneObject* owner = c->object_;
            Remove(c);
            auto& v = owner->components_;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) { componentGraveyard_.push_back(std::move(*it)); v.erase(it); break; }
            listsDirty_ = true;
        }
    }
    destroyQueue_.resize(keep);
}

void World::Compact() {
    if (!listsDirty_) return;
    auto dead = [](Component* c) { return c->IsDestroying(); };
    for (auto* l : {&frameList_, &physicsStepList_, &afterFrameList_, &guiList_, &firstFrameQueue_})
        l->erase(std::remove_if(l->begin(), l->end(), dead), l->end());
    // Close the holes in the object list and renumber the slots.
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        if (w != r) objects_[w] = std::move(objects_[r]);
        objects_[w]->worldIndex_ = w;
        ++w;
    }
    objects_.resize(w);
    // Routines of destroyed components were stopped; free their frames before the components.
    SweepRoutines();
    graveyard_.clear();
    componentGraveyard_.clear();
    listsDirty_ = false;
}

}  // namespace engine
