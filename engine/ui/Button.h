#pragma once
// A button: a click (press and release over it) while interactable calls onClick.
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    EventList onClick;

    // Calls onClick as a click would (nothing when not interactable or not active).
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
