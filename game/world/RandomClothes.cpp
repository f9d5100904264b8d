#include "game/world/RandomClothes.h"

#include <random>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshDraw.h"

namespace game {

namespace {
std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
}  // namespace

void RandomClothes::OnFirstFrame() {
    const std::string& who = object()->name;
    MeshDraw* mesh = object()->GetInChildren<MeshDraw>();
    if (!mesh) {
        Log::Error("RandomClothes on '" + who + "': no MeshDraw in its hierarchy to dress; add the child's figure.");
        return;
    }
    // A renderer here has one material, already its own instance: other children keep theirs.
    if (matInd != 0) {
        Log::Error("RandomClothes on '" + who + "': matInd " + std::to_string(matInd) +
                   " is not a material of its MeshDraw (it has one, number 0); set matInd to 0.");
        return;
    }
    if (textures.empty()) {
        Log::Error("RandomClothes on '" + who + "': 'textures' is empty; list the outfit textures to pick from.");
        return;
    }
    std::uniform_int_distribution<size_t> pick(0, textures.size() - 1);
    Material& m = mesh->material();
    // Two independent draws: the glow map need not match the outfit.
    m.SetTexture("_MainTex", textures[pick(Rng())]);
    m.SetTexture("_EmissionMap", textures[pick(Rng())]);
}

void RandomClothes::Reflect(TypeBuilder<RandomClothes>& t) {
    t.Field("matInd", &RandomClothes::matInd);
    t.Field("textures", &RandomClothes::textures);
}

}  // namespace game
