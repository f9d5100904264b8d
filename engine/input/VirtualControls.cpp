/*
 * Turns pointer events on UI objects into named axes and buttons. The stick and the drag area
 * write Joystick axes, while the button presses and releases an InputAxes button. What a pointer
 * event sets is undone on pointer up and again on deactivation, so a control hidden while held
 * leaves nothing stuck. The drag area also needs its after-frame hook, because a finger resting
 * still sends no event that would zero the axis.
 */
#include "engine/input/VirtualControls.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

namespace {
Canvas* CanvasOf(SceneObject* go) {
    Canvas* found = nullptr;
    // Walks on to the top without stopping at the first hit, so of nested canvases the outermost
    // wins; null when there is none.
    for (Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->object()->Get<Canvas>()) found = c;  // the root canvas
    return found;
}
}  // namespace

void VirtualJoystick::Follow(Vec2 screenPx) {
    UiRect* rt = object()->uiRect();
    Canvas* c = CanvasOf(object());
    // A range of zero or less would break the divisions below.
    if (!rt || !c || movementRange <= 0) return;
    Vec2 p = ScreenToCanvas(c, screenPx);
    Vec2 off = p - RectCentre(rt);
    float len = glm::length(off);
    // Shortens the offset but keeps its direction. With a range of 80, an offset of (120, 160) has
    // length 200, becomes (48, 64) and is published as (0.6, 0.8).
    if (len > movementRange) off *= movementRange / len;
    if (UiRect* k = knob.Get()) k->anchoredPosition = off;
    Publish(off / movementRange);
}

void VirtualJoystick::Publish(Vec2 v) {
    value_ = v;
    Joystick::SetAxis(horizontalAxisName, v.x);
    Joystick::SetAxis(verticalAxisName, v.y);
}

void VirtualJoystick::OnPointerDown(PointerEvent& e) { Follow(e.position); }
void VirtualJoystick::OnPointerDrag(PointerEvent& e) { Follow(e.position); }

void VirtualJoystick::OnPointerUp(PointerEvent&) {
    if (UiRect* k = knob.Get()) k->anchoredPosition = {0, 0};
    Publish({0, 0});
}

void VirtualJoystick::OnDeactivate() {
    // Hidden controls must not keep the player walking.
    if (UiRect* k = knob.Get()) k->anchoredPosition = {0, 0};
    // An idle stick writes nothing here, so hiding it does not overwrite an axis of the same name
    // set elsewhere.
    if (value_ != Vec2(0, 0)) Publish({0, 0});
}

void VirtualJoystick::Reflect(TypeBuilder<VirtualJoystick>& t) {
    t.Field("horizontalAxisName", &VirtualJoystick::horizontalAxisName);
    t.Field("verticalAxisName", &VirtualJoystick::verticalAxisName);
    t.Field("movementRange", &VirtualJoystick::movementRange);
    t.Field("knob", &VirtualJoystick::knob);
}

void DragArea::OnPointerDrag(PointerEvent& e) {
    // At the default sensitivity a 10 pixel drag gives 0.5. The result is not clamped, so 40
    // pixels give 2.
    Joystick::SetAxis(axisName, e.delta.x * sensitivity);
    dragFrame_ = Time::FrameCount();
}

void DragArea::OnPointerUp(PointerEvent&) { Joystick::SetAxis(axisName, 0); }

void DragArea::OnAfterFrame() {
    // No drag this frame: the spin stops.
    if (dragFrame_ >= 0 && dragFrame_ != Time::FrameCount()) {
        Joystick::SetAxis(axisName, 0);
        // -1 means no drag is waiting to be cleared: the zero is written once, then the axis is
        // left alone.
        dragFrame_ = -1;
    }
}

void DragArea::OnDeactivate() { Joystick::SetAxis(axisName, 0); }

void DragArea::Reflect(TypeBuilder<DragArea>& t) {
    t.Field("axisName", &DragArea::axisName);
    t.Field("sensitivity", &DragArea::sensitivity);
}

void VirtualButton::OnPointerDown(PointerEvent&) { InputAxes::PressButton(buttonName); }
void VirtualButton::OnPointerUp(PointerEvent&) { InputAxes::ReleaseButton(buttonName); }
void VirtualButton::OnDeactivate() { InputAxes::ReleaseButton(buttonName); }

void VirtualButton::Reflect(TypeBuilder<VirtualButton>& t) { t.Field("buttonName", &VirtualButton::buttonName); }

void RegisterInputTypes() {
    Registry& r = Registry::Get();
    r.Register<VirtualJoystick>("VirtualJoystick");
    r.Register<DragArea>("DragArea");
    r.Register<VirtualButton>("VirtualButton");
}

}  // namespace engine
