#pragma once
// Pointer events bound in a scene: each list is called when its event reaches this object
// (a tap on a picture that is not a button). It handles all four, so handlers above it in
// the hierarchy do not get them.
#include "engine/scene/Event.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class EventTrigger : public Component {
public:
    EventList pointerDown, pointerUp, pointerClick, drag;

    void OnPointerDown(PointerEventData&) override { pointerDown.Invoke(); }
    void OnPointerUp(PointerEventData&) override { pointerUp.Invoke(); }
    void OnPointerClick(PointerEventData&) override { pointerClick.Invoke(); }
    void OnDrag(PointerEventData&) override { drag.Invoke(); }
    static void Reflect(TypeBuilder<EventTrigger>& t) {
        t.Field("pointerDown", &EventTrigger::pointerDown);
        t.Field("pointerUp", &EventTrigger::pointerUp);
        t.Field("pointerClick", &EventTrigger::pointerClick);
        t.Field("drag", &EventTrigger::drag);
    }
};

}  // namespace engine
