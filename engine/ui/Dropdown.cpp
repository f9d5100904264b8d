/*
 * Opens a list by building ordinary scene objects under the canvas root, and destroys them again
 * when it closes. Taps on those objects arrive in DropdownItem, which hands its index to Pick or
 * just closes the list. Pick goes through SetValue, the one path here that fires onValueChanged.
 * The rows copy the options as they stand when Show runs, so later changes to options do not reach
 * an open list.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
UiRect* MakeChild(const std::string& name, Transform* parent) {
    SceneObject* go = SceneObject::Create(name, true);
    go->transform()->SetParent(parent, false);
    return go->uiRect();
}
// Anchors on opposite corners with no extra size make the rectangle follow its parent's size.
void Stretch(UiRect* rt) {
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeBeyondAnchors = {0, 0};
    SetAnchoredPosition(rt, {0, 0});
}
}  // namespace

// The empty case is split off because std::clamp needs its low bound not above its high one, and
// here that would be 0 and -1. With three options, 7 becomes 2 and -4 becomes 0.
int Dropdown::Clamp(int v) const { return options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1); }

void Dropdown::SetValue(int v) {
    v = Clamp(v);
    // Compared after clamping: with three options and value 2, SetValue(9) is no change and fires
    // nothing.
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    // Fired last, so a listener already finds the new value and caption in place.
    onValueChanged.Fire(Value::Int(v));
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = Clamp(v);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Clamped again because options is public and may have shrunk since value_ was set.
    if (Text* t = captionText.Get()) t->SetText(options.empty() ? std::string() : options[size_t(Clamp(value_))]);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Show() {
    // A second list would overwrite list_ and blocker_, and Hide could no longer reach the first
    // pair.
    if (list_ || !IsRunning() || !IsInteractable()) return;
    if (options.empty()) {
        Log::Warning("Dropdown on '" + name() + "' has no options to show; give it \"options\"");
        return;
    }
    Canvas* canvas = CanvasOf(object());
    if (!canvas || !canvas->uiRect()) {
        Log::Warning("Dropdown on '" + name() + "' is not on a canvas; its list cannot open");
        return;
    }
    UiSystem& ui = UiSystem::Get();
    // The list is placed from the bounds read below, so the layout has to be current first.
    ui.UpdateLayout();
    const UiNode* node = ui.NodeOf(transform());
    const Vec4 b = node ? node->bounds : Vec4(0);
    // Bounds hold x, y, width, height. With itemHeight 0, a drop-down 40 high and 5 options, h is
    // 40 and total 200; without a usable height h is 30.
    const float h = itemHeight > 0 ? itemHeight : (b.w > 0 ? b.w : 30.0f);
    const float total = h * float(options.size());
    UiRect* root = canvas->uiRect();

    // The blocker covers the whole canvas under the list, so a press beside it only closes it.
    UiRect* blocker = MakeChild("Blocker", root);
    Stretch(blocker);
    blocker->object()->Add<Image>()->color = Color::Clear();
    auto* bi = blocker->object()->Add<DropdownItem>();
    bi->owner = this;
    bi->index = -1;

    UiRect* list = MakeChild("Dropdown List", root);
    // Both anchors sit on the root's bottom-left corner, so the size is absolute and the position
    // counts from that corner.
    list->anchorMin = list->anchorMax = {0, 0};
    list->sizeBeyondAnchors = {b.z, total};
    // With b.y 150, height 40 and total 200, the list would end at -50, so it opens upward from
    // 190 instead.
    if (b.y - total >= 0) {
        list->pivot = {0, 1};  // below the drop-down
        SetAnchoredPosition(list, {b.x, b.y});
    } else {
        list->pivot = {0, 0};  // no room below: above it
        SetAnchoredPosition(list, {b.x, b.y + b.w});
    }
    list->object()->Add<Image>()->color = listColor;
    const Text* caption = captionText.Get();
    for (size_t i = 0; i < options.size(); ++i) {
        UiRect* item = MakeChild("Item " + std::to_string(i) + ": " + options[i], list);
        // Each row hangs from the list's top edge and takes its width. With h 40, row 2 is placed
        // at -80 and covers 80 to 120 below the top.
        item->anchorMin = {0, 1};
        item->anchorMax = {1, 1};
        item->pivot = {0.5f, 1};
        item->sizeBeyondAnchors = {0, h};
        SetAnchoredPosition(item, {0, -h * float(i)});
        item->object()->Add<Image>()->color = int(i) == value_ ? selectedItemColor : itemColor;
        auto* di = item->object()->Add<DropdownItem>();
        di->owner = this;
        di->index = int(i);
        UiRect* label = MakeChild("Item Label", item);
        Stretch(label);
        Text* t = label->object()->Add<Text>();
        t->SetText(options[i]);
        t->alignment = TextAnchor::MiddleLeft;
        t->color = itemTextColor;
        if (caption) {
            t->font = caption->font;
            t->fontSize = caption->fontSize;
        }
    }
    list_ = list->object();
    blocker_ = blocker->object();
}

void Dropdown::Hide() {
    // Switched off at once so no later event of this frame hits them; freed at the frame's end.
    for (Ref<SceneObject>* r : {&list_, &blocker_}) {
        // A Ref may already be empty; both are still reset, so a repeated Hide does nothing.
        if (SceneObject* go = r->Get()) {
            go->SetActive(false);
            Destroy(go);
        }
        r->Reset();
    }
}

void Dropdown::Pick(int index) {
    // Closed before the value changes, so an onValueChanged listener sees no open list and may
    // open a new one.
    Hide();
    SetValue(index);
}

void Dropdown::OnTap(PointerEvent&) {
    if (IsRunning() && IsInteractable()) Show();
}

void Dropdown::OnCreate() {
    Pressable::OnCreate();
    // Scene loading writes value_ directly, past SetValue, so its range is enforced here, without
    // an event.
    value_ = Clamp(value_);
}

void Dropdown::OnActivate() {
    Pressable::OnActivate();
    RefreshShownValue();
}

void Dropdown::OnDeactivate() {
    // The list and blocker are children of the canvas root, not of this object, so they would stay
    // up without this.
    Hide();
    Pressable::OnDeactivate();
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
    t.Field("options", &Dropdown::options);
    t.Field("value", &Dropdown::value_);
    t.Field("captionText", &Dropdown::captionText);
    t.Field("onValueChanged", &Dropdown::onValueChanged);
    t.Field("itemHeight", &Dropdown::itemHeight);
    t.Field("listColor", &Dropdown::listColor);
    t.Field("itemColor", &Dropdown::itemColor);
    t.Field("selectedItemColor", &Dropdown::selectedItemColor);
    t.Field("itemTextColor", &Dropdown::itemTextColor);
    t.Method("SetValue", &Dropdown::SetValue);
    t.Method("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify);
    t.Method("RefreshShownValue", &Dropdown::RefreshShownValue);
    t.Method("Show", &Dropdown::Show);
    t.Method("Hide", &Dropdown::Hide);
}

void DropdownItem::OnTap(PointerEvent&) {
    Dropdown* d = owner.Get();
    if (!d) return;
    if (index >= 0) d->Pick(index);
    else d->Hide();
}

}  // namespace engine
