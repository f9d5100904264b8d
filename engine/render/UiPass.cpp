// The canvases and the debug GUI, drawn from the ui layer's draw list after its layout pass.
#include "engine/render/UiPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/GlUtil.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/SdlWindow.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// The weak pointer lets a sprite die while its GPU copy is cached. The entry owns the GL texture
// but has no destructor that frees it, so code that erases an entry must call glDeleteTextures
// first.
struct SpriteTexture {
    std::weak_ptr<Sprite> sprite;
    GLuint id = 0;
};
std::unordered_map<const Sprite*, SpriteTexture>& Sprites() {
    // Allocated once and never destroyed, so no map destructor runs at program exit.
    static auto* m = new std::unordered_map<const Sprite*, SpriteTexture>();
    return *m;
}

// Uploads a sprite on first use and returns the cached GL texture afterwards. Needs a current GL
// context.
GLuint TextureOf(const std::shared_ptr<Sprite>& s) {
    // A sprite needs a positive size and four bytes per pixel, so one of 2 by 3 must hold at least
    // 24 bytes; otherwise the result is 0 and nothing is uploaded. The size_t casts keep the
    // product from overflowing int.
    if (!s || s->width <= 0 || s->height <= 0 || s->pixels.size() < size_t(s->width) * size_t(s->height) * 4) return 0;
    auto& map = Sprites();
    auto it = map.find(s.get());
    // The key is a bare address, which a new sprite can receive after an old one dies. The dead
    // sprite's weak pointer then locks to null, so the entry fails this test and its texture is
    // deleted below instead of being shown for the wrong sprite.
    if (it != map.end() && it->second.sprite.lock() == s) return it->second.id;
    if (it != map.end()) {
        glDeleteTextures(1, &it->second.id);
        map.erase(it);
    }
    // Now and then drop the copies of sprites nobody holds any more.
    if (map.size() > 64)
        for (auto i = map.begin(); i != map.end();) {
            if (i->second.sprite.expired()) {
                glDeleteTextures(1, &i->second.id);
                i = map.erase(i);
            } else {
                ++i;
            }
        }
    Bitmap b;
    b.width = s->width;
    b.height = s->height;
    b.pixels = s->pixels;
    GLuint id = gl::MakeTexture(b, true, false);
    map[s.get()] = {s, id};
    return id;
}

// The end is exclusive and leaves out the newline or space that broke the line.
struct TextLine {
    size_t begin, end;  // bytes of the text
    float width;        // pixels
};

// The two code points given no width here are the ones DrawText skips, and a missing glyph counts
// as 0 in both places. They must stay in step, or measured lines would differ from drawn ones.
float Advance(char32_t cp, int px, GlyphStyle style) {
    if (cp == 0xFE0F || cp == 0x200D) return 0;
    const GlyphInfo* g = FontAtlas::Get().Glyph(cp, px, style);
    return g ? g->advance : 0;
}

