/*
 * Draws the interface sprites and quiz pictures in code, and keeps the tables that tie a name to
 * emoji text or to a drawing function. A shape is a predicate on (x, y); Paint samples it and
 * blends a colour over what the bitmap already holds, so the order of the Paint calls is the order
 * of the layers. Digits takes its coverage from the font atlas instead, so the atlas has to be
 * ready before a number picture is drawn. The tables hold the functions themselves, so building a
 * table draws nothing.
 */
#include "tools/sprites/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Font.h"

namespace sprites {
using engine::Bitmap;

// Only the first two fields of each Picture are given here. Names may repeat between the tables:
// "star" is also in UiSprites() and Pictures(), and "hand" is in Pictures() with other bytes, so a
// name identifies a picture only together with its table.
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
// Channels run from 0 to 1 and are not premultiplied by alpha; the blending code relies on that.
struct Rgba {
    float r, g, b, a;
};

// Paints `color` over the bitmap wherever `inside(x, y)` holds, with 4 x 4 samples per pixel so
// edges are smooth. Coordinates are in pixels from the top-left.
void Paint(Bitmap& img, const std::function<bool(float, float)>& inside, Rgba c) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Counts how many of the 16 sample points, at offsets 0.125, 0.375, 0.625 and 0.875 on
            // both axes, fall inside the shape.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
            if (!hits) continue;
            // Coverage scales the alpha: 8 hits of 16 with a colour alpha of 0.5 give 0.25.
            float a = c.a * float(hits) / 16.0f;
            uint8_t* p = img.At(x, y);
            float da = p[3] / 255.0f;
            // Source-over blending: a = 0.25 over a stored alpha of 0.5 gives 0.25 + 0.5 * 0.75 =
            // 0.625.
            float oa = a + da * (1 - a);
            // The weighted sum is divided by the resulting alpha because the bitmap stores plain,
            // not premultiplied, colour. The small floor avoids a division by zero when both
            // alphas are 0, and the added 0.5 rounds to the nearest byte.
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
        // (cx, cy) is the nearest point of the rectangle shrunk by r on each side, and the sample
        // must lie within r of it. For Panel's outer shape the corner (2, 2) is measured from (30,
        // 30), about 39.6 away, which is more than 28, so it is cut off.
        float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && std::hypot(x - cx, y - cy) <= r;
    };
}
auto Disk(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; };
}
auto Ring(float cx, float cy, float r, float w) {
    // The width is split evenly about the radius: r = 118 with w = 8 covers distances from 114 to
    // 122.
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= w / 2; };
}
// Even-odd rule over a closed polygon.
auto Poly(std::vector<std::pair<float, float>> pts) {
    // The points are moved into the lambda, so the predicate owns them and may outlive the call
    // that made it.
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        // j starts at the last point, so the closing edge is tested too and callers need not
        // repeat the first point.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            // An edge counts when its ends lie on different sides of y and the crossing is to the
            // right of x. The strict comparison on both ends makes a shared vertex count properly,
            // and it rejects horizontal edges before the division by yj - yi.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> p;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The start at
    // -90 degrees points up because y grows downwards: centre (64, 68) with outer radius 62 puts
    // the first tip at (64, 6).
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
    // The face ends at y = 88 while the shadow beneath runs on to 94, so a strip of shadow stays
    // visible below it.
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
    // Both the inset and the radius change by 6, so the two shapes share their corner centres,
    // such as (30, 30), and the grey border keeps an even width round the corners.
    Paint(b, RoundRect(8, 8, 248, 248, 22), kWhite);
    return b;
}
Bitmap Arrow() {
    Bitmap b(128, 128);
    // With grow = 4 the tip moves from y = 6 to y = 2 and the shaft widens from 42..86 to
    // 40.4..87.6. The underside of the head stays at y = 64 for any grow.
    auto shape = [](float grow) {
        return Poly({{64, 6 - grow}, {122 + grow, 64}, {86 + grow * 0.4f, 64}, {86 + grow * 0.4f, 122 + grow}, {42 - grow * 0.4f, 122 + grow},
                     {42 - grow * 0.4f, 64}, {6 - grow, 64}});
    };
    // The larger dark shape goes first; the white one then leaves only its rim showing.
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
        // (dx, dy) points outwards and (-dy, dx) runs across it, giving the tip and the two base
        // corners. For i = 0 the centre is (220, 128), the tip (234, 128) and the base corners
        // (220, 140) and (220, 116), all inside the ring's inner edge at 114 from the middle.
        float dx = std::cos(a), dy = std::sin(a);
        // Small triangles pointing out in the four directions.
        Paint(b, Poly({{cx + dx * 14, cy + dy * 14}, {cx - dy * 12, cy + dx * 12}, {cx + dy * 12, cy - dx * 12}}), {1, 1, 1, 0.7f});
    }
    return b;
}
Bitmap JoystickKnob() {
    Bitmap b(128, 128);
    // The shadow reaches down to y = 126 and the knob drawn over it only to 120, so the shadow
    // shows mainly below.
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
    // The ring curves inwards below its centre at y = 50, so two straight legs, 16 wide and
    // centred on x = 36 and 92 (64 plus or minus the radius 28), carry it down. The body is
    // painted afterwards from y = 58 and hides their ends.
    Paint(b, [&](float x, float y) { return shackle(x, y) || (y > 46 && y <= 62 && (std::abs(x - 36) <= 8 || std::abs(x - 92) <= 8)); }, steel);
    Paint(b, RoundRect(20, 58, 108, 122, 12), kGold);
    Paint(b, RoundRect(26, 64, 102, 78, 7), {1, 1, 1, 0.3f});
    Paint(b, Disk(64, 86, 9), {0.3f, 0.2f, 0.05f, 1});
    Paint(b, Poly({{60, 88}, {68, 88}, {71, 108}, {57, 108}}), {0.3f, 0.2f, 0.05f, 1});
    return b;
}
Bitmap Star() {
    Bitmap b(128, 128);
    // Two stars with one centre, the smaller on top, leave a dark rim; the pale third one sits up
    // and to the left as a highlight.
    Paint(b, Poly(StarPoints(64, 68, 62, 26)), kGoldDark);
    Paint(b, Poly(StarPoints(64, 68, 52, 21)), kGold);
    Paint(b, Poly(StarPoints(60, 60, 24, 10)), {1, 1, 1, 0.35f});
    return b;
}
Bitmap Coin() {
    Bitmap b(128, 128);
    Paint(b, Disk(64, 64, 62), kGoldDark);
    // The face is centred 2 pixels above the rim's disk, which leaves 4 pixels of rim at the top
    // and 8 at the bottom.
    Paint(b, Disk(64, 62, 56), kGold);
    Paint(b, Ring(64, 62, 44, 5), kGoldDark);
    Paint(b, Poly(StarPoints(64, 64, 26, 11)), kGoldLight);
    return b;
}

