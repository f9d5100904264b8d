/*
 * Checks how images look and load: cross-fades, sprites read from picture files, refusal of
 * missing or damaged pictures, and the shapes of partly filled images. SetUp writes a small
 * picture into a temporary assets folder and makes that folder the assets root, so the scenes
 * loaded by the tests find it as "ui/dot". Tests that expect a refusal load the scene text
 * themselves, then check the single log line and that no canvas is left behind. The fill tests
 * need no scene and work on the numbers alone.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unistd.h>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace uitest {
namespace fs = std::filesystem;

class GraphicTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("sd_ui_" + std::to_string(::getpid()));
        fs::create_directories(root / "pictures/ui");
        // A 3 x 2 picture: red, green, blue over three white pixels at half alpha.
        const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128, 255, 255, 255, 128, 255, 255, 255, 128};
        // The last argument is the number of bytes per row: 3 pixels of 4 bytes.
        ASSERT_TRUE(stbi_write_png((root / "pictures/ui/dot.png").c_str(), 3, 2, 4, px, 3 * 4));
        Assets::SetRoot(root.string());
        // Drops whatever was loaded under the previous root, so "ui/dot" is read from this folder.
        Assets::Get().Clear();
    }
    void TearDown() override {
        UiTest::TearDown();
        Assets::Get().Clear();
        Assets::SetRoot("");
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(GraphicTest, CrossFadesMoveTheDisplayedAlphaInTheirOwnTime) {
    Load(Scene(Canvas(R"({"name": "Hint", "rect": {}, "components": [{"type": "Image", "color": [1, 1, 1, 0.8]}]})")));
    auto* img = Get<Image>("Canvas/Hint");
    // Game time stands still from here; passing true as the last argument lets the fade run on
    // regardless.
    Time::SetTimeScale(0);
    img->CrossFadeAlpha(0.5f, 0.2f, true);
    Frames(6);
    // Six frames of 1/60 s are 0.1 s, half of the 0.2 s fade, so the factor is halfway from 1 to
    // 0.5.
    EXPECT_NEAR(img->CrossFadeFactor(), 0.75f, 1e-4);
    Frames(6);
    EXPECT_NEAR(img->CrossFadeFactor(), 0.5f, 1e-5);
    // Displayed alpha is the colour's alpha times the fade factor: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(img->DisplayedAlpha(), 0.4f, 1e-5);
    EXPECT_FLOAT_EQ(img->color.a, 0.8f) << "the colour itself is untouched";

    img->CrossFadeAlpha(1.5f, 0.15f, false);  // in game time: stands still while paused
    Frames(20);
    EXPECT_NEAR(img->CrossFadeFactor(), 0.5f, 1e-5);
    Time::SetTimeScale(1);
    // Nine frames are exactly 0.15 s, so the fade ends here only if the 20 paused frames did not
    // count and did not cancel it.
    Frames(9);
    EXPECT_NEAR(img->CrossFadeFactor(), 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(img->DisplayedAlpha(), 1) << "1.2 is shown as fully opaque";
    EXPECT_FALSE(img->IsCrossFading());
}

// Two images showing the same 3 x 2 picture.
const char* const kTwoDots = R"({"name": "Icon", "rect": {}, "components": [{"type": "Image", "sprite": "ui/dot"}]},
                         {"name": "Same", "rect": {}, "components": [{"type": "Image", "sprite": "ui/dot"}]})";

TEST_F(GraphicTest, SpritesLoadOnceFromTheirPictures) {
    Load(Scene(Canvas(kTwoDots)));
    auto* img = Get<Image>("Canvas/Icon");
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->width, 3);
    EXPECT_EQ(img->sprite->height, 2);
    // Row 0 is the top row of the picture, so x = 2 there is the blue pixel, and row 1 holds the
    // half-transparent white.
    const Color c = img->sprite->PixelAt(2, 0);
    EXPECT_EQ(c, Color(0, 0, 1, 1));
    EXPECT_NEAR(img->sprite->PixelAt(0, 1).a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(img->sprite, Get<Image>("Canvas/Same")->sprite) << "loaded once, shared";
}

TEST_F(GraphicTest, ASpriteSizesItsImage) {
    Load(Scene(Canvas(kTwoDots)));
    auto* img = Get<Image>("Canvas/Icon");
    ASSERT_TRUE(img->sprite);
    img->SetNativeSize();
    EXPECT_EQ(Go("Canvas/Icon")->uiRect()->sizeBeyondAnchors, Vec2(3, 2));
    img->preserveAspect = true;
    // A 3 x 2 sprite in 300 x 100 can grow 50 times before the height runs out, giving 150 x 100.
    // The 150 units left over are split evenly, so the picture starts at x = 75.
    EXPECT_EQ(img->DrawRect({0, 0, 300, 100}), Vec4(75, 0, 150, 100)) << "centred by the pivot, sprite proportions";
}

TEST_F(GraphicTest, AMissingSpriteRefusesTheSceneWithOneLineNamingIt) {
    LogCapture log;
    std::string err;
    EXPECT_FALSE(Scenes::Get().LoadSceneFromText(
        "menu.json", Scene(Canvas(R"({"name": "Play", "rect": {}, "components": [{"type": "Image", "sprite": "ui/play_button"}]})")), &err));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr(
        "menu.json: Canvas/Play: Image.sprite: sprite 'ui/play_button' not found (pictures/ui/play_button.png in the assets folder)"));
    EXPECT_EQ(UiSystem::FindPath("Canvas"), nullptr) << "nothing of the refused scene is left";
}

// Damaged copies of a shipped picture and pictures too large to decode are refused like a
// missing one: one line naming the sprite and its file, never the file's own bytes.
TEST_F(GraphicTest, ADamagedOrOversizedPictureRefusesTheSceneWithOnePlainLine) {
    std::vector<char> cow;
    {
        std::ifstream f(std::string(SD_ASSETS_DIR) + "/pictures/pics/cow.png", std::ios::binary);
        cow.assign(std::istreambuf_iterator<char>(f), {});
    }
    ASSERT_GT(cow.size(), 100u);
    // The offsets used below rest on this layout: 8 signature bytes and a 25-byte header chunk put
    // the next chunk's length at 33, its type at 37 and its data at 41. If the picture's first
    // chunk after the header were another one, the damage would land in the wrong place.
    ASSERT_EQ(std::string(&cow[37], 4), "IDAT");
    auto damaged = [&](size_t at, const std::string& bytes) {
        std::vector<char> b = cow;
        // Overwrites bytes in place, so the file keeps its length and everything after the change
        // stays where it was. The caller must keep at + bytes.size() within the file.
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    // Signature and header chunk only: enough for the size, nothing to decode. Grey pixels,
    // which stb lets through up to 2^30 of them, and decodes to four bytes each.
    auto headerOnly = [](uint32_t w, uint32_t h) {
        std::vector<char> b = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        // PNG stores width and height as four bytes each, highest first: 20000 is 0x4E20 and
        // becomes 00 00 4E 20.
        for (uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8) b.push_back(char(v >> s));
        for (char c : {8, 0, 0, 0, 0, 0, 0, 0, 0}) b.push_back(c);  // 8-bit grey, then a CRC stb does not check
        return b;
    };
    // 20000 x 20000 is 400 million pixels, below the 2^30 that stb lets through, yet it would
    // decode to 1.6 GB, so the limit has to act on the size in the header. The 1 x 4097 case shows
    // that each side is limited, not the number of pixels.
    struct Case {
        const char* what;
        std::vector<char> file;
        const char* expect;
    } cases[] = {
        {"the data chunk's length changed", damaged(33, "\xff\xff\xff"), "cannot decode the picture: the file is damaged or truncated"},
        {"the data chunk's type changed", damaged(37, "QZQZ"), "cannot decode the picture: the file is damaged (an unknown chunk)"},
        {"zlib data changed", damaged(41, "\x87\xa1\x9c"), "cannot decode the picture: the file is damaged or not a PNG (bad zlib header)"},
        {"not a picture", std::vector<char>(64, 'x'), "cannot read the picture's size: the file is damaged or not a PNG"},
        {"a small file of 20000 x 20000 pixels", headerOnly(20000, 20000),
         "the picture is 20000x20000 pixels; pictures are limited to 4096x4096"},
        {"one pixel too tall", headerOnly(1, 4097), "the picture is 1x4097 pixels"},
    };
    for (auto& c : cases) {
        // Without this a sprite or result kept from the case before could stand in for the file
        // written next.
        Assets::Get().Clear();
        // The temporary stream is closed at the end of this statement, so the whole file is
        // written before the scene loads.
        std::ofstream(root / "pictures/ui/dot.png", std::ios::binary).write(c.file.data(), long(c.file.size()));
        LogCapture log;
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText(
            "menu.json", Scene(Canvas(R"({"name": "Icon", "rect": {}, "components": [{"type": "Image", "sprite": "ui/dot"}]})"))))
            << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr(std::string("menu.json: Canvas/Icon: Image.sprite: sprite 'ui/dot' (pictures/ui/dot.png): ") + c.expect))
            << c.what;
        // The chunk type comes from the file, so an error text that quoted it would show these
        // letters.
        EXPECT_THAT(log.Lines()[0], ::testing::Not(::testing::HasSubstr("QZQZ"))) << c.what;
        EXPECT_EQ(UiSystem::FindPath("Canvas"), nullptr) << c.what;
    }

    // The limit itself is allowed.
    Assets::Get().Clear();
    // One row of 4096 opaque white pixels: exactly at the limit in width, and small to write.
    std::vector<unsigned char> row(4096 * 4, 255);
    ASSERT_TRUE(stbi_write_png((root / "pictures/ui/dot.png").c_str(), 4096, 1, 4, row.data(), 4096 * 4));
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText(
        "menu.json", Scene(Canvas(R"({"name": "Icon", "rect": {}, "components": [{"type": "Image", "sprite": "ui/dot"}]})"))));
    EXPECT_EQ(Get<Image>("Canvas/Icon")->sprite->width, 4096);
}

TEST_F(GraphicTest, FillAmountsAreClampedToZeroToOne) {
    Image img;
    // NaN fails every ordered comparison, so a plain clamp would pass it on; here it has to come
    // out as 0.
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.25f, 0.25f}}) {
        img.SetFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out) << in;
    }
}

TEST_F(GraphicTest, TheVisibleAreaMatchesTheFillAmount) {
    // Shoelace formula: the signed cross products of neighbouring corners add up to twice the
    // area, and the modulo joins the last corner to the first. The sign depends on the winding,
    // hence abs. The polygon lies in the unit square, so its area is the filled share itself.
    auto area = [](const std::vector<Vec2>& p) {
        float a = 0;
        for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        return std::abs(a) / 2;
    };
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    } cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f}, {FillMethod::Horizontal, 1, true, 0.3f}, {FillMethod::Vertical, 1, true, 0.6f},
        // Radial amounts whose edges pass through corners, where area and angle agree.
        {FillMethod::Radial360, 0, true, 0.125f}, {FillMethod::Radial360, 2, false, 0.625f}, {FillMethod::Radial360, 3, true, 1},
        {FillMethod::Radial180, 0, true, 0.5f},   {FillMethod::Radial180, 1, false, 1}, {FillMethod::Radial90, 2, true, 0.5f},
        {FillMethod::Radial90, 0, false, 1},
    };
    std::vector<Vec2> poly;
    for (const Case& c : cases) {
        // The same vector serves every case, so FillPolygon must replace its contents; corners
        // left from the previous shape would spoil the area.
        FillPolygon(c.method, c.origin, c.clockwise, c.amount, poly);
        EXPECT_NEAR(area(poly), c.amount, 1e-5) << int(c.method) << " origin " << c.origin << " amount " << c.amount;
        for (Vec2 p : poly) EXPECT_TRUE(p.x >= -1e-6f && p.x <= 1 + 1e-6f && p.y >= -1e-6f && p.y <= 1 + 1e-6f);
    }
    FillPolygon(FillMethod::Horizontal, 1, true, 0.3f, poly);
    // Filling 0.3 from the right leaves 0.7 empty, so the shape starts at x = 1 - 0.3.
    EXPECT_NEAR(poly[0].x, 0.7f, 1e-6) << "origin right fills from the right edge";
    FillPolygon(FillMethod::Radial360, 0, true, 0.125f, poly);
    // An eighth of a turn is 45 degrees: a triangle from the centre (0.5, 0.5) over (0.5, 0) to
    // (0, 0), with the area 0.5 * 0.5 / 2 = 0.125.
    ASSERT_EQ(poly.size(), 3u);
    EXPECT_NEAR(poly[1].x, 0.5f, 1e-6) << "from the bottom";
    EXPECT_NEAR(poly[1].y, 0, 1e-6);
    EXPECT_NEAR(poly[2].x, 0, 1e-6) << "clockwise: toward the lower-left corner";
    // The vector still holds the triangle here, so an amount of 0 must clear it and not just add
    // nothing.
    FillPolygon(FillMethod::Radial360, 0, true, 0, poly);
    EXPECT_TRUE(poly.empty());
}

}  // namespace uitest
