/*
 * Keeps the parent and child links of scene objects and turns local position, rotation and scale
 * into world values. Only the local values are stored as truth: setters given world values convert
 * them through the parent first. A change goes through MarkDirty, which flags the whole subtree,
 * and localToWorld rebuilds a matrix only when someone asks for it. The links are raw pointers
 * kept in both directions, so parent_ and the parent's children_ must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Transform::MarkDirty() {
    // Children inherit the change; walking them keeps world queries exact without a sweep.
    dirty_ = true;
    // No early return for a node that is already dirty: Version() and OnTransformChanged must
    // report this change even if nobody read the matrix since the last one.
    ++version_;
    OnTransformChanged();
    for (Transform* c : children_) c->MarkDirty();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
        // Scale applies first, then rotation, then translation, then the parent's matrix. The
        // recursion refreshes dirty ancestors on the way up and stops at the first clean one.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // A cycle would make MarkDirty, root and IsChildOf run forever.
    if (p == this || (p && p->IsChildOf(this))) {
        Log::Warning("Transform: cannot parent '" + name() + "' under its own child or itself");
        return;
    }
    // The world pose is read before the links change; afterwards these calls would already answer
    // relative to the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = worldScale();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        dirty_ = true;
        if (p) {
            localPosition_ = p->PointToLocal(wp);
            localRotation_ = glm::inverse(p->rotation()) * wr;
            Vec3 ps = p->worldScale();
            // A world scale of 6 under a parent scale of 2 becomes a local 3. An axis the parent
            // flattens to 0 cannot be divided back, so it gets 0.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values were kept, since the same local values under another
    // parent give another world pose.
    MarkDirty();
    if (SceneObject* go = object()) World::Get().PropagateActive(go);
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= int(children_.size())) {
        Log::Warning("Transform: child index " + std::to_string(i) + " out of range on '" + name() + "' (" +
                     std::to_string(children_.size()) + " children)");
        return nullptr;
    }
    return children_[size_t(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& v = parent_->children_;
    return int(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Clamped after the removal, so the size no longer counts this child: of four siblings,
    // SetAsLastSibling passes 4 and lands on index 3.
    i = std::clamp(i, 0, int(v.size()));
    v.insert(v.begin() + i, this);
    // Sibling order does not enter the matrix, so the version rises without dirtying the subtree.
    ++version_;
}

void Transform::SetAsLastSibling() { if (parent_) SetSiblingIndex(int(parent_->children_.size())); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes one path part per round and follows the first child of that name in sibling order. An
// empty path returns this transform, and a trailing slash is ignored: "a/" finds the same child as
// "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->object()->name == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetLocalPosition(Vec3 p) { localPosition_ = p; MarkDirty(); }
void Transform::SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); MarkDirty(); }
void Transform::SetLocalScale(Vec3 s) { localScale_ = s; MarkDirty(); }

Vec3 Transform::position() const {
    // A root's matrix translation is its local position (+0 turns -0 into 0, as the product
    // does), so a moved root needs no matrix for it.
    if (!parent_) return localPosition_ + Vec3(0.0f);
    return Vec3(localToWorld()[3]);
}
// Composed from the quaternions rather than taken out of the matrix, where scale would be mixed
// in. Normalizing at each level keeps rounding from building up down a deep chain.
Quat Transform::rotation() const { return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_; }
Vec3 Transform::worldScale() const { return parent_ ? parent_->worldScale() * localScale_ : localScale_; }

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->PointToLocal(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

Vec3 Transform::PointToWorld(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
Vec3 Transform::PointToLocal(Vec3 p) const { return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1)); }

void Transform::Translate(Vec3 d, Space space) {
    if (space == Space::Self) d = rotation() * d;
    SetPosition(position() + d);
}

void Transform::Rotate(Vec3 eulerDeg, Space space) {
    Quat q = EulerDegrees(eulerDeg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned, then the object itself by the same angle. Around the
    // origin, 90 degrees about +y takes (1, 0, 0) to (0, 0, -1).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    if (glm::length(d) < 1e-6f) return;
    d = glm::normalize(d);
    Vec3 up = worldUp;
    // With up nearly parallel to the view direction the cross product below shrinks toward zero
    // and has no usable direction, so another axis stands in.
    if (std::abs(glm::dot(d, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
    // Left-handed look rotation: +z toward the target.
    Vec3 right = glm::normalize(glm::cross(up, d));
    Vec3 newUp = glm::cross(d, right);
    glm::mat3 m(right, newUp, d);
    SetRotation(glm::quat_cast(m));
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

}  // namespace engine