// Quiz pictures drawn in code, 128 x 128 like the emoji.
Bitmap Splash(Rgba c) {
    Bitmap b(128, 128);
    // A wobbly blob with a few drops, ringed in white so dark paint shows on a dark board.
    auto blob = [](float grow) {
        return [grow](float x, float y) {
            float dx = x - 62, dy = y - 64, a = std::atan2(dy, dx);
            // The radius swings with the angle, between 32 and 48 before grow. Both sines use
            // whole multiples of the angle, so the outline meets itself where atan2 jumps from pi
            // to -pi; a fractional multiple would leave a step there.
            float r = 40 + 5 * std::sin(a * 5) + 3 * std::sin(a * 3 + 1) + grow;
            return std::hypot(dx, dy) <= r;
        };
    };
    // Each row is a drop's centre x, centre y and radius.
    const float drops[3][3] = {{108, 30, 8}, {20, 104, 7}, {110, 100, 6}};
    // All the white goes down before any of the colour, so the ring of one part cannot cover the
    // paint of another.
    for (auto& d : drops) Paint(b, Disk(d[0], d[1], d[2] + 3), kWhite);
    Paint(b, blob(4), kWhite);
    for (auto& d : drops) Paint(b, Disk(d[0], d[1], d[2]), c);
    Paint(b, blob(0), c);
    Paint(b, Disk(48, 48, 10), {1, 1, 1, 0.35f});
    return b;
}
// The picture table is filled with functions that take no arguments, so each colour has its own
// wrapper round Splash.
Bitmap Red() { return Splash({0.9f, 0.12f, 0.12f, 1}); }
Bitmap Blue() { return Splash({0.1f, 0.38f, 0.95f, 1}); }
Bitmap Green() { return Splash({0.18f, 0.72f, 0.22f, 1}); }
Bitmap Yellow() { return Splash({1.0f, 0.86f, 0.08f, 1}); }
Bitmap Purple() { return Splash({0.58f, 0.22f, 0.82f, 1}); }
Bitmap Pink() { return Splash({1.0f, 0.5f, 0.75f, 1}); }
Bitmap Brown() { return Splash({0.5f, 0.3f, 0.12f, 1}); }

