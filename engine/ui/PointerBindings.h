#pragma once
// Pointer events bound in a scene: each list is called when its event reaches this object
// (a tap on a picture that is not a button). It handles all four, so handlers above it in
// the hierarchy do not get them.
#include "engine/scene/Event.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class PointerBindings : public Component {
public:
    EventList pointerDown, pointerUp, pointerClick, drag;

    void OnPointerDown(PointerEvent&) override { pointerDown.Fire(); }
    void OnPointerUp(PointerEvent&) override { pointerUp.Fire(); }
    void OnTap(PointerEvent&) override { pointerClick.Fire(); }
    void OnPointerDrag(PointerEvent&) override { drag.Fire(); }
    static void Reflect(TypeBuilder<PointerBindings>& t) {
        t.Field("pointerDown", &PointerBindings::pointerDown);
        t.Field("pointerUp", &PointerBindings::pointerUp);
        t.Field("pointerClick", &PointerBindings::pointerClick);
        t.Field("drag", &PointerBindings::drag);
    }
};

}  // namespace engine
