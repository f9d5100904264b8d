/*
 * Steps an index through the list of characters and keeps the arrow buttons and the visible
 * preview in line with it. Next and Prev hold the index within the list, hide the arrow that leads
 * nowhere and pass the result to ShowOnly. Select stores the index in the preferences, then loads
 * the level selection.
 */
#include "game/frontend/Character_Selection.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"

namespace game {

Ref<Character_Selection> Character_Selection::Instance;

void Character_Selection::Reflect(TypeBuilder<Character_Selection>& t) {
    t.Field("All_Chars", &Character_Selection::All_Chars);
    t.Field("Select_Btn", &Character_Selection::Select_Btn);
    t.Field("Next_Btn", &Character_Selection::Next_Btn);
    t.Field("Prev_Btn", &Character_Selection::Prev_Btn);
    t.Method("Next", &Character_Selection::Next);
    t.Method("Prev", &Character_Selection::Prev);
    t.Method("Select", &Character_Selection::Select);
    t.Method("Off_AllChars", &Character_Selection::Off_AllChars);
}

void Character_Selection::OnCreate() { Instance = this; }

// Resets the index and the arrows but not the previews, which stay as they were until the first
// successful Next or Prev.
void Character_Selection::OnActivate() {
    if (Prev_Btn) Prev_Btn->SetActive(false);
    if (Next_Btn) Next_Btn->SetActive(true);
    char_index = 0;
}

// Exactly one index can match, so an index outside the list hides all the characters. Entries with
// no object are skipped.
void Character_Selection::ShowOnly(int index) {
    for (size_t i = 0; i < All_Chars.size(); ++i)
        if (SceneObject* c = All_Chars[i].Character.Get()) c->SetActive(int(i) == index);
}

void Character_Selection::Next() {
    // Signed on purpose of the check below: an empty list gives -1, so index 0 already counts as
    // past the end.
    const int last = int(All_Chars.size()) - 1;
    if (char_index >= last) {
        // The next button shows on activation whatever the list holds; past the end there is
        // no character to show.
        Log::Warning("Character_Selection on '" + object()->name + "': Next at the last of " + std::to_string(All_Chars.size()) +
                     " characters; add entries to All_Chars");
        if (Next_Btn) Next_Btn->SetActive(false);
        return;
    }
    ++char_index;
    if (Select_Btn) Select_Btn->SetActive(true);
    if (Prev_Btn) Prev_Btn->SetActive(true);
    // With three characters the second Next moves the index from 1 to 2, the last, and the button
    // goes.
    if (char_index == last && Next_Btn) Next_Btn->SetActive(false);
    ShowOnly(char_index);
}

void Character_Selection::Prev() {
    if (char_index <= 0) {
        if (Prev_Btn) Prev_Btn->SetActive(false);
        return;
    }
    --char_index;
    if (Select_Btn) Select_Btn->SetActive(true);
    if (Next_Btn) Next_Btn->SetActive(true);
    if (char_index == 0 && Prev_Btn) Prev_Btn->SetActive(false);
    ShowOnly(char_index);
}

void Character_Selection::Select() {
    // What is saved is the position in All_Chars, so reordering that list changes which character
    // a stored choice means.
    Prefs().SetInt("SelectedCharacter", char_index);
    Scenes::Get().LoadScene("LevelSelection");
    Log::Info("Character " + std::to_string(char_index) + " Selected...");
}

void Character_Selection::Off_AllChars() {
    for (auto& c : All_Chars)
        if (SceneObject* go = c.Character.Get()) go->SetActive(false);
}

}  // namespace game
