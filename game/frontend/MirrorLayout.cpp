/*
 * Flips a saved left or right choice and reflects the child rectangles to match. Activation and
 * Toggle both apply the choice and then refresh the label.
 */
#include "game/frontend/MirrorLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Text.h"

namespace game {

bool MirrorLayout::Mirrored() { return Prefs().GetInt(kKey) == 1; }

void MirrorLayout::OnActivate() {
    Apply();
    ShowLabel();
}

void MirrorLayout::Toggle() {
    Prefs().SetInt(kKey, Mirrored() ? 0 : 1);
    Apply();
    ShowLabel();
}

void MirrorLayout::ShowLabel() {
    if (Text* t = Label.Get()) t->SetText(Mirrored() ? "\u25C0  \U0001F579\uFE0F" : "\U0001F579\uFE0F  \u25B6");
}

// Each child's rectangle reflected about the vertical middle: anchors, pivot and offset.
void MirrorLayout::Apply() {
    // Reflecting twice restores the original, so the children are touched only when the saved
    // choice differs from what is already applied.
    if (!mirrorChildren || applied_ == Mirrored()) return;
    applied_ = Mirrored();
    for (Transform* c : transform()->children()) {
        UiRect* r = c->object()->uiRect();
        if (!r) continue;
        // Both anchors are read before either is written, because they trade places: 0.1 to 0.3
        // becomes 0.7 to 0.9, and an offset of 20 becomes -20.
        const float min = r->anchorMin.x, max = r->anchorMax.x;
        r->anchorMin.x = 1 - max;
        r->anchorMax.x = 1 - min;
        r->pivot.x = 1 - r->pivot.x;
        r->anchoredPosition.x = -r->anchoredPosition.x;
    }
}

void MirrorLayout::Reflect(TypeBuilder<MirrorLayout>& t) {
    t.Field("mirrorChildren", &MirrorLayout::mirrorChildren);
    t.Field("Label", &MirrorLayout::Label);
    t.Method("Toggle", &MirrorLayout::Toggle);
}

}  // namespace game
