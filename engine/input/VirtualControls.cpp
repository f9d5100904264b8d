#include "engine/input/VirtualControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

namespace {
Canvas* CanvasOf(GameObject* go) {
    Canvas* found = nullptr;
    for (Transform* t = go->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;  // the root canvas
    return found;
}
}  // namespace

void VirtualJoystick::Follow(Vec2 screenPx) {
    RectTransform* rt = gameObject()->rectTransform();
    Canvas* c = CanvasOf(gameObject());
    if (!rt || !c || movementRange <= 0) return;
    Vec2 p = ScreenPointToCanvas(c, screenPx);
    Vec2 centre(rt->canvasRect.x + rt->canvasRect.z * 0.5f, rt->canvasRect.y + rt->canvasRect.w * 0.5f);
    Vec2 off = p - centre;
    float len = glm::length(off);
    if (len > movementRange) off *= movementRange / len;
    if (RectTransform* k = knob.Get()) k->anchoredPosition = off;
    Publish(off / movementRange);
}

void VirtualJoystick::Publish(Vec2 v) {
    value_ = v;
    Joystick::SetAxis(horizontalAxisName, v.x);
    Joystick::SetAxis(verticalAxisName, v.y);
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) { Follow(e.position); }
void VirtualJoystick::OnDrag(PointerEventData& e) { Follow(e.position); }

void VirtualJoystick::OnPointerUp(PointerEventData&) {
    if (RectTransform* k = knob.Get()) k->anchoredPosition = {0, 0};
    Publish({0, 0});
}

void VirtualJoystick::OnDisable() {
    // Hidden controls must not keep the player walking.
    if (RectTransform* k = knob.Get()) k->anchoredPosition = {0, 0};
    if (value_ != Vec2(0, 0)) Publish({0, 0});
}

void VirtualJoystick::Reflect(TypeBuilder<VirtualJoystick>& t) {
    t.Field("horizontalAxisName", &VirtualJoystick::horizontalAxisName);
    t.Field("verticalAxisName", &VirtualJoystick::verticalAxisName);
    t.Field("movementRange", &VirtualJoystick::movementRange);
    t.Field("knob", &VirtualJoystick::knob);
}

void DragArea::OnDrag(PointerEventData& e) {
    Joystick::SetAxis(axisName, e.delta.x * sensitivity);
    dragFrame_ = Time::FrameCount();
}

void DragArea::OnPointerUp(PointerEventData&) { Joystick::SetAxis(axisName, 0); }

void DragArea::LateUpdate() {
    // No drag this frame: the spin stops.
    if (dragFrame_ >= 0 && dragFrame_ != Time::FrameCount()) {
        Joystick::SetAxis(axisName, 0);
        dragFrame_ = -1;
    }
}

void DragArea::OnDisable() { Joystick::SetAxis(axisName, 0); }

void DragArea::Reflect(TypeBuilder<DragArea>& t) {
    t.Field("axisName", &DragArea::axisName);
    t.Field("sensitivity", &DragArea::sensitivity);
}

void VirtualButton::OnPointerDown(PointerEventData&) { CrossPlatformInput::PressButton(buttonName); }
void VirtualButton::OnPointerUp(PointerEventData&) { CrossPlatformInput::ReleaseButton(buttonName); }
void VirtualButton::OnDisable() { CrossPlatformInput::ReleaseButton(buttonName); }

void VirtualButton::Reflect(TypeBuilder<VirtualButton>& t) { t.Field("buttonName", &VirtualButton::buttonName); }

void RegisterInputTypes() {
    Registry& r = Registry::Get();
    r.Register<VirtualJoystick>("VirtualJoystick");
    r.Register<DragArea>("DragArea");
    r.Register<VirtualButton>("VirtualButton");
}

}  // namespace engine
