#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectShape.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "game/core/Manager.h"
#include "game/core/SoundManager.h"
#include "game/minigames/Puzzle.h"
#include "game/core/ProgressLog.h"

namespace game {

void DragElement::OnFirstFrame() {
    myCanvas = object()->GetInParent<Canvas>();
    MyPuzzle();
}

Puzzle* DragElement::MyPuzzle() {
    // Pointer events come before a newly armed piece's first frame: found on whichever is first.
    if (!myPuzzle_)
        for (Puzzle* p : FindAll<Puzzle>(true))
            for (auto& piece : p->UperElements)
                if (piece.Get() == this) myPuzzle_ = p;
    return myPuzzle_.Get();
}

void DragElement::MoveUnder(Vec2 screenPx) {
    // Pieces move in the root canvas's units, whatever canvas they sit under.
    Canvas* root = CanvasOf(object());
    if (!root) return;
    pos = ScreenToCanvas(root, screenPx);
    transform()->SetPosition(CanvasToWorld(root, pos));
}

void DragElement::OnPointerDown(PointerEvent& e) {
    ProgressLog::PieceDragged();
    if (Puzzle* p = MyPuzzle()) p->SayPicture();  // a touched piece says what the picture is
    if (!homeSet_) {
        home_ = transform()->position();
        homeSet_ = true;
    }
    drag = true;
    MoveUnder(e.position);
    if (auto* tw = object()->Get<ScaleTween>()) tw->SetEnabled(false);
    transform()->SetLocalScale(Vec3(1));
}

void DragElement::OnPointerDrag(PointerEvent& e) {
    if (drag) {
        MoveUnder(e.position);
    } else if (Time::GameTime() - backTime > 0.25f) {
        drag = true;
    }
}


void DragElement::OnRectTriggerBegin(RectShape* other) {
    if (!other || !other->HasTag("DroppingPosition")) return;
    auto* place = other->object()->Get<PBaseElement>();
    if (!place) return;
    over_ = place;
    if (!place->curElement) place->curElement = this;
    if (!(place->OrignalElement == this)) return;  // a wrong piece stays where it was dropped
    // The own piece takes the place even from a wrong piece still lying there; otherwise the
    // place would never count once the wrong piece left it.
    place->curElement = this;
    drag = false;
    backTime = float(Time::GameTime());
    transform()->SetPosition(place->transform()->position());
    transform()->SetLocalRotation(Quat(1, 0, 0, 0));  // straight in its place
    if (Manager* m = Manager::manager.Get())
        if (AudioManager* a = AudioManager::audioManager.Get()) a->PlaySound(m->PuzzleElementStickSound);
    if (auto* tw = place->object()->Get<ScaleTween>()) tw->SetEnabled(false);
    place->transform()->SetLocalScale(Vec3(1));
    SetEnabled(false);
    ProgressLog::PiecePlaced();
}

void DragElement::OnRectTriggerEnd(RectShape* other) {
    if (!other || !other->HasTag("DroppingPosition")) return;
    auto* place = other->object()->Get<PBaseElement>();
    if (place && over_ == place) over_ = nullptr;
    if (!place || !(place->curElement == this)) return;
    place->curElement = nullptr;
    transform()->SetSiblingIndex(19);
}

void DragElement::OnPointerUp(PointerEvent&) {
    // Still loose after the drop (a snapped piece has switched itself off): a miss.
    if (enabled() && drag)
        if (Puzzle* p = MyPuzzle()) p->PieceMissed(this);
    // Let go over another piece's place: back to the tray, so no piece hides under another.
    PBaseElement* place = over_.Get();
    if (!enabled() || !place || place->OrignalElement == this || !homeSet_) return;
    if (place->curElement == this) place->curElement = nullptr;
    over_ = nullptr;
    transform()->SetPosition(home_);
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlayIndex(0);
}

void DragElement::Reflect(TypeBuilder<DragElement>& t) {}

}  // namespace game
