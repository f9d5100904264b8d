/*
 * Turns pointer events into presses, tints, clicks and toggles for UI controls. A press that
 * passes the interactable checks sets pressed_, asks the UI system for the selection and recolours
 * the target graphic; the release clears pressed_ and recolours again. A tap arrives separately
 * and checks interactability afresh before Button fires onClick or Toggle flips its value.
 * Deactivation undoes the tracking, the press and the selection.
 */
#include "engine/ui/Pressable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Pressable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        const UiGroup* g = t->object()->Get<UiGroup>();
        if (!g || !g->IsRunning()) continue;
        if (!g->interactable) return false;
        // Tested after the group's own flag: a group that ignores its parents can still block the
        // controls under it, but a blocking group higher up no longer counts.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Pressable::Select() {
    if (IsRunning() && IsInteractable()) UiSystem::Get().SetSelected(this);
}

void Pressable::ApplyTint(bool interactableNow) {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != Transition::ColorTint) return;
    Color want = !interactableNow ? disabledColor : pressed_ ? pressedColor : normalColor;
    if (!(g->Tint() == want)) g->SetTint(want);
}

void Pressable::OnCreate() {
    if (!targetGraphic) targetGraphic = Get<Graphic>();
}

void Pressable::OnActivate() { UiSystem::Get().Track(this, true); }

void Pressable::OnDeactivate() {
    UiSystem::Get().Track(this, false);
    // Cleared before RefreshTint below, which could otherwise leave the graphic in pressedColor
    // while the control is off.
    pressed_ = false;
    if (UiSystem::Get().selected() == this) UiSystem::Get().SetSelected(nullptr);
    RefreshTint();
}

void Pressable::OnPointerDown(PointerEvent&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    Select();
    RefreshTint();
}

void Pressable::OnPointerUp(PointerEvent&) {
    pressed_ = false;
    RefreshTint();
}

void Pressable::Reflect(TypeBuilder<Pressable>& t) {
    t.Field("interactable", &Pressable::interactable);
    t.Field("targetGraphic", &Pressable::targetGraphic);
    t.Field("transition", &Pressable::transition);
    t.Field("normalColor", &Pressable::normalColor);
    t.Field("pressedColor", &Pressable::pressedColor);
    t.Field("disabledColor", &Pressable::disabledColor);
    t.Method("Select", &Pressable::Select);
    t.Requires<UiRect>();
}

void Button::Press() {
    if (IsRunning() && IsInteractable()) onClick.Fire();
}

void Button::OnTap(PointerEvent&) { Press(); }

Ref<Button> Button::held_;
double Button::heldSince_ = 0;

void Button::OnPointerDown(PointerEvent& e) {
    Pressable::OnPointerDown(e);
    // The base call ignores a press on a blocked control; with no pressed state set, this button
    // does not become the held one.
    if (!IsPressed()) return;
    held_ = this;
    heldSince_ = World::Get().realTime;
}

void Button::OnPointerUp(PointerEvent& e) {
    Pressable::OnPointerUp(e);
    // held_ is shared by all buttons: if A is pressed and then B, releasing A must leave B held.
    if (held_.Get() == this) held_ = nullptr;
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick);
    t.Method("Press", &Button::Press);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    Show();
    // Fired last, so handlers find the value and graphic already changed; a handler that sets the
    // same value again ends at the check above.
    onValueChanged.Fire(Value::Bool(on));
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Show();
}

void Toggle::Show() {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnActivate() {
    Pressable::OnActivate();
    Show();
}

void Toggle::OnTap(PointerEvent&) {
    if (IsRunning() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn_);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