// Breaks text into lines no wider than maxWidth (pixels): at newlines, then between words, and
// inside a word only when the word alone is too wide.
void WrapText(std::string_view text, int px, GlyphStyle style, float maxWidth, std::vector<TextLine>& out) {
    out.clear();
    size_t lineStart = 0, lastSpace = std::string_view::npos;
    float width = 0, widthAtSpace = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t at = pos;
        char32_t cp = utf8::NextCodePoint(text, pos);
        if (cp == U'\n') {
            out.push_back({lineStart, at, width});
            lineStart = pos;
            width = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        float adv = Advance(cp, px, style);
        if (cp == U' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        // A space never forces a break, so it may hang past the edge. Requiring at > lineStart
        // lets a line keep its first glyph even when that alone is too wide, so no empty line is
        // pushed for it.
        if (width + adv > maxWidth && at > lineStart && cp != U' ') {
            if (lastSpace != std::string_view::npos && lastSpace > lineStart) {
                out.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                // With every glyph 10 wide and maxWidth 50, "aaa bbb" overflows at the second b:
                // the first line is "aaa" with width 30, and the width carried over is 50 - (30 +
                // 10) = 10, the one b already passed.
                width -= widthAtSpace + Advance(U' ', px, style);
            } else {
                // With no space to break at, the line ends just before this code point, which
                // opens the next one.
                out.push_back({lineStart, at, width});
                lineStart = at;
                width = 0;
            }
            // The remembered space now lies before the new line and must not break it again.
            lastSpace = std::string_view::npos;
        }
        width += adv;
    }
    // The rest is pushed even when empty, so there is at least one line, and text ending in a
    // newline gets an empty last one.
    out.push_back({lineStart, text.size(), width});
}

// Wraps the text at its on-screen pixel size, places the block by its alignment, then draws each
// line's markers and glyphs. Positions stay in pixels from the rectangle's top-left until toScreen
// applies the matrix.
void DrawText(Draw2D& d, const Text& t, const Mat4& m, Vec2 lmin, Vec2 lmax, float canvasScale, int screenH, Color c) {
    FontAtlas& fa = FontAtlas::Get();
    if (t.text.empty() || c.a <= 0 || !fa.Ready()) return;
    const GlyphStyle style = (t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic) ? GlyphStyle::Bold : GlyphStyle::Regular;
    // Glyphs are rastered at the size they show on screen, so text stays sharp when scaled.
    const float elementScale = std::max(1e-4f, glm::length(Vec3(m[1])));
    // The element's scale is the length of the matrix's second column, held above zero because k
    // divides by this product. A canvas scale of 1.5 and an element scale of 2 give 3, so font
    // size 20 is rastered at 60 pixels.
    const float pxPerUnit = canvasScale * elementScale;
    const float rectW = (lmax.x - lmin.x) * pxPerUnit, rectH = (lmax.y - lmin.y) * pxPerUnit;
    // Kept between calls to reuse its memory; each layout call replaces the contents.
    static std::vector<TextLine> lines;
    auto layout = [&](int size) {
        int px = std::clamp(int(std::lround(float(size) * pxPerUnit)), 4, 256);
        WrapText(t.text, px, style, std::max(rectW, 1.0f), lines);
        return px;
    };
    int px;
    if (t.bestFit) {
        // The largest size between the limits whose wrapped lines fit the rectangle.
        int lo = std::max(1, t.resizeTextMinSize), hi = std::max(lo, t.resizeTextMaxSize);
        while (lo < hi) {
            // Rounding up keeps the search moving. With lo 10 and hi 11, mid is 11, so either lo
            // becomes 11 or hi becomes 10; rounding down would give 10 again and never end when it
            // fits.
            int mid = (lo + hi + 1) / 2;
            int p = layout(mid);
            FontMetrics fm = fa.Metrics(p, style);
            float h = float(lines.size()) * fm.lineHeight * t.lineSpacing;
            bool fits = h <= rectH + 0.5f;
            for (const TextLine& l : lines) fits = fits && l.width <= rectW + 0.5f;
            if (fits) lo = mid;
            else hi = mid - 1;
        }
        // Wrapped once more because the last size tried may have been one that did not fit, and
        // lines still holds its breaks. When no size fits, this is the minimum.
        px = layout(lo);
    } else {
        px = layout(t.fontSize);
    }
    const FontMetrics fm = fa.Metrics(px, style);
    const float lineH = fm.lineHeight * t.lineSpacing;
    // Line spacing applies only between lines, so the last one adds just its ascender to descender
    // height. The subtraction cannot wrap around, since WrapText leaves at least one line.
    const float blockH = float(lines.size() - 1) * lineH + (fm.ascender - fm.descender);
    const int a = int(t.alignment);
    // The alignment value counts row by row, three to a row: 5 gives column 2 and row 1, which is
    // right-aligned and vertically centred.
    const int col = a % 3, row = a / 3;
    float y = row == 0 ? 0 : row == 1 ? (rectH - blockH) / 2 : rectH - blockH;
    // Text pixels (x right, y down from the rectangle's top-left) to the screen.
    const float k = 1.0f / pxPerUnit;
    auto toScreen = [&](float tx, float ty) {
        // Two flips of y meet here: ty runs down from the top edge while local y runs up, and the
        // canvas runs up while the screen runs down. At canvas scale 2 and screen height 720, a
        // canvas y of 100 lands at 520.
        Vec4 w = m * Vec4(lmin.x + tx * k, lmax.y - ty * k, 0, 1);
        return Vec2(w.x * canvasScale, float(screenH) - w.y * canvasScale);
    };
    // A run's own colour, under the label's tint and alpha.
    const Color tint = t.Tint();
    auto runColor = [&](const Color& rc) { return Color{rc.r * tint.r, rc.g * tint.g, rc.b * tint.b, rc.a * c.a}; };
    static constexpr Vec2 kNoUv[4] = {};
    for (const TextLine& l : lines) {
        const float x0Line = col == 0 ? 0 : col == 1 ? (rectW - l.width) / 2 : rectW - l.width;
        const float baseline = y + fm.ascender;
        std::string_view s(t.text.data() + l.begin, l.end - l.begin);
        if (t.RunCount() > 0) {
            // Markers first, so the glyphs lie on them: one box per marked stretch of the line.
            float x = x0Line, markFrom = 0;
            const TextRun* open = nullptr;
            // Draws the box of the open marker, if there is one, and closes it. The padding is a
            // tenth of the glyph size on both sides, 4 pixels at 40, and changes only the local
            // copy of the end, not the pen position.
            auto closeMark = [&](float to) {
                if (!open) return;
                const float top = baseline - fm.ascender, bottom = baseline - fm.descender, pad = float(px) * 0.1f;
                const float from = markFrom - pad;
                to += pad;
                Vec2 q[4] = {toScreen(from, top), toScreen(to, top), toScreen(to, bottom), toScreen(from, bottom)};
                d.Polygon(q, kNoUv, 4, runColor(open->mark));
                open = nullptr;
            };
            for (size_t pos = 0; pos < s.size();) {
                // Runs are looked up by byte offset in the whole text, while pos counts from the
                // start of this line.
                const size_t at = l.begin + pos;
                const char32_t cp = utf8::NextCodePoint(s, pos);
                const TextRun* r = t.RunAt(at);
                const TextRun* marked = r && r->mark.a > 0 ? r : nullptr;
                // Comparing run pointers also splits two adjacent marked runs, so each gets a box
                // in its own colour.
                if (marked != open) {
                    closeMark(x);
                    open = marked;
                    markFrom = x;
                }
                x += Advance(cp, px, style);
            }
            // A marker that reaches the end of the line is still open here; the next line starts a
            // box of its own.
            closeMark(x);
        }
        float x = x0Line;
        for (size_t pos = 0; pos < s.size();) {
            const size_t at = l.begin + pos;
            char32_t cp = utf8::NextCodePoint(s, pos);
            if (cp == 0xFE0F || cp == 0x200D) continue;
            const GlyphInfo* g = fa.Glyph(cp, px, style);
            if (!g) continue;
            // A glyph without pixels draws nothing but still moves the pen below.
            if (g->w > 0) {
                float x0 = x + float(g->bearingX), y0 = baseline - float(g->bearingY);
                Vec2 q[4] = {toScreen(x0, y0), toScreen(x0 + float(g->w), y0), toScreen(x0 + float(g->w), y0 + float(g->h)),
                             toScreen(x0, y0 + float(g->h))};
                const TextRun* r = t.RunCount() > 0 ? t.RunAt(at) : nullptr;
                d.Glyph(q, *g, r ? runColor(r->color) : c);
            }
            x += g->advance;
        }
        y += lineH;
    }
}
}  // namespace

