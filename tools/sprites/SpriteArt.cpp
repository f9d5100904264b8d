#include "tools/sprites/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sprites {
using engine::Bitmap;

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> p = {
        // fruit
        {"apple", "\xF0\x9F\x8D\x8E"}, {"banana", "\xF0\x9F\x8D\x8C"}, {"grapes", "\xF0\x9F\x8D\x87"},
        {"orange", "\xF0\x9F\x8D\x8A"}, {"strawberry", "\xF0\x9F\x8D\x93"}, {"watermelon", "\xF0\x9F\x8D\x89"},
        {"pear", "\xF0\x9F\x8D\x90"}, {"cherries", "\xF0\x9F\x8D\x92"},
        // animals
        {"cat", "\xF0\x9F\x90\xB1"}, {"dog", "\xF0\x9F\x90\xB6"}, {"cow", "\xF0\x9F\x90\xAE"}, {"pig", "\xF0\x9F\x90\xB7"},
        {"rabbit", "\xF0\x9F\x90\xB0"}, {"lion", "\xF0\x9F\xA6\x81"}, {"elephant", "\xF0\x9F\x90\x98"},
        {"fish", "\xF0\x9F\x90\x9F"}, {"bird", "\xF0\x9F\x90\xA6"}, {"horse", "\xF0\x9F\x90\xB4"},
        // school things
        {"book", "\xF0\x9F\x93\x95"}, {"pencil", "\xE2\x9C\x8F"}, {"scissors", "\xE2\x9C\x82"},
        {"backpack", "\xF0\x9F\x8E\x92"}, {"ruler", "\xF0\x9F\x93\x8F"}, {"crayon", "\xF0\x9F\x96\x8D"},
        // vehicles
        {"bus", "\xF0\x9F\x9A\x8C"}, {"car", "\xF0\x9F\x9A\x97"}, {"bicycle", "\xF0\x9F\x9A\xB2"},
        {"train", "\xF0\x9F\x9A\x86"}, {"airplane", "\xE2\x9C\x88"}, {"sailboat", "\xE2\x9B\xB5"},
    };
    return p;
}

const std::vector<Picture>& Icons() {
    static const std::vector<Picture> p = {
        {"play", "\xE2\x96\xB6"}, {"settings", "\xE2\x9A\x99"}, {"home", "\xF0\x9F\x8F\xA0"}, {"again", "\xF0\x9F\x94\x81"},
        {"next", "\xE2\x8F\xAD"}, {"yes", "\xE2\x9C\x85"}, {"no", "\xE2\x9D\x8C"}, {"hand", "\xE2\x9C\x8B"},
        {"homework", "\xF0\x9F\x93\x9D"}, {"hint", "\xF0\x9F\x92\xA1"}, {"picture", "\xF0\x9F\x96\xBC"}, {"star", "\xE2\xAD\x90"},
        {"door", "\xF0\x9F\x9A\xAA"}, {"days", "\xF0\x9F\x93\x85"}, {"pause", "\xE2\x8F\xB8"}, {"question", "\xE2\x9D\x93"},
        {"jump", "\xE2\xAC\x86"}, {"boy", "\xF0\x9F\x91\xA6"}, {"girl", "\xF0\x9F\x91\xA7"}, {"games", "\xF0\x9F\x8E\xAE"},
        {"friends", "\xF0\x9F\x91\xAB"}, {"skip", "\xE2\x8F\xA9"}, {"go", "\xF0\x9F\x8F\x83"}, {"video", "\xF0\x9F\x8E\xAC"},
        {"voice_loud", "\xF0\x9F\x94\x8A"}, {"voice_quiet", "\xF0\x9F\x94\x89"}, {"voice_off", "\xF0\x9F\x94\x87"},
        {"words", "\xF0\x9F\x92\xAC"}, {"words_big", "\xF0\x9F\x94\xA0"}, {"words_off", "\xF0\x9F\x9A\xAB"},
    };
    return p;
}

