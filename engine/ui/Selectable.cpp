/*
 * Implements the press, selection and tint behaviour shared by UI controls, and the click actions
 * of Button and Toggle on top of it. Pointer down and up drive pressed_, from which ApplyTint
 * picks a colour; clicks do not read pressed_ but repeat the enabled and interactable checks.
 * Enabling and disabling keep the UI system's tracking and selection in step with the control.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
        // A disabled group neither blocks nor ends the walk, so groups above it still count.
        if (!g || !g->isActiveAndEnabled()) continue;
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::Select() {
    if (isActiveAndEnabled() && IsInteractable()) UiSystem::Get().SetSelected(this);
}

void Selectable::ApplyTint(bool interactableNow) {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != Transition::ColorTint) return;
    // Disabled wins over pressed, so a control blocked in mid-press gets disabledColor once the
    // tint is refreshed.
    Color want = !interactableNow ? disabledColor : pressed_ ? pressedColor : normalColor;
    if (!(g->Tint() == want)) g->SetTint(want);
}

void Selectable::Awake() {
    // Only fills an empty reference; a graphic assigned earlier, perhaps on another object, is
    // kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UiSystem::Get().Track(this, true); }

void Selectable::OnDisable() {
    UiSystem::Get().Track(this, false);
    pressed_ = false;
    // Only the current selection is cleared, so disabling one control does not take the selection
    // from another.
    if (UiSystem::Get().selected() == this) UiSystem::Get().SetSelected(nullptr);
    RefreshTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    Select();
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshTint();
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("transition", &Selectable::transition);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Method("Select", &Selectable::Select);
    t.Requires<RectTransform>();
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick);
    t.Method("Press", &Button::Press);
}

void Toggle::SetIsOn(bool on) {
    // Setting the current value again fires no event, which also stops two toggles that mirror
    // each other from calling back and forth forever.
    if (on == isOn_) return;
    isOn_ = on;
    Show();
    onValueChanged.Invoke(Value::Bool(on));
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Show();
}

void Toggle::Show() {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // The isOn field is bound straight to isOn_, bypassing SetIsOn, so the graphic is brought into
    // line with the value here.
    Show();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn_);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
