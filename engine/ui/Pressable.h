#pragma once
// The base of the controls a pointer works: it can be made non-interactable (by itself or by a
// UiGroup above it), tints its target graphic while pressed or disabled, and takes the
// selection when pressed (the input field takes keyboard focus that way).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EnumFieldTraits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

enum class Transition { None = 0, ColorTint = 1 };
template <>
struct EnumNames<Transition> {
    static constexpr EnumName<Transition> kNames[] = {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}};
};
template <>
struct FieldTraits<Transition> : NamedEnumTraits<Transition> {};

class Pressable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the graphic on the same object
    Transition transition = Transition::ColorTint;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    // Its own flag and every UiGroup above it allow interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // Takes the selection (the input field focuses).
    void Select();
    // Applies the tint of the current state to the target graphic.
    void RefreshTint() { ApplyTint(IsInteractable()); }
    // The same with the interactable state already known (the layout pass knows the groups).
    void ApplyTint(bool interactableNow);

    // The selection moved here or away; the UI system calls these.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void OnCreate() override;
    // Subclasses that override these call them.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    static void Reflect(TypeBuilder<Pressable>& t);

private:
    bool pressed_ = false;
};

}  // namespace engine