// A shape in rainbow bands with a dark edge: `inside(grow)` is the shape grown by `grow` pixels.
template <class F>
Bitmap Banded(F inside) {
    Bitmap b(128, 128);
    const Rgba bands[] = {{0.95f, 0.3f, 0.3f, 1}, {1.0f, 0.65f, 0.2f, 1}, {1.0f, 0.9f, 0.25f, 1},
                          {0.35f, 0.8f, 0.4f, 1}, {0.3f, 0.6f, 1.0f, 1}, {0.7f, 0.45f, 0.95f, 1}};
    // The grown dark shape is painted first, and the bands, cut from the shape at grow 0, leave
    // only its edge visible.
    Paint(b, inside(5), {0.15f, 0.15f, 0.25f, 1});
    for (int i = 0; i < 6; ++i) {
        auto in = inside(0);
        // Six bands of 20 pixels span y = 4 to 124; the third covers 44 to 64. Each includes its
        // top and excludes its bottom, so no sample falls in two bands. A shape reaching outside
        // that span at grow 0 would get no colour there.
        const float y0 = 4 + float(i) * 20, y1 = y0 + 20;
        Paint(b, [=](float x, float y) { return y >= y0 && y < y1 && in(x, y); }, bands[i]);
    }
    return b;
}
Bitmap CircleShape() { return Banded([](float g) { return Disk(64, 64, 52 + g); }); }
// The corner radius grows with the sides, which keeps the corner centres in place and the dark
// edge even.
Bitmap SquareShape() { return Banded([](float g) { return RoundRect(16 - g, 16 - g, 112 + g, 112 + g, 4 + g); }); }
Bitmap TriangleShape() {
    // Sharp corners have to move further than the sides to keep the edge about equally thick. At
    // grow 5 the tip reaches y = 0 and the base corners x = 128.5 and -0.5; what lies beyond the
    // bitmap is not drawn, since Paint visits only its pixels.
    return Banded([](float g) { return Poly({{64, 10 - g * 2}, {120 + g * 1.7f, 112 + g}, {8 - g * 1.7f, 112 + g}}); });
}
// The tips move by 1.6 times the growth, as they are sharper than the inner corners: at grow 5 the
// radii go from 60 and 25 to 68 and 30.
Bitmap StarShape() { return Banded([](float g) { return Poly(StarPoints(64, 68, 60 + g * 1.6f, 25 + g)); }); }
Bitmap HeartShape() {
    return Banded([](float g) {
        return [g](float x, float y) {
            // Growing changes the scale, 50 to 55 for the dark edge, and not an offset along the
            // outline.
            float s = 50 + g;
            // Pixels become curve coordinates with v pointing up, hence 60 - y. The factor 1.1
            // flattens the heart a little and the 0.15 moves v = 0 down to about y = 66.8 at scale
            // 50.
            float u = (x - 64) / s, v = (60 - y) / s * 1.1f + 0.15f;
            float q = u * u + v * v - 1;
            // The heart is the region where (u² + v² - 1)³ - u²v³ is not positive.
            return q * q * q - u * u * v * v * v <= 0;
        };
    });
}

