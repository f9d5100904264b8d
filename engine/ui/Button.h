#pragma once
// A button: a click (press and release over it) while interactable calls onClick.
#include "engine/scene/Event.h"
#include "engine/ui/Pressable.h"

namespace engine {

class Button : public Pressable {
public:
    EventList onClick;

    // Calls onClick as a click would (nothing when not interactable or not active).
    void Press();

    void OnTap(PointerEvent& e) override;
    static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
