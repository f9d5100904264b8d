#pragma once
// A drop-down list. A click opens a list of the options below it (objects made at run time,
// on top of the canvas, with a transparent blocker under them); a click on an option selects
// it and closes the list, a click anywhere else only closes it. A new value is shown in
// captionText and reported to onValueChanged as its int argument.
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/ui/Pressable.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown : public Pressable {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    EventList onValueChanged;
    // How the list looks; itemHeight 0 makes each option as tall as the drop-down itself.
    float itemHeight = 0;
    Color listColor{1, 1, 1, 1};
    Color itemColor{1, 1, 1, 1};
    Color selectedItemColor{0.8f, 0.9f, 1, 1};
    Color itemTextColor{0.2f, 0.2f, 0.2f, 1};

    int value() const { return value_; }
    // Clamped to the options; reports a change (not a repeat of the same value).
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Shows the current option in captionText.
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return bool(list_); }
    // The open list (its children are the option items, in order), or null.
    SceneObject* List() const { return list_.Get(); }

    void OnTap(PointerEvent& e) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    static void Reflect(TypeBuilder<Dropdown>& t);

private:
    friend class DropdownItem;
    void Pick(int index);
    int Clamp(int v) const;
    int value_ = 0;
    Ref<SceneObject> list_, blocker_;
};

// An option of an open list (index >= 0) or the blocker behind it (index -1).
class DropdownItem : public Component {
public:
    Ref<Dropdown> owner;
    int index = -1;
    void OnTap(PointerEvent& e) override;
};

}  // namespace engine
