#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const;  // nullptr (with a log line) when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* Find(std::string_view childName) const;  // direct children; "a/b" walks down
    Transform* root();

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(EulerDegrees(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(EulerDegrees(e)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 PointToWorld(Vec3 p) const;
    Vec3 PointToLocal(Vec3 p) const;
    Vec3 DirectionToWorld(Vec3 d) const { return rotation() * d; }
    Vec3 DirectionToLocal(Vec3 d) const { return glm::inverse(rotation()) * d; }

    void Translate(Vec3 d, Space space = Space::Self);
    void Rotate(Vec3 eulerDeg, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 target, Vec3 worldUp = kUp);
    void LookAt(const Transform* target) { if (target) LookAt(target->position()); }

    bool IsChildOf(const Transform* t) const;
    // Bumped on every change of this transform or an ancestor; cheap dirty checks for layers.
    uint32_t Version() const { return version_; }

protected:
    virtual void OnTransformChanged() {}

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
};

// A UI object's transform: a rectangle placed relative to its parent's rectangle.
class UiRect : public Transform {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeBeyondAnchors{100, 100};  // size less the span between the anchors

    // Filled by the UI layout pass: the rectangle in canvas units (x, y = bottom-left corner).
    Vec4 canvasRect{0, 0, 0, 0};
    Vec2 Size() const { return {canvasRect.z, canvasRect.w}; }
};

}  // namespace engine
