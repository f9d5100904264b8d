#pragma once
// A button that loads a named scene; holding the back key quits the game.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class MenuButton : public Behaviour {
public:
    std::string SceneName;
    void ButtonClick();
    void OnFrame() override;
    static void Reflect(TypeBuilder<MenuButton>& t);
};

}  // namespace game
