/*
 * Loads the scene named in SceneName on a click, and polls the back key each frame, so a key still
 * held from before also quits.
 */
#include "game/frontend/MenuButton.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"

namespace game {

void MenuButton::Reflect(TypeBuilder<MenuButton>& t) {
    t.Field("SceneName", &MenuButton::SceneName);
    t.Method("ButtonClick", &MenuButton::ButtonClick);
}

void MenuButton::ButtonClick() { Scenes::Get().LoadScene(SceneName); }

void MenuButton::OnFrame() {
    if (Input::GetKey(KeyCode::Escape)) Application::Quit();
}

}  // namespace game
