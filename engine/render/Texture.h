#pragma once
// A picture used as a material texture: an asset named like "pics/apple", read from
// assets/pictures/<name>.png. The renderer uploads it to the GPU on first use.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/scene/Asset.h"

namespace engine {

class Texture : public Asset {
public:
    Bitmap image;
    // Bumped when the pixels change so the renderer uploads them again.
    uint32_t version = 0;

    static std::shared_ptr<Texture> FromBitmap(Bitmap image, std::string name = {});
};

// Registers the "texture" loader with the asset registry (called by RegisterRenderComponentTypes).
void RegisterTextureLoader();

}  // namespace engine
