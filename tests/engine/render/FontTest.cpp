/*
 * Covers UTF-8 decoding, the glyph atlas and the separate emoji renderer. The atlas is one shared
 * object that grows as glyphs are requested, so what one test rasters is still there for the next.
 * Tests ask for a glyph, then read its pixels back through the rectangle in its record. Most
 * picture checks count pixels past a threshold instead of comparing exact images.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Font.h"
#include "engine/core/Utf8.h"

namespace rendertest {
using namespace engine;

namespace {
struct Utf8Case {
    std::string text;
    std::u32string want;
};
void ExpectDecoded(std::initializer_list<Utf8Case> cases) {
    for (auto& c : cases) EXPECT_EQ(utf8::Decode(c.text), c.want) << c.text;
}
}  // namespace

TEST(Utf8, DecodesWellFormedCharacters) {
    ExpectDecoded({
        {"Ab", U"Ab"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xF0\x9F\x8D\x8E", U"\U0001F34E"},            // apple emoji
    });
}

TEST(Utf8, ReplacesMalformedBytesOneAtATime) {
    // Each bad byte gives its own U+FFFD and decoding resumes at the very next byte, so the
    // replacements match the bad bytes in number and the z in the last case survives.
    ExpectDecoded({
        {"\xE2\x82", U"\uFFFD\uFFFD"},                   // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                   // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},         // a surrogate
        {"\xFFz", U"\uFFFDz"},
    });
}

TEST(FontAtlas, RastersGlyphsAtEverySizeAskedFor) {
    FontAtlas& fa = FontAtlas::Get();
    ASSERT_TRUE(fa.Ready()) << "fonts-dejavu-core must be installed";
    const GlyphInfo* small = fa.Glyph(U'A', 12);
    ASSERT_NE(small, nullptr);
    // The copy keeps the later comparison independent of whether the pointer survives another
    // Glyph call.
    GlyphInfo smallCopy = *small;
    const GlyphInfo* big = fa.Glyph(U'A', 48);
    ASSERT_NE(big, nullptr);
    // The size is four times as large; asking for a factor of just over 3 leaves room for rounding
    // to whole pixels.
    EXPECT_GT(big->h, smallCopy.h * 3);
    EXPECT_GT(big->advance, smallCopy.advance * 3);
    EXPECT_FALSE(big->color);
    // Coverage went into the atlas under the glyph's rectangle.
    int covered = 0;
    for (int y = 0; y < big->h; ++y)
        for (int x = 0; x < big->w; ++x) covered += fa.Image().At(big->x + x, big->y + y)[3] > 128;
    // A letter fills only part of its rectangle, so an eighth is enough to show that something was
    // drawn.
    EXPECT_GT(covered, big->w * big->h / 8);
    EXPECT_NE(fa.Glyph(U'A', 48, GlyphStyle::Bold)->advance, big->advance) << "bold is its own face";
    EXPECT_GT(fa.MeasureWidth("Hello", 20), fa.MeasureWidth("Hi", 20));
    EXPECT_EQ(fa.MeasureWidth("", 20), 0);
    FontMetrics m = fa.Metrics(20);
    EXPECT_GT(m.ascender, 10);
    EXPECT_LT(m.descender, 0);
}

TEST(FontAtlas, FallsBackToColourEmojiForCharactersDejaVuLacks) {
    FontAtlas& fa = FontAtlas::Get();
    ASSERT_TRUE(fa.Ready());
    const GlyphInfo* g = fa.Glyph(U'\U0001F34E', 32);  // red apple
    ASSERT_NE(g, nullptr) << "fonts-noto-color-emoji must be installed";
    EXPECT_TRUE(g->color);
    EXPECT_NEAR(g->h, 37, 2);
    int red = 0;
    for (int y = 0; y < g->h; ++y)
        for (int x = 0; x < g->w; ++x) {
            const uint8_t* p = fa.Image().At(g->x + x, g->y + y);
            // Counts nearly opaque pixels that are strong in red and weak in green; blue is not
            // looked at.
            red += p[3] > 200 && p[0] > 150 && p[1] < 90;
        }
    EXPECT_GT(red, g->w * g->h / 6);
}

TEST(FontAtlas, EarlierGlyphsSurviveTheAtlasGrowing) {
    FontAtlas& fa = FontAtlas::Get();
    ASSERT_TRUE(fa.Ready());
    const GlyphInfo first = *fa.Glyph(U'Q', 30);
    std::vector<uint8_t> before;
    for (int y = 0; y < first.h; ++y)
        for (int x = 0; x < first.w; ++x) before.push_back(fa.Image().At(first.x + x, first.y + y)[3]);
    // Eleven sizes of 26 letters make 286 large glyphs, enough to push the atlas past its width of
    // 1024.
    for (int size = 60; size <= 120; size += 6)
        for (char32_t c = U'a'; c <= U'z'; ++c) fa.Glyph(c, size);
    EXPECT_GT(fa.Image().width, 1024);
    // Looked up again because the glyph may sit elsewhere in the grown atlas; its coverage has to
    // match, not its position.
    const GlyphInfo* again = fa.Glyph(U'Q', 30);
    ASSERT_NE(again, nullptr);
    std::vector<uint8_t> after;
    for (int y = 0; y < again->h; ++y)
        for (int x = 0; x < again->w; ++x) after.push_back(fa.Image().At(again->x + x, again->y + y)[3]);
    EXPECT_EQ(before, after);
}

TEST(Emoji, RendersTheColourFontAtItsOwnSize) {
    Bitmap img;
    std::string err;
    ASSERT_TRUE(RenderEmoji("\xF0\x9F\x90\xB1", img, &err)) << err;  // cat face
    EXPECT_EQ(img.width, 136);
    EXPECT_EQ(img.height, 128);
    std::set<uint32_t> colours;
    int opaque = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            opaque += p[3] == 255;
            // Keeping the top 4 bits of each channel stops slight shading from counting as new
            // colours: 0x80 and 0x8F both become 8.
            colours.insert(uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | uint32_t(p[2] >> 4));
        }
    EXPECT_GT(opaque, img.width * img.height / 3);
    EXPECT_GT(colours.size(), 10u) << "a colour picture, not a silhouette";

    EXPECT_FALSE(RenderEmoji("A", img, &err)) << "plain letters are not in the emoji font";
    EXPECT_NE(err.find("U+0041"), std::string::npos) << err;
    // The bitmap still held the cat before the failed call, so a failure has to empty it.
    EXPECT_TRUE(img.Empty());
    EXPECT_FALSE(RenderEmoji("", img, &err));
}

}  // namespace rendertest
