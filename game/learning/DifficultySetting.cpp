/*
 * Lets a grown-up pick the level and shows the choice in words and marks. Open passes the gate
 * before showing the panel, Choose stores the setting through Learner, and both end in Show, which
 * reads it back, so this class keeps no copy. Activation calls Show too, since the caption can be
 * seen without opening the panel.
 */
#include "game/learning/DifficultySetting.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/frontend/ParentalGate.h"
#include "game/learning/Learner.h"

namespace game {

void DifficultySetting::Reflect(TypeBuilder<DifficultySetting>& t) {
    t.Field("Panel", &DifficultySetting::Panel);
    t.Field("Caption", &DifficultySetting::Caption);
    t.Field("Marks", &DifficultySetting::Marks);
    t.Field("Now", &DifficultySetting::Now);
    t.Method("Open", &DifficultySetting::Open);
    t.Method("Choose", &DifficultySetting::Choose);
    t.Method("Close", &DifficultySetting::Close);
}

// Whole sentences, so each language's catalogue can word them its own way.
std::string DifficultySetting::CaptionText() {
    static const char* kCaptionLines[] = {"Level: Auto", "Level: Easy", "Level: Middle", "Level: Hard"};
    // The lines stand in the order of the setting's numbers, and the clamp keeps an odd value
    // inside the table.
    return kCaptionLines[std::clamp(int(Learner::SavedSetting()), 0, 3)];
}

std::string DifficultySetting::NowText() {
    static const char* kNowLines[] = {
        "Chosen from the last answers, now easy: 2 answers, names of 3-4 letters, 4 puzzle pieces",
        "Chosen from the last answers, now middle: 3 answers, names of 5-6 letters, 9 puzzle pieces",
        "Chosen from the last answers, now hard: 4 answers, names of any length, 16 puzzle pieces",
        "Fixed at easy: 2 answers, names of 3-4 letters, 4 puzzle pieces",
        "Fixed at middle: 3 answers, names of 5-6 letters, 9 puzzle pieces",
        "Fixed at hard: 4 answers, names of any length, 16 puzzle pieces"};
    // The level is the one played now, whether chosen automatically or fixed, so it is read apart
    // from the setting.
    const int level = std::clamp(DifficultyLevel(), 0, 2);
    const bool automatic = Learner::SavedSetting() == Learner::Setting::Auto;
    return kNowLines[(automatic ? 0 : 3) + level];
}

void DifficultySetting::OnCreate() {
    if (Panel) Panel->SetActive(false);
}

void DifficultySetting::OnActivate() { Show(); }

void DifficultySetting::Open() {
    // The gate may be answered after this object has gone, so the callback checks the Ref first.
    Ref<DifficultySetting> self = this;
    ParentalGate::Ask([self] {
        DifficultySetting* d = self.Get();
        if (!d) return;
        if (d->Panel) d->Panel->SetActive(true);
        d->Show();
    });
}

void DifficultySetting::Choose(int setting) {
    // The number comes from a button's binding, so it is checked before the cast to the enum; a
    // wrong one changes nothing and is logged.
    if (setting < 0 || setting > 3) {
        Log::Warning("DifficultySetting.Choose: " + std::to_string(setting) + " is no choice; bind 0 (Auto) to 3 (Hard)");
        return;
    }
    Learner::SetSetting(Learner::Setting(setting));
    Show();
}

void DifficultySetting::Close() {
    if (Panel) Panel->SetActive(false);
}

void DifficultySetting::Show() {
    if (Text* c = Caption.Get()) c->SetText(CaptionText());
    if (Text* n = Now.Get()) n->SetText(NowText());
    const int chosen = int(Learner::SavedSetting());
    // Each mark's position is its setting number, so reordering the list would light the wrong
    // choice.
    for (size_t i = 0; i < Marks.size(); ++i)
        if (SceneObject* m = Marks[i].Get()) m->SetActive(int(i) == chosen);
}

}  // namespace game