void DrawCanvases(Draw2D& d, int width, int height) {
    const UiSystem& ui = UiSystem::Get();
    std::vector<Vec2> poly, pts, uvs;
    for (const UiDrawItem& item : ui.DrawList()) {
        Graphic* g = item.graphic;
        // The list was built earlier, so a graphic may have been destroyed since. Its id is
        // resolved and compared with the pointer before the pointer is followed; reversing these
        // tests could read freed memory.
        if (!g || Object::Resolve(item.graphicId) != g || !g->IsRunning()) continue;
        const float scale = ui.Canvases()[item.canvas].scale;
        const UiNode& node = ui.Node(item.node);
        const Mat4& m = g->transform()->localToWorld();
        Color c = g->DisplayedColor();
        c.a *= item.groupAlpha;
        // Tested after the group's alpha is applied, so a graphic of alpha 0.1 in a group of 0.01
        // is skipped at 0.001.
        if (c.a <= 0.002f) continue;
        const Vec2 lmin = node.localMin, lmax = node.localMax;
        auto toScreen = [&](Vec2 local) {
            Vec4 w = m * Vec4(local, 0, 1);
            return Vec2(w.x * scale, float(height) - w.y * scale);
        };
        switch (g->Kind()) {
            case GraphicKind::Image: {
                auto* img = static_cast<Image*>(g);
                // The visible polygon comes in unit-square coordinates and is stretched over this
                // rectangle of x, y, width and height: the point (0.5, 1) in (10, 20, 100, 40)
                // becomes (60, 60).
                Vec4 r = img->DrawRect(Vec4(lmin, lmax - lmin));
                img->VisiblePolygon(poly);
                pts.clear();
                uvs.clear();
                for (Vec2 u : poly) {
                    pts.push_back(toScreen(Vec2(r.x, r.y) + u * Vec2(r.z, r.w)));
                    // Unit square y up; pictures from the top.
                    const Vec4 sr = img->spriteRect;
                    // For a spriteRect of (0, 0.5, 1, 0.5), the polygon's top edge reads v 0.5 and
                    // its bottom edge reads v 1.
                    uvs.push_back({sr.x + u.x * sr.z, sr.y + (1 - u.y) * sr.w});
                }
                d.Polygon(pts.data(), uvs.data(), int(pts.size()), c, TextureOf(img->sprite));
                break;
            }
            case GraphicKind::TextureImage: {
                auto* raw = static_cast<TextureImage*>(g);
                const Vec4 uv = raw->uvRect;
                Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                pts.clear();
                uvs.clear();
                for (Vec2 u : corners) {
                    pts.push_back(toScreen(lmin + u * (lmax - lmin)));
                    // Here uvRect itself is measured from the bottom, so the whole sum is flipped.
                    // A rectangle with y 0.5 and height 0.5 gives v from 0.5 down to 0, the upper
                    // half of the picture.
                    uvs.push_back({uv.x + u.x * uv.z, 1 - (uv.y + u.y * uv.w)});
                }
                d.Polygon(pts.data(), uvs.data(), 4, c, TextureOf(raw->texture));
                break;
            }
            case GraphicKind::Text:
                DrawText(d, *static_cast<Text*>(g), m, lmin, lmax, scale, height, c);
                break;
        }
    }
    (void)width;
}

