#pragma once
// Text glyphs for the 2D pass: DejaVu Sans (regular and bold) rasterised by FreeType into one
// RGBA atlas at whatever pixel sizes are asked for, with colour emoji from Noto Color Emoji as a
// fallback for characters DejaVu lacks. Plain glyphs are white with coverage in alpha, so a
// tint colours them; emoji keep their colours.
//
// The atlas grows from 1024 to 2048 pixels square; when even that is full, glyphs that do not fit
// are skipped for the rest of the frame and the atlas starts afresh at the next BeginFrame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"

namespace engine {

enum class GlyphStyle : uint8_t { Regular = 0, Bold = 1 };

struct GlyphInfo {
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the atlas (pixels, rows from the top)
    int bearingX = 0, bearingY = 0;  // pen to the bitmap's left edge, baseline to its top
    float advance = 0;
    bool color = false;  // an emoji: draw untinted
};

struct FontMetrics {
    float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
};

class FontAtlas {
public:
    static FontAtlas& Get();
    ~FontAtlas();

    // Loads the faces on first use. False (logged once, naming the missing package) when the
    // fonts cannot be opened; text then draws nothing.
    bool Ready();
    void BeginFrame();

    // The glyph for a code point at a pixel size (clamped to 4..256), added to the atlas on
    // first use. Null when no font has it (drawn as nothing) or it does not fit this frame.
    const GlyphInfo* Glyph(char32_t cp, int pixelSize, GlyphStyle style = GlyphStyle::Regular);
    FontMetrics Metrics(int pixelSize, GlyphStyle style = GlyphStyle::Regular);
    // Width of a single line of UTF-8 text.
    float MeasureWidth(std::string_view utf8, int pixelSize, GlyphStyle style = GlyphStyle::Regular);

    const Bitmap& Image() const { return image_; }
    uint32_t Version() const { return version_; }  // bumped whenever the pixels change
    size_t GlyphCount() const;

private:
    FontAtlas();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Bitmap image_;
    uint32_t version_ = 0;
};

// One colour emoji from /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf at the font's own size
// (136 x 128), as straight-alpha RGBA. `utf8` is the emoji's first code point (a variation
// selector after it is ignored). False with a reason when the font or the glyph is missing.
bool RenderEmoji(std::string_view utf8, Bitmap& out, std::string* error = nullptr);

}  // namespace engine
