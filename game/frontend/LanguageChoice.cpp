/*
 * Offers the languages whose catalogues are present, marks the current one and switches on a tap.
 * Buttons, codes and marks are matched by index, and loops over the buttons stop at the shorter
 * list.
 */
#include "game/frontend/LanguageChoice.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"

namespace game {

void LanguageChoice::OnActivate() {
    // A language whose catalogue is not in the assets has no button to offer.
    const auto have = Language::Available();
    for (size_t i = 0; i < Buttons.size() && i < Codes.size(); ++i)
        if (SceneObject* b = Buttons[i].Get()) b->SetActive(std::find(have.begin(), have.end(), Codes[i]) != have.end());
    Show();
}

void LanguageChoice::Show() {
    // A mark without a code at its index is hidden.
    for (size_t i = 0; i < Marks.size(); ++i)
        if (SceneObject* m = Marks[i].Get()) m->SetActive(i < Codes.size() && Codes[i] == Language::Current());
}

void LanguageChoice::Choose(std::string code) {
    if (std::find(Codes.begin(), Codes.end(), code) == Codes.end()) {
        Log::Warning("LanguageChoice on '" + name() + "': no button for the language '" + code + "'");
        return;
    }
    // Tapping the language already in use skips the switch but still refreshes the marks and
    // speaks the name. Both follow Language::Current(), not the argument, so they show what is
    // really in force.
    if (code != Language::Current()) Language::Set(code);
    Show();
    // Heard in the language just chosen.
    for (size_t i = 0; i < Buttons.size() && i < Codes.size(); ++i)
        if (Codes[i] == Language::Current()) Narration::Say(Narration::ButtonName(Buttons[i].Get()));
}

void LanguageChoice::Reflect(TypeBuilder<LanguageChoice>& t) {
    t.Field("Buttons", &LanguageChoice::Buttons);
    t.Field("Codes", &LanguageChoice::Codes);
    t.Field("Marks", &LanguageChoice::Marks);
    t.Method("Choose", &LanguageChoice::Choose);
}

}  // namespace game
