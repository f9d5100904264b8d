#include "engine/ui/Sprite.h"

#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_DEPRECATION
#include <stb/stb_image.h>

namespace engine {

Color Sprite::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        if (error) *error = "a sprite needs width x height x 4 bytes of RGBA";
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->width = width;
    s->height = height;
    s->pixels = std::move(rgba);
    return s;
}

namespace {
// stb's reasons are fixed strings but one: an unknown chunk's message carries the chunk's type
// bytes from the file, and a few failures leave no reason at all.
std::string PlainReason(const char* stbReason) {
    const std::string r = stbReason ? stbReason : "";
    if (r.empty()) return "the file is damaged or truncated";
    if (r.find("chunk not known") != std::string::npos) return "the file is damaged (an unknown chunk)";
    return "the file is damaged or not a PNG (" + r + ")";
}
}  // namespace

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // stb keeps the last reason, and stbi_info's probing of other formats leaves one behind:
    // each call starts from none. The size comes from the header, before anything is decoded.
    stbi__g_failure_reason = nullptr;
    if (!stbi_info(path.c_str(), &w, &h, &channels)) {
        if (error) *error = "cannot read the picture's size: " + PlainReason(stbi_failure_reason());
        return nullptr;
    }
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        if (error)
            *error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; pictures are limited to " +
                     std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide);
        return nullptr;
    }
    stbi__g_failure_reason = nullptr;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = "cannot decode the picture: " + PlainReason(stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(rgba), error);
}

std::string SpriteFileFor(const std::string& name) {
    std::string rel = name.rfind("pictures/", 0) == 0 ? name : "pictures/" + name;
    if (rel.size() < 4 || rel.compare(rel.size() - 4, 4, ".png") != 0) rel += ".png";
    return rel;
}

void RegisterSpriteLoader() {
    Assets::Get().RegisterLoader<Sprite>("sprite", [](const std::string& name, const std::string& root, std::string& error) -> std::shared_ptr<Asset> {
        const std::string rel = SpriteFileFor(name);
        const std::string path = root + "/" + rel;
        if (!std::filesystem::is_regular_file(path)) {
            error = "sprite '" + name + "' not found (" + rel + " in the assets folder)";
            return nullptr;
        }
        std::string e;
        auto s = Sprite::LoadFile(path, &e);
        if (!s) error = "sprite '" + name + "' (" + rel + "): " + e;
        return s;
    }, /*anyThread=*/true);  // stb decodes into the sprite alone
}

}  // namespace engine
