/*
 * Shows the day's number on a card once the level's sequencer is active, then hides it when
 * `seconds` of real time have passed; a negative shownAt_ means the card has yet to appear.
 */
#include "game/core/DayTitleCard.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/core/Global.h"
#include "game/core/Language.h"
#include "game/core/LevelManager.h"

namespace game {

void DayTitleCard::OnFrame() {
    SceneObject* card = Card.Get();
    if (!card) return;
    if (shownAt_ < 0) {
        // The day has begun once its sequencer runs (after the bus, or at once without it).
        LevelManager* lm = LevelManager::levelManager.Get();
        if (!lm || !lm->object()->IsActiveInTree()) return;
        shownAt_ = Time::UnscaledTime();
        if (Text* t = Label.Get()) t->SetText(Language::Format("Day %d", Global::Level));
        card->SetActive(true);
        return;
    }
    // With 2.5 seconds, a card shown at 10.0 goes on the first frame past 12.5; shownAt_ stays
    // set, so it isn't shown again.
    if (card->IsActive() && Time::UnscaledTime() - shownAt_ > seconds) card->SetActive(false);
}

void DayTitleCard::Reflect(TypeBuilder<DayTitleCard>& t) {
    t.Field("Card", &DayTitleCard::Card);
    t.Field("Label", &DayTitleCard::Label);
    t.Field("seconds", &DayTitleCard::seconds);
}

}  // namespace game
