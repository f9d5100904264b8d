#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "game/core/Manager.h"
#include "game/core/SoundManager.h"
#include "game/minigames/Puzzle.h"

namespace game {

void DragElement::Start() { myCanvas = gameObject()->GetComponentInParent<Canvas>(); }

void DragElement::MoveUnder(Vec2 screenPx) {
    // Pieces move in the root canvas's units, whatever canvas they sit under.
    Canvas* root = CanvasOf(gameObject());
    if (!root) return;
    pos = ScreenPointToCanvas(root, screenPx);
    transform()->SetPosition(CanvasToWorld(root, pos));
}

void DragElement::OnPointerDown(PointerEventData& e) {
    drag = true;
    MoveUnder(e.position);
    if (auto* tw = gameObject()->GetComponent<TweenScale>()) tw->SetEnabled(false);
    transform()->SetLocalScale(Vec3(1));
}

void DragElement::OnDrag(PointerEventData& e) {
    if (drag) {
        MoveUnder(e.position);
    } else if (Time::GameTime() - backTime > 0.25f) {
        drag = true;
    }
}

void DragElement::OnTriggerEnter2D(Collider2D* other) {
    if (!other || !other->CompareTag("DroppingPosition")) return;
    auto* place = other->gameObject()->GetComponent<PBaseElement>();
    if (!place) return;
    if (!place->curElement) place->curElement = this;
    if (!(place->OrignalElement == this)) return;  // a wrong piece stays where it was dropped
    // The own piece takes the place even from a wrong piece still lying there; otherwise the
    // place would never count once the wrong piece left it.
    place->curElement = this;
    drag = false;
    backTime = float(Time::GameTime());
    transform()->SetPosition(place->transform()->position());
    if (Manager* m = Manager::manager.Get())
        if (AudioManager* a = AudioManager::audioManager.Get()) a->PlaySound(m->PuzzleElementStickSound);
    if (auto* tw = place->gameObject()->GetComponent<TweenScale>()) tw->SetEnabled(false);
    place->transform()->SetLocalScale(Vec3(1));
    SetEnabled(false);
}

void DragElement::OnTriggerExit2D(Collider2D* other) {
    if (!other || !other->CompareTag("DroppingPosition")) return;
    auto* place = other->gameObject()->GetComponent<PBaseElement>();
    if (!place || !(place->curElement == this)) return;
    place->curElement = nullptr;
    transform()->SetSiblingIndex(19);
}

void DragElement::Reflect(TypeBuilder<DragElement>& t) {}

}  // namespace game
