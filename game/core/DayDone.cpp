#include "game/core/DayDone.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/Global.h"
#include "game/core/Language.h"

namespace game {

bool DayDone::asked = false;

void DayDone::Reflect(TypeBuilder<DayDone>& t) {
    t.Field("Message", &DayDone::Message);
    t.Field("NextLabel", &DayDone::NextLabel);
}

void DayDone::OnActivate() {
    // Where no next day is offered (its button hidden) there is nothing to ask.
    Transform* button = NextLabel ? NextLabel->transform()->parent() : nullptr;
    const bool offered = button && button->object()->IsActive();
    if (!asked && offered) {
        asked = true;
        if (Text* m = Message.Get()) m->SetText(Language::Format("Day %d is done! One more day?", Global::Level));
        if (Text* l = NextLabel.Get()) l->SetText("One more day");
        return;
    }
    // Asked once already: the day is done, and that is all.
    if (Text* m = Message.Get()) m->SetText(Language::Format("Day %d is done! Well done.", Global::Level));
    if (Text* l = NextLabel.Get()) l->SetText("Next day");
}

}  // namespace game
