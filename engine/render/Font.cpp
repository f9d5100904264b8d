/*
 * Rasterises characters with FreeType when they are first asked for and packs them into one RGBA
 * image for drawing text. Ready opens the fonts once, and Glyph caches results by character, size
 * and style, so measuring text also fills the atlas. version_ goes up when glyph pixels are stored
 * or the image is cleared, which tells a holder of a copy to refresh it. When the largest atlas
 * has no room left, new glyphs are refused until BeginFrame empties it. RenderEmoji stands apart
 * and opens its own library and face.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kEmojiPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kStartSize = 1024, kMaxSize = 2048, kPad = 1;

// FreeType's colour bitmaps are premultiplied BGRA; the atlas holds straight RGBA.
void CopyBgra(const FT_Bitmap& bm, Bitmap& out) {
    out = Bitmap(int(bm.width), int(bm.rows));
    for (int y = 0; y < int(bm.rows); ++y) {
        // Rows are pitch bytes apart, which can be more than width * 4.
        const uint8_t* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < int(bm.width); ++x) {
            const uint8_t* p = src + x * 4;
            uint8_t* d = out.At(x, y);
            uint8_t a = p[3];
            // Undoes the premultiplication with rounding: colour 64 at alpha 128 becomes (16320 +
            // 64) / 128 = 128. Alpha 0 would divide by zero, so it gives black, and min stops a
            // wrap past 255.
            auto un = [a](uint8_t c) { return a ? uint8_t(std::min(255, (c * 255 + a / 2) / a)) : uint8_t(0); };
            d[0] = un(p[2]);
            d[1] = un(p[1]);
            d[2] = un(p[0]);
            d[3] = a;
        }
    }
}

// Box-filter downscale in premultiplied space so edges do not darken.
Bitmap Downscale(const Bitmap& src, int w, int h) {
    Bitmap out(w, h);
    for (int y = 0; y < h; ++y) {
        // Splits the source into bands: 5 rows into 2 gives rows 0-1 and 2-4. The max keeps at
        // least one row per band, so n is not 0 and enlarging repeats pixels. The source must not
        // be empty.
        int y0 = y * src.height / h, y1 = std::max(y0 + 1, (y + 1) * src.height / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * src.width / w, x1 = std::max(x0 + 1, (x + 1) * src.width / w);
            float acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* p = src.At(sx, sy);
                    float a = p[3] / 255.0f;
                    acc[0] += p[0] * a;
                    acc[1] += p[1] * a;
                    acc[2] += p[2] * a;
                    acc[3] += a;
                }
            uint8_t* d = out.At(x, y);
            float a = acc[3] / float(n);
            // Dividing by the average alpha returns to straight colour. An opaque red pixel
            // averaged with a transparent one stays full red at half alpha.
            for (int c = 0; c < 3; ++c) d[c] = a > 0 ? uint8_t(std::clamp(acc[c] / float(n) / a, 0.0f, 255.0f)) : 0;
            d[3] = uint8_t(std::clamp(a * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
    return out;
}
}  // namespace

struct FontAtlas::Impl {
    FT_Library lib = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    FT_Face emoji = nullptr;
    bool tried = false, ok = false;
    std::unordered_map<uint64_t, GlyphInfo> glyphs;
    // Characters that failed to load, kept so they are not tried again. BeginFrame does not clear
    // it.
    std::unordered_map<uint64_t, bool> missing;
    int penX = kPad, penY = kPad, rowH = 0;
    bool full = false;

    // The fields do not overlap: code points fit in 21 bits, the clamped size (at most 256) takes
    // bits 21 to 29, and the style starts at bit 40.
    static uint64_t Key(char32_t cp, int size, GlyphStyle s) { return uint64_t(cp) | (uint64_t(size) << 21) | (uint64_t(s) << 40); }
    // Faces must go before the library, because FT_Done_FreeType frees the faces that are still
    // open and closing them afterwards would free them twice.
    ~Impl() {
        for (FT_Face f : faces)
            if (f) FT_Done_Face(f);
        if (emoji) FT_Done_Face(emoji);
        if (lib) FT_Done_FreeType(lib);
    }
};

FontAtlas& FontAtlas::Get() {
    static FontAtlas atlas;
    return atlas;
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Ready() {
    Impl& m = *impl_;
    // Startup is attempted once. After a failure later calls return false at once, without opening
    // files or logging again.
    if (m.tried) return m.ok;
    m.tried = true;
    if (FT_Init_FreeType(&m.lib)) {
        Log::Error("Font: FreeType did not start; text is not drawn");
        return false;
    }
    const char* paths[2] = {kRegularPath, kBoldPath};
    for (int i = 0; i < 2; ++i) {
        if (FT_New_Face(m.lib, paths[i], 0, &m.faces[i])) {
            Log::Error(std::string("Font: cannot open ") + paths[i] + "; install fonts-dejavu-core. Text is not drawn");
            return false;
        }
    }
    // Emoji are optional: without the font they are simply missing from text.
    if (FT_New_Face(m.lib, kEmojiPath, 0, &m.emoji) || !FT_HAS_COLOR(m.emoji) || m.emoji->num_fixed_sizes < 1 ||
        FT_Select_Size(m.emoji, 0)) {
        // The face may have opened and then proved unusable, so it is closed here. The null
        // pointer afterwards tells Glyph to do without emoji.
        if (m.emoji) FT_Done_Face(m.emoji);
        m.emoji = nullptr;
        Log::Warning(std::string("Font: no colour emoji (") + kEmojiPath + " missing; install fonts-noto-color-emoji)");
    }
    image_ = Bitmap(kStartSize, kStartSize);
    ++version_;
    m.ok = true;
    return true;
}

// Call before the frame's first Glyph request: when the atlas was full, this invalidates the
// GlyphInfo pointers handed out earlier. The image keeps its grown size.
void FontAtlas::BeginFrame() {
    Impl& m = *impl_;
    if (!m.full) return;
    // Start afresh: the glyphs of this frame will be added again as they are asked for.
    m.full = false;
    m.glyphs.clear();
    m.penX = m.penY = kPad;
    m.rowH = 0;
    image_.Fill(0, 0, 0, 0);
    ++version_;
}

size_t FontAtlas::GlyphCount() const { return impl_->glyphs.size(); }

FontMetrics FontAtlas::Metrics(int size, GlyphStyle style) {
    FontMetrics fm;
    if (!Ready()) return fm;
    size = std::clamp(size, 4, 256);
    FT_Face f = impl_->faces[int(style)];
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(size));
    // FreeType gives these in 64ths of a pixel, so 960 means 15.
    fm.ascender = float(f->size->metrics.ascender) / 64.0f;
    fm.descender = float(f->size->metrics.descender) / 64.0f;
    fm.lineHeight = float(f->size->metrics.height) / 64.0f;
    return fm;
}

// A null result means there is nothing to draw: the fonts are not ready, the glyph did not load,
// or the atlas is full. A full atlas is not recorded in missing, so the glyph can succeed after
// the next BeginFrame.
const GlyphInfo* FontAtlas::Glyph(char32_t cp, int size, GlyphStyle style) {
    if (!Ready()) return nullptr;
    Impl& m = *impl_;
    // Clamped before the key is made, so sizes 300 and 256 share one entry.
    size = std::clamp(size, 4, 256);
    const uint64_t key = Impl::Key(cp, size, style);
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return &it->second;
    if (m.missing.count(key) || m.full) return nullptr;

    Bitmap bits;
    GlyphInfo g;
    FT_Face f = m.faces[int(style)];
    // The text font wins when it has the character. Index 0 is its missing-glyph shape, used only
    // when the emoji font is absent or lacks the character as well.
    if (FT_UInt index = FT_Get_Char_Index(f, cp); index != 0 || !m.emoji || !FT_Get_Char_Index(m.emoji, cp)) {
        FT_Set_Pixel_Sizes(f, 0, FT_UInt(size));
        if (FT_Load_Glyph(f, index, FT_LOAD_RENDER)) {
            m.missing[key] = true;
            return nullptr;
        }
        const FT_Bitmap& bm = f->glyph->bitmap;
        bits = Bitmap(int(bm.width), int(bm.rows));
        for (int y = 0; y < int(bm.rows); ++y)
            for (int x = 0; x < int(bm.width); ++x) {
                uint8_t* d = bits.At(x, y);
                // White with coverage in alpha, so multiplying by a colour gives text in that
                // colour.
                d[0] = d[1] = d[2] = 255;
                d[3] = bm.buffer[ptrdiff_t(y) * bm.pitch + x];
            }
        g.bearingX = f->glyph->bitmap_left;
        g.bearingY = f->glyph->bitmap_top;
        g.advance = float(f->glyph->advance.x) / 64.0f;
    } else {
        if (FT_Load_Char(m.emoji, cp, FT_LOAD_COLOR) || m.emoji->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
            m.missing[key] = true;
            return nullptr;
        }
        Bitmap full;
        CopyBgra(m.emoji->glyph->bitmap, full);
        // Emoji sit on the baseline and are about as tall as capitals plus descenders.
        float scale = float(size) * 1.15f / float(std::max(1, full.height));
        // For size 20 and a 136 by 128 bitmap the scale is 23 / 128, giving 24 by 23 pixels. The
        // bearing is then 19, which leaves 4 rows below the baseline, and the advance is 25.6.
        int w = std::max(1, int(float(full.width) * scale + 0.5f)), h = std::max(1, int(float(full.height) * scale + 0.5f));
        bits = Downscale(full, w, h);
        g.bearingX = 0;
        g.bearingY = int(float(h) * 0.85f);
        g.advance = float(w) + float(size) * 0.08f;
        g.color = true;
    }
    g.w = bits.width;
    g.h = bits.height;
    // Blank glyphs such as the space take no room but are still cached for their advance.
    if (g.w > 0 && g.h > 0) {
        // Shelf packing: left to right, a new row when the line is full, a bigger atlas when
        // the rows run out.
        if (m.penX + g.w + kPad > image_.width) {
            m.penX = kPad;
            m.penY += m.rowH + kPad;
            m.rowH = 0;
        }
        if (m.penY + g.h + kPad > image_.height) {
            if (image_.width < kMaxSize) {
                // The old glyphs keep their pixel rectangles; new rows start below them.
                const int oldHeight = image_.height;
                // Pixel positions survive the growth, but texture coordinates already divided by
                // the old size do not. With these limits it happens once, from 1024 to 2048.
                Bitmap bigger(image_.width * 2, image_.height * 2);
                for (int y = 0; y < image_.height; ++y)
                    std::memcpy(bigger.At(0, y), image_.At(0, y), size_t(image_.width) * 4);
                image_ = std::move(bigger);
                m.penX = kPad;
                m.penY = oldHeight + kPad;
                m.rowH = 0;
            } else {
                m.full = true;
                return nullptr;
            }
        }
        // A new row or a bigger image may still not be enough for this glyph. The check keeps the
        // copy below inside the image.
        if (m.penX + g.w + kPad > image_.width || m.penY + g.h + kPad > image_.height) {
            m.full = true;
            return nullptr;
        }
        g.x = m.penX;
        g.y = m.penY;
        for (int y = 0; y < g.h; ++y) std::memcpy(image_.At(g.x, g.y + y), bits.At(0, y), size_t(g.w) * 4);
        m.penX += g.w + kPad;
        m.rowH = std::max(m.rowH, g.h);
        ++version_;
    }
    // References into an unordered_map survive later insertions, so the pointer stays good until
    // BeginFrame clears the map.
    return &m.glyphs.emplace(key, g).first->second;
}

float FontAtlas::MeasureWidth(std::string_view text, int size, GlyphStyle style) {
    float w = 0;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = utf8::NextCodePoint(text, pos);
        // The emoji variation selector and the zero-width joiner have no width of their own.
        // Joined emoji are therefore measured as separate ones.
        if (cp == 0xFE0F || cp == 0x200D) continue;
        if (const GlyphInfo* g = Glyph(cp, size, style)) w += g->advance;
    }
    return w;
}

// Draws just the first code point, at the font's own bitmap size. out is emptied first, so a
// failed call leaves no old picture in it, and error may be null.
bool RenderEmoji(std::string_view utf8, Bitmap& out, std::string* error) {
    out = Bitmap{};
    if (utf8.empty()) {
        if (error) *error = "no emoji given";
        return false;
    }
    size_t pos = 0;
    char32_t cp = utf8::NextCodePoint(utf8, pos);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        if (error) *error = "FreeType did not start";
        return false;
    }
    FT_Face face = nullptr;
    bool ok = false;
    std::string why;
    if (FT_New_Face(lib, kEmojiPath, 0, &face)) {
        why = std::string("cannot open ") + kEmojiPath + " (install fonts-noto-color-emoji)";
    } else if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0)) {
        why = "the emoji font has no bitmap size";
    } else if (!FT_Get_Char_Index(face, cp)) {
        why = "the emoji font has no glyph for U+" + [&] { char b[16]; std::snprintf(b, sizeof b, "%04X", unsigned(cp)); return std::string(b); }();
    } else if (FT_Load_Char(face, cp, FT_LOAD_COLOR) || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
        why = "the emoji glyph did not load as a colour bitmap";
    } else {
        CopyBgra(face->glyph->bitmap, out);
        ok = !out.Empty();
        if (!ok) why = "the emoji glyph is empty";
    }
    // Every path after the library has started ends here, so face and library are released on
    // failure too, the face first.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace engine
