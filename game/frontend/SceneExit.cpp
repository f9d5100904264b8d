#include "game/frontend/SceneExit.h"

#include "engine/input/Input.h"
#include "engine/scene/Scenes.h"

namespace game {

// The build list may not hold it; the scene manager then says so in one line.
void SceneExit::OnFrame() {
    if (Input::GetKeyDown(KeyCode::Escape)) Scenes::Get().LoadScene("SchoolSceneMenu");
}

}  // namespace game