// The same blend as in Paint for a single pixel whose coverage is already in c.a; a change to one
// formula belongs in the other too. Half-transparent black over opaque white gives 0.5 * 255 +
// 0.5, stored as 128.
void BlendOver(uint8_t* p, Rgba c) {
    const float a = c.a, da = p[3] / 255.0f, oa = a + da * (1 - a);
    auto mix = [&](uint8_t d, float v) {
        return uint8_t(std::clamp((v * a + d / 255.0f * da * (1 - a)) / std::max(oa, 1e-6f), 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    p[3] = uint8_t(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
}
// Blends a glyph's coverage in `color`, its pen at (x, baseline).
void Glyph(Bitmap& img, const engine::GlyphInfo& g, const Bitmap& atlas, float x, float baseline, Rgba c) {
    // bearingX moves right from the pen to the glyph's left column, and bearingY goes up from the
    // baseline to its top row, so it is subtracted.
    const int left = int(std::lround(x)) + g.bearingX, top = int(std::lround(baseline)) - g.bearingY;
    for (int gy = 0; gy < g.h; ++gy)
        for (int gx = 0; gx < g.w; ++gx) {
            const int px = left + gx, py = top + gy;
            // Pixels outside the bitmap are dropped, so a glyph or its outline may overhang the
            // border.
            if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
            // The atlas keeps the coverage in the alpha byte; g.x and g.y locate the glyph's box
            // there.
            const float a = c.a * atlas.At(g.x + gx, g.y + gy)[3] / 255.0f;
            if (a <= 0) continue;
            BlendOver(img.At(px, py), {c.r, c.g, c.b, a});
        }
}
Bitmap Digits(const char* text, Rgba c) {
    Bitmap b(128, 128);
    engine::FontAtlas& f = engine::FontAtlas::Get();
    // Without a ready font the bitmap comes back with nothing drawn, and Number then adds only its
    // dots.
    if (!f.Ready()) return b;
    const int size = 92;
    float width = 0;
    std::vector<const engine::GlyphInfo*> gs;
    for (const char* p = text; *p; ++p) {
        // Each char becomes one code point, so the text must be plain ASCII. A null glyph stays in
        // the list but adds no width and is skipped when drawing.
        gs.push_back(f.Glyph(char32_t(*p), size, engine::GlyphStyle::Bold));
        if (gs.back()) width += gs.back()->advance;
    }
    const Bitmap& atlas = f.Image();
    const Rgba edge{0.15f, 0.15f, 0.25f, 1};
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass stamps the text in the dark colour at 25 offsets, -4 to 4 in steps of 2
        // on both axes, which builds an outline. The second has reach 0 and draws it once in its
        // own colour on top.
        const int reach = pass == 0 ? 4 : 0;
        for (int oy = -reach; oy <= reach; oy += 2)
            for (int ox = -reach; ox <= reach; ox += 2) {
                // The pen restarts for every stamp so that the whole text is centred: a width of
                // 40 starts at x = 44.
                float x = 64 - width / 2;
                for (auto* g : gs) {
                    if (!g) continue;
                    Glyph(b, *g, atlas, x + float(ox), 76 + float(oy), pass == 0 ? edge : c);
                    x += g->advance;
                }
            }
    }
    return b;
}
template <int N>
Bitmap Number() {
    static const Rgba colours[] = {{0.9f, 0.2f, 0.2f, 1}, {1.0f, 0.55f, 0.1f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.2f, 0.7f, 0.3f, 1},
                                   {0.15f, 0.7f, 0.75f, 1}, {0.2f, 0.45f, 0.95f, 1}, {0.5f, 0.3f, 0.9f, 1}, {0.85f, 0.3f, 0.75f, 1},
                                   {1.0f, 0.45f, 0.6f, 1}, {0.45f, 0.65f, 0.15f, 1}};
    // The table has ten colours, so N must lie between 1 and 10.
    const Rgba c = colours[N - 1];
    Bitmap b = Digits(std::to_string(N).c_str(), c);
    // The dots to count, five to a row.
    const int rows = (N + 4) / 5;
    for (int i = 0; i < N; ++i) {
        // Only the last row may be short: N = 7 gives two rows, the second with 7 - 5 = 2 dots.
        const int row = i / 5, inRow = row == rows - 1 ? N - row * 5 : 5;
        // Dots are 23 pixels apart and each row is centred on x = 64, so the two dots in the
        // second row of seven stand at 52.5 and 75.5. A single row sits at y = 106; two rows sit
        // at 96 and 118, where the outline of radius 10 just reaches the bottom at 128.
        const float x = 64 + (float(i % 5) - float(inRow - 1) / 2) * 23, y = rows == 1 ? 106 : 96 + float(row) * 22;
        Paint(b, Disk(x, y, 10), {0.15f, 0.15f, 0.25f, 1});
        Paint(b, Disk(x, y, 8), c);
    }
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

// These strings are the theme values used in Pictures(), so a renamed theme has to change in both
// places. The shapes are filed under "colours".
const std::vector<const char*>& Themes() {
    static const std::vector<const char*> t = {"animals", "food", "school", "vehicles", "body", "colours", "numbers"};
    return t;
}

// Each entry gives a name, emoji bytes, a theme, and other names for the same thing, separated by
// commas without spaces, or nullptr. The colours and numbers entries add the function that draws
// them.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> p = {
        // food
        {"apple", "\xF0\x9F\x8D\x8E", "food", nullptr}, {"banana", "\xF0\x9F\x8D\x8C", "food", nullptr},
        {"grapes", "\xF0\x9F\x8D\x87", "food", "grape"}, {"orange", "\xF0\x9F\x8D\x8A", "food", nullptr},
        {"strawberry", "\xF0\x9F\x8D\x93", "food", nullptr}, {"watermelon", "\xF0\x9F\x8D\x89", "food", "melon"},
        {"pear", "\xF0\x9F\x8D\x90", "food", nullptr}, {"cherries", "\xF0\x9F\x8D\x92", "food", "cherry"},
        {"bread", "\xF0\x9F\x8D\x9E", "food", "loaf"}, {"cheese", "\xF0\x9F\xA7\x80", "food", nullptr},
        {"carrot", "\xF0\x9F\xA5\x95", "food", nullptr}, {"egg", "\xF0\x9F\xA5\x9A", "food", nullptr},
        {"cake", "\xF0\x9F\x8D\xB0", "food", nullptr}, {"pizza", "\xF0\x9F\x8D\x95", "food", nullptr},
        {"cookie", "\xF0\x9F\x8D\xAA", "food", "biscuit"}, {"pineapple", "\xF0\x9F\x8D\x8D", "food", nullptr},
        // animals
        {"cat", "\xF0\x9F\x90\xB1", "animals", "kitty"}, {"dog", "\xF0\x9F\x90\xB6", "animals", "puppy"},
        {"cow", "\xF0\x9F\x90\xAE", "animals", nullptr}, {"pig", "\xF0\x9F\x90\xB7", "animals", nullptr},
        {"rabbit", "\xF0\x9F\x90\xB0", "animals", "bunny"}, {"lion", "\xF0\x9F\xA6\x81", "animals", nullptr},
        {"elephant", "\xF0\x9F\x90\x98", "animals", nullptr}, {"fish", "\xF0\x9F\x90\x9F", "animals", nullptr},
        {"bird", "\xF0\x9F\x90\xA6", "animals", nullptr}, {"horse", "\xF0\x9F\x90\xB4", "animals", "pony"},
        {"duck", "\xF0\x9F\xA6\x86", "animals", nullptr}, {"frog", "\xF0\x9F\x90\xB8", "animals", nullptr},
        {"monkey", "\xF0\x9F\x90\xB5", "animals", nullptr}, {"bear", "\xF0\x9F\x90\xBB", "animals", nullptr},
        {"sheep", "\xF0\x9F\x90\x91", "animals", "lamb"}, {"chicken", "\xF0\x9F\x90\x94", "animals", "hen"},
        // school things
        {"book", "\xF0\x9F\x93\x95", "school", nullptr}, {"pencil", "\xE2\x9C\x8F", "school", nullptr},
        {"scissors", "\xE2\x9C\x82", "school", nullptr}, {"backpack", "\xF0\x9F\x8E\x92", "school", "bag,schoolbag"},
        {"ruler", "\xF0\x9F\x93\x8F", "school", nullptr}, {"crayon", "\xF0\x9F\x96\x8D", "school", nullptr},
        {"clock", "\xE2\x8F\xB0", "school", nullptr}, {"paintbrush", "\xF0\x9F\x96\x8C", "school", "brush"},
        {"chair", "\xF0\x9F\xAA\x91", "school", nullptr},
        // vehicles
        {"bus", "\xF0\x9F\x9A\x8C", "vehicles", nullptr}, {"car", "\xF0\x9F\x9A\x97", "vehicles", nullptr},
        {"bicycle", "\xF0\x9F\x9A\xB2", "vehicles", "bike"}, {"train", "\xF0\x9F\x9A\x86", "vehicles", nullptr},
        {"airplane", "\xE2\x9C\x88", "vehicles", "plane,aeroplane"}, {"sailboat", "\xE2\x9B\xB5", "vehicles", "boat"},
        {"truck", "\xF0\x9F\x9A\x9A", "vehicles", "lorry"}, {"tractor", "\xF0\x9F\x9A\x9C", "vehicles", nullptr},
        {"rocket", "\xF0\x9F\x9A\x80", "vehicles", nullptr}, {"helicopter", "\xF0\x9F\x9A\x81", "vehicles", nullptr},
        {"ambulance", "\xF0\x9F\x9A\x91", "vehicles", nullptr}, {"ship", "\xF0\x9F\x9A\xA2", "vehicles", nullptr},
        // body
        {"eye", "\xF0\x9F\x91\x81", "body", nullptr}, {"ear", "\xF0\x9F\x91\x82", "body", nullptr},
        {"nose", "\xF0\x9F\x91\x83", "body", nullptr}, {"mouth", "\xF0\x9F\x91\x84", "body", "lips"},
        {"hand", "\xF0\x9F\x96\x90", "body", nullptr}, {"foot", "\xF0\x9F\xA6\xB6", "body", nullptr},
        {"leg", "\xF0\x9F\xA6\xB5", "body", nullptr}, {"tooth", "\xF0\x9F\xA6\xB7", "body", nullptr},
        {"arm", "\xF0\x9F\x92\xAA", "body", "muscle"},
        // colours: a splash of paint; shapes: striped so that none is "the red one"
        {"red", "", "colours", nullptr, Red}, {"blue", "", "colours", nullptr, Blue}, {"green", "", "colours", nullptr, Green},
        {"yellow", "", "colours", nullptr, Yellow}, {"purple", "", "colours", nullptr, Purple}, {"pink", "", "colours", nullptr, Pink},
        {"brown", "", "colours", nullptr, Brown},         {"circle", "", "colours", nullptr, CircleShape}, {"square", "", "colours", nullptr, SquareShape},
        {"triangle", "", "colours", nullptr, TriangleShape}, {"star", "", "colours", nullptr, StarShape},
        {"heart", "", "colours", nullptr, HeartShape},         // numbers: the digits with as many dots to count
        {"one", "", "numbers", "1", Number<1>}, {"two", "", "numbers", "2", Number<2>}, {"three", "", "numbers", "3", Number<3>},
        {"four", "", "numbers", "4", Number<4>}, {"five", "", "numbers", "5", Number<5>}, {"six", "", "numbers", "6", Number<6>},
        {"seven", "", "numbers", "7", Number<7>}, {"eight", "", "numbers", "8", Number<8>}, {"nine", "", "numbers", "9", Number<9>},
        {"ten", "", "numbers", "10", Number<10>},
    };
    return p;
}

}  // namespace sprites
