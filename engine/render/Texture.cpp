/*
 * Wraps decoded pixels in a shared Texture and registers a loader that does this for PNG files by
 * asset name. The loader checks the path, decodes the file and hands the bitmap to FromBitmap;
 * either failure fills error and returns null.
 */
#include "engine/render/Texture.h"

#include <filesystem>

namespace engine {

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap image, std::string name) {
    auto t = std::make_shared<Texture>();
    t->image = std::move(image);
    t->name = std::move(name);
    return t;
}

void RegisterTextureLoader() {
    // The anyThread flag stays at its default of false, so StartPrefetch passes textures by.
    Assets::Get().RegisterLoader<Texture>("texture", [](const std::string& name, const std::string& root, std::string& error) -> std::shared_ptr<Asset> {
        std::string path = root + "/pictures/" + name + ".png";
        if (!std::filesystem::is_regular_file(path)) {
            error = "texture '" + name + "' not found (pictures/" + name + ".png in the assets folder)";
            return nullptr;
        }
        Bitmap image;
        std::string why;
        if (!LoadPng(path, image, &why)) {
            error = "texture '" + name + "': " + why;
            return nullptr;
        }
        return Texture::FromBitmap(std::move(image), name);
    });
}

}  // namespace engine
