#pragma once
// A check box: a click flips isOn, shows or hides `graphic` (the check mark) and reports the
// new state to onValueChanged as its bool argument.
#include "engine/scene/Event.h"
#include "engine/ui/Pressable.h"

namespace engine {

class Toggle : public Pressable {
public:
    Ref<Graphic> graphic;  // shown while on
    EventList onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // reports a change
    void SetIsOnWithoutNotify(bool on);

    void OnActivate() override;
    void OnTap(PointerEvent& e) override;
    static void Reflect(TypeBuilder<Toggle>& t);

private:
    void Show();
    bool isOn_ = true;
};

}  // namespace engine
