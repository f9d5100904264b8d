#pragma once
// An RGBA8 image in memory, top row first: textures, glyphs, generated sprites, screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, RGBA, rows from the top

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void FlipVertically();
};

// PNG files through stb. Both report a readable reason in *error and leave `out` empty on failure.
bool LoadPng(const std::string& path, Bitmap& out, std::string* error = nullptr);
bool WritePng(const std::string& path, const Bitmap& image, std::string* error = nullptr);

}  // namespace engine
