#include "game/world/LookCamera.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace game {

void LookCamera::OnFirstFrame() {
    if (Camera* c = Camera::main()) {
        mainCam = c->transform();
    } else {
        Log::Warning("LookCamera on '" + object()->name +
                     "': no main camera on its first frame; it keeps its rotation. Tag the scene's camera \"MainCamera\".");
    }
}

void LookCamera::OnPhysicsStep() {
    // The camera taken on the first frame, even if another one becomes the main camera later.
    if (Transform* cam = mainCam.Get()) transform()->LookAt(cam->position());
}

}  // namespace game
