/*
 * Polls the level manager every frame for a triggered progress point, then plays the chime and
 * restarts the ring's tween at that point.
 */
#include "game/core/PointCheer.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Tween.h"
#include "game/core/LevelManager.h"
#include "game/world/PositioningEventTrigger.h"

namespace game {

bool PointCheer::Watch(int index) {
    LevelManager* lm = LevelManager::levelManager.Get();
    if (!lm || index < 0 || index >= int(lm->ProgressingPositions.size())) return false;
    PositioningEventTrigger* p = lm->ProgressingPositions[size_t(index)].Get();
    // The remembered id keeps a point whose flag stays set from being cheered again every frame.
    if (!p || !p->firstTriggered || p->object()->Id() == cheered_) return false;
    cheered_ = p->object()->Id();
    Cheer(p->object());
    return true;
}

void PointCheer::OnFrame() {
    LevelManager* lm = LevelManager::levelManager.Get();
    if (!lm) return;
    // If the index goes from 3 to 4 as point 3 triggers, Watch(4) fails and Watch(3) still cheers;
    // the initial -1 fails the range check.
    if (!Watch(lm->index) && lastIndex_ != lm->index) Watch(lastIndex_);
    lastIndex_ = lm->index;
}

void PointCheer::Cheer(SceneObject* point) {
    if (SoundPlayer* p = Get<SoundPlayer>(); p && chime) p->PlayOnce(chime);
    SceneObject* ring = Ring.Get();
    if (!ring || !point) return;
    ring->transform()->SetPosition(point->transform()->position());
    // Needed each time, as the tween hides the ring when it ends.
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
