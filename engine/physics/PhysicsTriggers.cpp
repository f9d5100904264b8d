// The trigger pass: after each step, which trigger pairs really touch, compared with the step
// before. Bullet's ghost objects list overlaps by bounding box only; the contact manifolds of
// those pairs tell whether the shapes themselves overlap.
#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/physics/BulletWorld.h"

namespace engine {

void PhysicsWorld::Impl::PlaceGhostsOnCarriers() {
    // A moving trigger's ghost senses where its carrier starts this step, just as a solid body's
    // contacts are found at its pose before the step moves it.
    for (uint32_t slot : triggerSlots) {
        Body& b = bodies[slot];
        if (b.inWorld && b.rigid) b.ghost->setWorldTransform(b.rigid->getWorldTransform());
    }
}

// A static zone and a sleeping body do not move, so once their contact has been looked at, what
// the pair's manifold holds stays true until one of them wakes (every motion, velocity or force
// wakes a body) or the zone is placed again (SetPose drops the zone's algorithms). Balls resting
// in the sports hall's zones would otherwise cost a GJK every step. A pair without an algorithm
// yet is new and is always looked at.
void PhysicsWorld::Impl::SenseNear(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
    if (pair.m_algorithm) {
        const btBroadphaseProxy* zone = pair.m_pProxy0;
        const btBroadphaseProxy* other = pair.m_pProxy1;
        if (other->m_collisionFilterGroup == physics_group::StaticTrigger) std::swap(zone, other);
        if (zone->m_collisionFilterGroup == physics_group::StaticTrigger &&
            static_cast<const btCollisionObject*>(other->m_clientObject)->getActivationState() ==
                ISLAND_SLEEPING)
            return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool PhysicsWorld::Impl::Touching(btCollisionObject* ghost, btCollisionObject* other) {
    btBroadphasePair* pair =
        world.getPairCache()->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
    if (!pair || !pair->m_algorithm) return false;
    manifolds.resize(0);  // keeps its capacity
    pair->m_algorithm->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m) {
        const btPersistentManifold* manifold = manifolds[m];
        // Points within the contact threshold but apart (distance >= 0) do not count as inside.
        for (int c = 0; c < manifold->getNumContacts(); ++c)
            if (manifold->getContactPoint(c).getDistance() < 0.0f) return true;
    }
    return false;
}

void PhysicsWorld::Impl::TriggerPass() {
    ++passCount;
    currentPairs.clear();
    for (uint32_t slot : triggerSlots) {
        Body& t = bodies[slot];
        if (!t.inWorld) continue;
        btGhostObject* ghost = t.ghost.get();
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            btCollisionObject* object = ghost->getOverlappingObject(i);
            Body& o = bodies[static_cast<uint32_t>(object->getUserIndex())];
            assert(o.alive && o.inWorld);
            // Two triggers list each other; the one created first reports the pair.
            if (o.trigger && o.serial < t.serial) continue;
            if (!Touching(ghost, object)) continue;
            TriggerPair p;
            p.serialA = t.serial;
            p.serialB = o.serial;
            p.a = BodyId{slot, t.generation};
            p.b = BodyId{static_cast<uint32_t>(object->getUserIndex()), o.generation};
            p.userA = t.user;
            p.userB = o.user;
            p.tagA = t.tag;
            p.tagB = o.tag;
            p.bIsTrigger = o.trigger;
            currentPairs.push_back(p);
        }
    }
    auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.KeyBefore(y); };
    std::sort(currentPairs.begin(), currentPairs.end(), byKey);

    // Both lists are sorted by key: one merge finds what began, lasted and ended.
    ordered.clear();
    nextPairs.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < previousPairs.size() || j < currentPairs.size()) {
        bool takeOld = j == currentPairs.size() ||
                       (i < previousPairs.size() && previousPairs[i].KeyBefore(currentPairs[j]));
        bool takeNew = i == previousPairs.size() ||
                       (j < currentPairs.size() && currentPairs[j].KeyBefore(previousPairs[i]));
        if (takeOld) {
            ordered.emplace_back(previousPairs[i++], TriggerPhase::Exit);
        } else if (takeNew) {
            TriggerPair p = currentPairs[j++];
            p.began = passCount;
            nextPairs.push_back(p);
            ordered.emplace_back(p, TriggerPhase::Enter);
        } else {
            TriggerPair p = currentPairs[j++];
            p.began = previousPairs[i++].began;
            nextPairs.push_back(p);
            ordered.emplace_back(p, TriggerPhase::Stay);
        }
    }
    std::swap(previousPairs, nextPairs);

    // Older contacts first, then by key. Not stable_sort: it would allocate a buffer each step.
    std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) {
        if (x.first.began != y.first.began) return x.first.began < y.first.began;
        return x.first.KeyBefore(y.first);
    });
    events.clear();
    for (const auto& [p, phase] : ordered) {
        TriggerEvent e;
        e.phase = phase;
        e.trigger = p.a;
        e.other = p.b;
        e.triggerUser = p.userA;
        e.otherUser = p.userB;
        e.triggerTag = p.tagA;
        e.otherTag = p.tagB;
        e.otherIsTrigger = p.bIsTrigger;
        events.push_back(e);
    }
}

}  // namespace engine
