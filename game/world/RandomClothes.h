#pragma once
// Dresses a background child in a random outfit texture on its first frame.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Texture.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class RandomClothes : public Behaviour {
public:
    int matInd = 0;  // which material of the child's mesh to dress
    std::vector<std::shared_ptr<Texture>> textures;

    void OnFirstFrame() override;
    static void Reflect(TypeBuilder<RandomClothes>& t);
};

}  // namespace game
