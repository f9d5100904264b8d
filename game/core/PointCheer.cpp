#include "game/core/PointCheer.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Tween.h"

namespace game {

void PointCheer::Cheer(SceneObject* point) {
    if (SoundPlayer* p = Get<SoundPlayer>(); p && chime) p->PlayOnce(chime);
    SceneObject* ring = Ring.Get();
    if (!ring || !point) return;
    ring->transform()->SetPosition(point->transform()->position());
    ring->SetActive(true);
    if (ScaleTween* t = ring->Get<ScaleTween>()) {
        t->Rewind();
        t->Forward();
    }
}

void PointCheer::Reflect(TypeBuilder<PointCheer>& t) {
    t.Field("chime", &PointCheer::chime);
    t.Field("Ring", &PointCheer::Ring);
    t.Method("Cheer", &PointCheer::Cheer);
}

}  // namespace game
