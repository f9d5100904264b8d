// Writes the picture sprites into the assets folder: pics/<name>.png from the colour emoji font
// and ui/<name>.png drawn in code. Usage: sd_sprites [pictures folder]
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/Font.h"
#include "tools/sprites/SpriteArt.h"

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1] : SD_PICTURES_DIR;
    int failed = 0, written = 0;
    for (const auto& p : sprites::Pictures()) {
        engine::Bitmap img;
        std::string err;
        if (!engine::RenderEmoji(p.emoji, img, &err) || !engine::WritePng(root + "/pics/" + p.name + ".png", img, &err)) {
            std::fprintf(stderr, "sd_sprites: %s: %s\n", p.name, err.c_str());
            ++failed;
            continue;
        }
        ++written;
    }
    std::filesystem::create_directories(root + "/icons");
    for (const auto& p : sprites::Icons()) {
        engine::Bitmap img;
        std::string err;
        if (!engine::RenderEmoji(p.emoji, img, &err) || !engine::WritePng(root + "/icons/" + p.name + ".png", img, &err)) {
            std::fprintf(stderr, "sd_sprites: icon %s: %s\n", p.name, err.c_str());
            ++failed;
            continue;
        }
        ++written;
    }
    for (const auto& s : sprites::UiSprites()) {
        std::string err;
        if (!engine::WritePng(root + "/ui/" + s.name + ".png", s.draw(), &err)) {
            std::fprintf(stderr, "sd_sprites: %s: %s\n", s.name, err.c_str());
            ++failed;
            continue;
        }
        ++written;
    }
    std::printf("sd_sprites: %d pictures written to %s\n", written, root.c_str());
    return failed ? 1 : 0;
}
