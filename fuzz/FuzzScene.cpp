// The bytes as a scene file: parsed and built with every engine and game type registered, as the
// game does; a scene that loads plays two headless frames and is then unloaded by a switch to an
// empty scene. Refusing the file is a fine outcome; a crash, a hang or a sanitizer report is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/Scenes.h"
#include "fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartGameOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Scenes& scenes = engine::Scenes::Get();
    if (scenes.LoadSceneFromText("Fuzz", text)) {
        fuzz::StepFrames(2);
        // Unloading the way a scene change does it: OnDeactivate and OnRemove of everything
        // that does not survive.
        if (scenes.LoadSceneFromText("Empty", R"({"objects": []})")) fuzz::StepFrames(1);
    }
    fuzz::ResetGame();
    return 0;
}
