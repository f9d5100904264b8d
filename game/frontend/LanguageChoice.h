#pragma once
// The settings panel's language buttons: one big button per language, each labelled with the
// language's own name ("English", "Español"). A tap changes the game's language at once (every
// text on screen and the speech) and says the button's name in it; the chosen button wears a
// mark. Saved as "Language" (game/core/Language).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class LanguageChoice : public Behaviour {
public:
    std::vector<Ref<SceneObject>> Buttons;  // one per code, same order
    std::vector<std::string> Codes;         // "en", "es"
    std::vector<Ref<SceneObject>> Marks;    // shown on the chosen button

    void OnActivate() override;
    void Choose(std::string code);
    static void Reflect(TypeBuilder<LanguageChoice>& t);

private:
    void Show();
};

}  // namespace game
