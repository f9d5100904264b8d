// The bytes as a prefab file (prefabs/fuzz.json in this process's assets folder): instantiated
// on its own, then placed twice by a scene, once as it is and once with the overrides a scene
// gives an instance (name, active flag, transform, its own components again, an added child).
// Each build that succeeds plays a headless frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"
#include "fuzz/FuzzGame.h"

namespace {

constexpr const char* kAsset = "prefabs/fuzz.json";

// The override pass merges components by type, so giving the prefab's own list back to the
// instance reaches every field it has without knowing the types.
std::string SceneWithInstances(const std::string& prefabText) {
    using nlohmann::json;
    json over = {{"id", "over"},
                 {"name", "Overridden"},
                 {"prefab", kAsset},
                 {"active", true},
                 {"transform", {{"position", {1, 2, 3}}, {"rotation", {0, 90, 0}}, {"scale", 2}}},
                 {"children", json::array({json{{"name", "Added"}}})}};
    json doc = json::parse(prefabText, nullptr, false);
    if (doc.is_object()) {
        auto obj = doc.find("object");
        if (obj != doc.end() && obj->is_object()) {
            auto comps = obj->find("components");
            if (comps != obj->end()) over["components"] = *comps;
            if (obj->contains("rect")) {
                over.erase("transform");
                over["rect"] = {{"anchor", "center"}, {"pos", {10, 20}}, {"size", {100, 50}}};
            }
        }
    }
    json scene = {{"objects", json::array({json{{"id", "plain"}, {"prefab", kAsset}}, over})}};
    return scene.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::StartGameOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!fuzz::WriteFile(fuzz::AssetsDir() / kAsset, text)) std::abort();

    if (engine::CreateFromPrefab(kAsset)) fuzz::StepFrames(1);
    fuzz::ResetGame();

    if (engine::Scenes::Get().LoadSceneFromText("FuzzPrefab", SceneWithInstances(text))) fuzz::StepFrames(1);
    fuzz::ResetGame();
    return 0;
}
