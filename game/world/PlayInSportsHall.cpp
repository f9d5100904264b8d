#include "game/world/PlayInSportsHall.h"

#include "engine/core/Log.h"
#include "engine/physics/Shape.h"
#include "game/core/Dialogue.h"

namespace game {

void PlayInSportsHall::OnTriggerBegin(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    if (display) {
        if (Dialogue* d = Dialogue::DLG.Get()) d->UpdateDlg(kHint);
        else Log::Warning("PlayInSportsHall '" + name() + "': no Dialogue in the scene to show the hall's hint");
    }
    Playing = true;
}

void PlayInSportsHall::OnTriggerEnd(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    // Counts even when the player walked in before the task began: the day then finds it done.
    Played = true;
}

void PlayInSportsHall::Reflect(TypeBuilder<PlayInSportsHall>& t) {
    t.Field("Playing", &PlayInSportsHall::Playing);
    t.Field("Played", &PlayInSportsHall::Played);
    t.Field("display", &PlayInSportsHall::display);
}

}  // namespace game