// Labels come after all the buttons and so lie on top of them. Rectangles are already in screen
// pixels with y down, so no canvas scale applies.
void DrawGuiButtons(Draw2D& d, int width, int height) {
    for (const GuiButton& b : Gui::DrawnButtons()) {
        Vec2 a(b.rect.x, b.rect.y), z(b.rect.xMax(), b.rect.yMax());
        d.Quad(a, z, {0.12f, 0.13f, 0.16f, 0.85f});
        d.Quad(a, {z.x, a.y + 2}, {1, 1, 1, 0.35f});
        // The font follows the button's height within limits: 50 pixels gives 20, while 200 would
        // give 80 and is held at 40.
        int size = std::clamp(int(b.rect.height * 0.4f), 10, 40);
        d.TextInBox(b.label, a, {b.rect.width, b.rect.height}, size, Color::White());
    }
    for (const GuiLabel& l : Gui::DrawnLabels()) {
        int size = std::clamp(int(l.rect.height * 0.6f), 10, 28);
        FontMetrics fm = FontAtlas::Get().Metrics(size);
        // Adding the ascender turns the rectangle's top edge into the text's baseline.
        d.Text(l.text, {l.rect.x, l.rect.y + fm.ascender}, size, Color::White());
    }
    (void)width;
    (void)height;
}

// Run this while the GL context is still current. Clearing the map matters as much as deleting: a
// later TextureOf then uploads again instead of returning a deleted id.
void ReleaseUiTextures() {
    for (auto& [k, t] : Sprites()) glDeleteTextures(1, &t.id);
    Sprites().clear();
}

void ConnectScreen(int width, int height) {
    Screen::SetSize(width, height);
    // The game's resolution requests go to the window. Refused or not, the screen is then the
    // size the window really has: a driver may keep its full-screen size without an error, and
    // a screen that differs from the window puts every tap in the wrong place.
    Screen::SetResolutionHook([](int w, int h, bool fullscreen) {
        // The window is looked up at each request, so the hook holds no pointer that could outlive
        // it. Without a window the request is dropped and the screen size stays.
        Window* win = Window::Current();
        if (!win) return;
        win->SetResolution(w, h, fullscreen);
        Screen::SetSize(win->Width(), win->Height());
    });
}

void ScreenResized(int width, int height) { Screen::SetSize(width, height); }

// Sprites as material textures: the same picture the UI shows can dress a mesh.
void Material::SetTexture(std::string_view property, const std::shared_ptr<Sprite>& sprite) {
    // The typed empty pointer selects the Texture overload; a bare nullptr would not say which one
    // is meant.
    if (!sprite) {
        SetTexture(property, std::shared_ptr<Texture>());
        return;
    }
    // Both sides are weak, so this table keeps neither the sprite nor the texture alive. Materials
    // that use the same sprite share one Texture for as long as something else holds it.
    static auto* made = new std::unordered_map<const Sprite*, std::pair<std::weak_ptr<Sprite>, std::weak_ptr<Texture>>>();
    auto& entry = (*made)[sprite.get()];
    // As in TextureOf, the address alone does not prove it is the same sprite. A new or stale
    // entry does not lock to this sprite, and a released texture locks to null; both lead to a
    // fresh copy of the pixels.
    std::shared_ptr<Texture> tex = entry.first.lock() == sprite ? entry.second.lock() : nullptr;
    if (!tex) {
        Bitmap b;
        b.width = sprite->width;
        b.height = sprite->height;
        b.pixels = sprite->pixels;
        tex = Texture::FromBitmap(std::move(b), sprite->name);
        entry = {sprite, tex};
    }
    SetTexture(property, tex);
}

}  // namespace engine
