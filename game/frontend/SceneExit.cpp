#include "game/frontend/SceneExit.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"

namespace game {

// The build list may not hold it; the scene manager then says so in one line.
void SceneExit::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) SceneManager::Get().LoadScene("SchoolSceneMenu");
}

}  // namespace game
