#pragma once
// A picture for images: decoded RGBA pixels, rows from the top. Scenes name sprites by their
// path under assets/pictures without the extension ("ui/button_green" is
// assets/pictures/ui/button_green.png); RegisterUiTypes installs the loader.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Asset.h"

namespace engine {

class Sprite : public Asset {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4 bytes, RGBA, top row first
    float pixelsPerUnit = 100;

    Vec2 Size() const { return {float(width), float(height)}; }
    // RGBA at a pixel (x from the left, y from the top); transparent black outside.
    Color PixelAt(int x, int y) const;

    // A sprite from pixels made in code (tests, generated pictures). Null with an error when
    // the buffer does not hold width x height x 4 bytes.
    static std::shared_ptr<Sprite> FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string* error = nullptr);
    // Decodes a PNG (or any picture stb_image reads), up to kMaxPictureSide a side. Null with an
    // error on failure; the error names no bytes of the file.
    static std::shared_ptr<Sprite> LoadFile(const std::string& path, std::string* error = nullptr);
};

// The file a sprite name stands for, relative to the assets folder.
std::string SpriteFileFor(const std::string& name);
// Registers the "sprite" loader with Assets (RegisterUiTypes calls it).
void RegisterSpriteLoader();

}  // namespace engine
