#pragma once
// The grown-ups' level setting in the settings panel: behind the gate, four choices (Auto, Easy,
// Middle, Hard). Auto lets the last answers choose; the others fix the level of the quizzes and
// of the puzzle until a grown-up changes it again. Saved as "Difficulty".
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {
using namespace engine;

class DifficultySetting : public Behaviour {
public:
    Ref<SceneObject> Panel;              // the four choices, hidden until a grown-up passes the gate
    Ref<Text> Caption;                   // on the settings panel's button: "Level: Auto"
    std::vector<Ref<SceneObject>> Marks;  // one per choice, Auto to Hard: shown on the chosen one
    Ref<Text> Now;                       // under the choices: the level the quizzes play at now

    void OnCreate() override;
    void OnActivate() override;

    // Bound to the settings panel's button.
    void Open();
    // Bound to the four choices: 0 Auto, 1 Easy, 2 Middle, 3 Hard.
    void Choose(int setting);
    void Close();

    // "Level: Auto" and the like.
    static std::string CaptionText();
    static std::string NowText();

    static void Reflect(TypeBuilder<DifficultySetting>& t);

private:
    void Show();
};

}  // namespace game
