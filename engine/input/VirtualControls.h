#pragma once
// The on-screen controls of the joystick kit and the cross-platform layer: a stick whose knob
// follows the finger, a drag area that turns a horizontal drag into an axis, and buttons that
// press virtual buttons. They publish by name; the game reads Joystick / InputAxes.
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
    Ref<UiRect> knob;

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerDrag(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnDeactivate() override;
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
    void OnPointerDrag(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnAfterFrame() override;
    void OnDeactivate() override;
    static void Reflect(TypeBuilder<DragArea>& t);

private:
    long dragFrame_ = -1;
};

class VirtualButton : public Behaviour {
public:
    std::string buttonName = "Jump";
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnDeactivate() override;
    static void Reflect(TypeBuilder<VirtualButton>& t);
};

void RegisterInputTypes();

}  // namespace engine