namespace {
struct Rgba {
    float r, g, b, a;
};

// Paints `color` over the bitmap wherever `inside(x, y)` holds, with 4 x 4 samples per pixel so
// edges are smooth. Coordinates are in pixels from the top-left.
void Paint(Bitmap& img, const std::function<bool(float, float)>& inside, Rgba c) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
            if (!hits) continue;
            float a = c.a * float(hits) / 16.0f;
            uint8_t* p = img.At(x, y);
            float da = p[3] / 255.0f;
            float oa = a + da * (1 - a);
            auto mix = [&](uint8_t d, float s) {
                return uint8_t(std::clamp((s * a + d / 255.0f * da * (1 - a)) / std::max(oa, 1e-6f), 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            p[0] = mix(p[0], c.r);
            p[1] = mix(p[1], c.g);
            p[2] = mix(p[2], c.b);
            p[3] = uint8_t(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
}

auto RoundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && std::hypot(x - cx, y - cy) <= r;
    };
}
auto Disk(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; };
}
auto Ring(float cx, float cy, float r, float w) {
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= w / 2; };
}
// Even-odd rule over a closed polygon.
auto Poly(std::vector<std::pair<float, float>> pts) {
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i < 10; ++i) {
        float a = -3.14159265f / 2 + float(i) * 3.14159265f / 5;
        float r = i % 2 ? inner : outer;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{1.0f, 0.78f, 0.15f, 1}, kGoldDark{0.8f, 0.52f, 0.05f, 1}, kGoldLight{1.0f, 0.88f, 0.4f, 1};

// UI shapes are white (or light) so an Image's colour tints them.
Bitmap Button() {
    Bitmap b(256, 96);
    Paint(b, RoundRect(2, 6, 254, 94, 30), {0, 0, 0, 0.25f});  // soft lower edge
    Paint(b, RoundRect(2, 2, 254, 88, 30), kWhite);
    Paint(b, RoundRect(10, 8, 246, 40, 18), {1, 1, 1, 0.35f});
    return b;
}
Bitmap Circle() {
    Bitmap b(128, 128);
    Paint(b, Disk(64, 64, 62), kWhite);
    return b;
}
Bitmap Panel() {
    Bitmap b(256, 256);
    Paint(b, RoundRect(2, 2, 254, 254, 28), {0.82f, 0.84f, 0.88f, 1});
    Paint(b, RoundRect(8, 8, 248, 248, 22), kWhite);
    return b;
}
Bitmap Arrow() {
    Bitmap b(128, 128);
    auto shape = [](float grow) {
        return Poly({{64, 6 - grow}, {122 + grow, 64}, {86 + grow * 0.4f, 64}, {86 + grow * 0.4f, 122 + grow}, {42 - grow * 0.4f, 122 + grow},
                     {42 - grow * 0.4f, 64}, {6 - grow, 64}});
    };
    Paint(b, shape(4), {0.15f, 0.15f, 0.2f, 1});
    Paint(b, shape(0), kWhite);
    return b;
}
Bitmap JoystickBase() {
    Bitmap b(256, 256);
    Paint(b, Disk(128, 128, 124), {1, 1, 1, 0.25f});
    Paint(b, Ring(128, 128, 118, 8), {1, 1, 1, 0.8f});
    for (int i = 0; i < 4; ++i) {
        float a = float(i) * 3.14159265f / 2;
        float cx = 128 + 92 * std::cos(a), cy = 128 + 92 * std::sin(a);
        float dx = std::cos(a), dy = std::sin(a);
        // Small triangles pointing out in the four directions.
        Paint(b, Poly({{cx + dx * 14, cy + dy * 14}, {cx - dy * 12, cy + dx * 12}, {cx + dy * 12, cy - dx * 12}}), {1, 1, 1, 0.7f});
    }
    return b;
}
Bitmap JoystickKnob() {
    Bitmap b(128, 128);
    Paint(b, Disk(64, 66, 60), {0, 0, 0, 0.3f});
    Paint(b, Disk(64, 62, 58), kWhite);
    Paint(b, Disk(56, 50, 30), {1, 1, 1, 0.5f});
    Paint(b, Ring(64, 62, 52, 3), {0.8f, 0.82f, 0.86f, 1});
    return b;
}
Bitmap Lock() {
    Bitmap b(128, 128);
    Rgba steel{0.55f, 0.58f, 0.64f, 1};
    // The shackle: the upper half of a thick ring above the body.
    auto shackle = [](float x, float y) { return y <= 62 && std::abs(std::hypot(x - 64, y - 50) - 28) <= 8; };
    Paint(b, [&](float x, float y) { return shackle(x, y) || (y > 46 && y <= 62 && (std::abs(x - 36) <= 8 || std::abs(x - 92) <= 8)); }, steel);
    Paint(b, RoundRect(20, 58, 108, 122, 12), kGold);
    Paint(b, RoundRect(26, 64, 102, 78, 7), {1, 1, 1, 0.3f});
    Paint(b, Disk(64, 86, 9), {0.3f, 0.2f, 0.05f, 1});
    Paint(b, Poly({{60, 88}, {68, 88}, {71, 108}, {57, 108}}), {0.3f, 0.2f, 0.05f, 1});
    return b;
}
Bitmap Star() {
    Bitmap b(128, 128);
    Paint(b, Poly(StarPoints(64, 68, 62, 26)), kGoldDark);
    Paint(b, Poly(StarPoints(64, 68, 52, 21)), kGold);
    Paint(b, Poly(StarPoints(60, 60, 24, 10)), {1, 1, 1, 0.35f});
    return b;
}
Bitmap Coin() {
    Bitmap b(128, 128);
    Paint(b, Disk(64, 64, 62), kGoldDark);
    Paint(b, Disk(64, 62, 56), kGold);
    Paint(b, Ring(64, 62, 44, 5), kGoldDark);
    Paint(b, Poly(StarPoints(64, 64, 26, 11)), kGoldLight);
    return b;
}
}  // namespace

const std::vector<UiSprite>& UiSprites() {
    static const std::vector<UiSprite> s = {
        {"button", Button}, {"circle", Circle}, {"panel", Panel}, {"arrow", Arrow}, {"joystick_base", JoystickBase},
        {"joystick_knob", JoystickKnob}, {"lock", Lock}, {"star", Star}, {"coin", Coin},
    };
    return s;
}

}  // namespace sprites
