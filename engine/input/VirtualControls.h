#pragma once
// The on-screen controls of the joystick kit and the cross-platform layer: a stick whose knob
// follows the finger, a drag area that turns a horizontal drag into an axis, and buttons that
// press virtual buttons. They publish by name; the game reads Joystick / CrossPlatformInput.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflection.h"

namespace engine {

class VirtualJoystick : public Behaviour {
public:
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float movementRange = 80;  // canvas units from the centre to full deflection
    Ref<RectTransform> knob;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;
    Vec2 Value() const { return value_; }
    static void Reflect(TypeBuilder<VirtualJoystick>& t);

private:
    void Follow(Vec2 screenPx);
    void Publish(Vec2 v);
    Vec2 value_{0, 0};
};

// A horizontal drag turns into an axis for the frame it happens in (the menu's character spin).
class DragArea : public Behaviour {
public:
    std::string axisName = "BoyH";
    float sensitivity = 0.05f;  // axis units per screen pixel dragged
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<DragArea>& t);

private:
    long dragFrame_ = -1;
};

class VirtualButton : public Behaviour {
public:
    std::string buttonName = "Jump";
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<VirtualButton>& t);
};

void RegisterInputTypes();

}  // namespace engine
