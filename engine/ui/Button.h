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
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    // The button held down now, and since when (real seconds): a child holding a button may be
    // told its name before it acts on release.
    static Button* Held() { return held_.Get(); }
    static double HeldSince() { return heldSince_; }
    static void ResetHeld() { held_ = nullptr; }
    static void Reflect(TypeBuilder<Button>& t);

private:
    static Ref<Button> held_;
    static double heldSince_;
};

}  // namespace engine
