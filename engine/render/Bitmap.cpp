/*
 * Fills and flips RGBA8 pixels in memory and moves them to and from PNG files through stb. The
 * file functions return false on failure and write a message only if the caller passed a string
 * for it. LoadPng empties its result first and fills it only after decoding has succeeded.
 */
#include "engine/render/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

// The implementations live in Debian's libstb; only the declarations are included here.
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/scene/Asset.h"

namespace engine {

void Bitmap::Fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Stops before an incomplete last pixel, and does nothing on an empty image.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
}

void Bitmap::FlipVertically() {
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends inwards; with 5 rows, 0 and 4 then 1 and 3 change places and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[size_t(y) * row];
        uint8_t* b = &pixels[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool LoadPng(const std::string& path, Bitmap& out, std::string* error) {
    out = Bitmap{};
    int w = 0, h = 0, n = 0;
    // stb's reasons may be left over from an earlier call, or carry bytes of the file: not used.
    if (!stbi_info(path.c_str(), &w, &h, &n)) {
        if (error) *error = "cannot read image '" + path + "' (missing, damaged or not a PNG)";
        return false;
    }
    // Checked from the header alone, so an oversized picture is refused before memory is spent on
    // decoding it.
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        if (error)
            *error = "image '" + path + "' is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; pictures are limited to " +
                     std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide);
        return false;
    }
    // The 4 asks for RGBA whatever the file holds, which makes the buffer exactly the size copied
    // below; n receives the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = "cannot decode image '" + path + "' (the file is damaged)";
        return false;
    }
    out = Bitmap(w, h);
    std::memcpy(out.pixels.data(), data, out.pixels.size());
    stbi_image_free(data);
    return true;
}

bool WritePng(const std::string& path, const Bitmap& image, std::string* error) {
    // The fields are public and may disagree; stb would read past the end of a pixel list that is
    // too short.
    if (image.Empty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = "no image to write to '" + path + "'";
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself: the write below then fails and gives the message.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // This stb setting is global, so it is set before each write to keep the top row first.
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = "cannot write '" + path + "' (check that the folder exists and is writable)";
        return false;
    }
    return true;
}

}  // namespace engine
