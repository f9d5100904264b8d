// Writes the picture sprites into the assets folder: pics/<name>.png from the colour emoji font
// or drawn in code, with pics/catalogue.json naming each picture's theme and second names, and
// ui/<name>.png drawn in code. Usage: sd_sprites [pictures folder]
// | sd_sprites --sheet OUT.png [pictures folder] | sd_sprites --example-pack DIR
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/render/Font.h"
#include "tools/sprites/SpriteArt.h"

namespace {
// A contact sheet of the quiz pictures with their names, to look at them all at once.
bool WriteSheet(const std::string& root, const std::string& path) {
    const auto& pics = sprites::Pictures();
    // Rounds the row count up so a part-filled last row still gets space: 23 pictures give (23 +
    // 9) / 10 = 3 rows.
    const int cols = 10, cw = 150, ch = 170, rows = int(pics.size() + cols - 1) / cols;
    engine::Bitmap sheet(cols * cw, rows * ch);
    sheet.Fill(40, 50, 56, 255);  // the name quiz's dark board
    engine::FontAtlas& font = engine::FontAtlas::Get();
    for (size_t i = 0; i < pics.size(); ++i) {
        const int x0 = int(i % cols) * cw, y0 = int(i / cols) * ch;
        engine::Bitmap img;
        // Reads the PNG files back from the pictures folder instead of drawing them, so a normal
        // run has to come first. A picture that cannot be loaded leaves its cell dark and without
        // a name, and the others keep their places.
        if (!engine::LoadPng(root + "/pics/" + pics[i].name + ".png", img)) continue;
        // Both loop limits include the margin, so a larger picture is cropped at its cell's edge
        // and cannot spill into the next one.
        for (int y = 0; y < img.height && y + 8 < ch; ++y)
            for (int x = 0; x < img.width && x + 7 < cw; ++x) {
                const uint8_t* s = img.At(x, y);
                uint8_t* d = sheet.At(x0 + 7 + x, y0 + 8 + y);
                const int a = s[3];
                // Blends by the picture's own alpha: 0 keeps the board, 255 replaces it. The
                // sheet's fourth channel is left as Fill set it.
                for (int k = 0; k < 3; ++k) d[k] = uint8_t((s[k] * a + d[k] * (255 - a)) / 255);
            }
        if (!font.Ready()) continue;
        // Centres the name in its cell. A name wider than 150 pixels starts left of the cell,
        // which in the first column makes pen negative.
        float pen = float(x0) + (float(cw) - font.MeasureWidth(pics[i].name, 20)) / 2;
        // Takes each byte as one character, so the names need to be plain ASCII.
        for (const char* c = pics[i].name; *c; ++c) {
            const engine::GlyphInfo* g = font.Glyph(char32_t(*c), 20);
            if (!g) continue;
            for (int gy = 0; gy < g->h; ++gy)
                for (int gx = 0; gx < g->w; ++gx) {
                    const int px = int(pen) + g->bearingX + gx, py = y0 + 158 - g->bearingY + gy;
                    // Names that overhang the outer columns would otherwise index outside the
                    // sheet.
                    if (px < 0 || py < 0 || px >= sheet.width || py >= sheet.height) continue;
                    const int a = font.Image().At(g->x + gx, g->y + gy)[3];
                    uint8_t* d = sheet.At(px, py);
                    // Draws white text, using the alpha of the font atlas as coverage.
                    for (int k = 0; k < 3; ++k) d[k] = uint8_t((255 * a + d[k] * (255 - a)) / 255);
                }
            pen += g->advance;
        }
    }
    return engine::WritePng(path, sheet);
}

// The example picture pack of the README: four farm pictures and their pack.json (its speech
// is made by festival, see docs/example-pack/README.md).
int WriteExamplePack(const std::string& dir) {
    struct Pic {
        const char* file;
        const char* emoji;
    };
    const Pic pics[] = {{"goat.png", "\xF0\x9F\x90\x90"}, {"rooster.png", "\xF0\x9F\x90\x93"},
                        {"sunflower.png", "\xF0\x9F\x8C\xBB"}, {"our-farmhouse.png", "\xF0\x9F\x8F\xA1"}};
    std::filesystem::create_directories(dir);
    // Stops at the first failure, so pack.json is written only after all four pictures have
    // succeeded.
    for (const auto& p : pics) {
        engine::Bitmap img;
        std::string err;
        if (!engine::RenderEmoji(p.emoji, img, &err) || !engine::WritePng(dir + "/" + p.file, img, &err)) {
            std::fprintf(stderr, "sd_sprites: %s: %s\n", p.file, err.c_str());
            return 1;
        }
    }
    std::ofstream out(dir + "/pack.json", std::ios::binary);
    // A picture's file defaults to its name plus .png, as with goat. Only farmhouse needs a
    // "picture" entry, because its file is called our-farmhouse.png. Keep these entries in step
    // with the file names in pics above.
    out << "{\n  \"theme\": \"farm\",\n  \"language\": \"en\",\n  \"pictures\": [\n"
           "    {\"name\": \"goat\"},\n    {\"name\": \"rooster\", \"also\": [\"cockerel\"]},\n    {\"name\": \"sunflower\"},\n"
           "    {\"name\": \"farmhouse\", \"picture\": \"our-farmhouse.png\"}\n  ]\n}\n";
    return out ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    // WriteExamplePack already returns an exit code, while WriteSheet returns true on success and
    // has to be turned into one.
    if (argc > 2 && std::string(argv[1]) == "--example-pack") return WriteExamplePack(argv[2]);
    if (argc > 2 && std::string(argv[1]) == "--sheet") return WriteSheet(argc > 3 ? argv[3] : SD_PICTURES_DIR, argv[2]) ? 0 : 1;
    const std::string root = argc > 1 ? argv[1] : SD_PICTURES_DIR;
    int failed = 0, written = 0;
    // The catalogue: the format of a teacher's picture pack (README "Picture packs"), with a
    // theme on each picture.
    std::string catalogue = "{\n \"language\": \"en\",\n \"pictures\": [\n";
    // The strings go into the JSON unescaped, so names, themes and second names must not contain
    // quotes or backslashes.
    for (const auto& p : sprites::Pictures()) {
        catalogue += std::string("  {\"name\": \"") + p.name + "\", \"theme\": \"" + (p.theme ? p.theme : "") + "\"";
        if (p.also) {
            catalogue += ", \"also\": [";
            std::string also = p.also;
            // Splits the second names at the commas. When no comma is left, min() turns npos into
            // the string's length, and the next start lies past the end and stops the loop.
            // "auto,car" gives 0 to 4, then 5 to 8, then at = 9. Spaces around a comma would stay
            // in the name.
            for (size_t at = 0, n = 0; at <= also.size(); ++n) {
                size_t comma = std::min(also.find(',', at), also.size());
                catalogue += std::string(n ? ", " : "") + "\"" + also.substr(at, comma - at) + "\"";
                at = comma + 1;
            }
            catalogue += "]";
        }
        // Finds the last entry by address to leave out its comma, which works because p is a
        // reference and Pictures() returns the same vector on each call.
        catalogue += std::string("}") + (&p == &sprites::Pictures().back() ? "\n" : ",\n");
    }
    catalogue += " ]\n}\n";
    // The stream creates the file but not its folder, so pics/ must exist already. A failure is
    // counted and the pictures are still attempted.
    if (std::ofstream out(root + "/pics/catalogue.json", std::ios::binary); !(out << catalogue)) {
        std::fprintf(stderr, "sd_sprites: cannot write %s/pics/catalogue.json\n", root.c_str());
        ++failed;
    }
    for (const auto& p : sprites::Pictures()) {
        engine::Bitmap img;
        std::string err;
        // A draw function wins over the emoji. It signals failure only by returning an empty
        // bitmap, in which case err stays empty and the message shows just the name.
        if (p.draw) img = p.draw();
        else if (!engine::RenderEmoji(p.emoji, img, &err)) img = {};
        if (img.Empty() || !engine::WritePng(root + "/pics/" + p.name + ".png", img, &err)) {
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
    // Failures above do not end the run, so one bad sprite costs only itself, but any of them
    // makes the exit code 1.
    return failed ? 1 : 0;
}
