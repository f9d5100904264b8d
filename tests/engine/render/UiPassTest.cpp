/*
 * Loads small UI scenes from JSON text, runs frames and counts coloured pixels to check where
 * images, text, runs and debug buttons land, and how screen size requests behave. The helpers wrap
 * elements in a canvas and load it as a scene; tests then find objects by name, change them and
 * draw again. One canvas unit is one pixel of a 320 x 240 frame, so expected rectangles can be
 * worked out by hand. UI positions count from the bottom, while bitmap rows count from the top.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/AllocationCounter.h"

namespace rendertest {

namespace {
bool Red(Vec3 c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; }
// Counts matching pixels in columns x0 to x1 - 1 and rows y0 to y1 - 1. The box is clipped to the
// bitmap, so one that reaches outside is fine and an empty one gives 0. The predicate is a plain
// function pointer, so a lambda passed here cannot capture anything.
int CountWhere(const Bitmap& b, int x0, int y0, int x1, int y1, bool (*pred)(Vec3)) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(b.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(b.width, x1); ++x) n += pred(Rgb(b, x, y));
    return n;
}
}  // namespace

class UiPassTest : public DrawTest {
protected:
    static void SetUpTestSuite() {
        DrawTest::SetUpTestSuite();
        // The layout pass must come before the renderer in the frame.
        World::Get().RemoveSystem(&Renderer::Get());
        // The renderer was taken out above and is installed again after the UI, which gives the
        // order the frame needs.
        InstallUi();
        Renderer::Install();
    }
    void SetUp() override {
        DrawTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would run in a skipped test.
        if (IsSkipped()) return;
        RegisterUiTypes();
        MainCamera({0, 0, -5}, Vec3(0))->backgroundColor = Color::Black();
    }
    // A canvas object (one canvas unit per pixel) holding `elements` (scene JSON objects).
    static std::string CanvasJson(const std::string& elements, int sortingOrder = 0, const char* name = "Canvas") {
        // Both name and elements are pasted in unescaped, so they must already be valid inside
        // JSON. Several elements need commas between them.
        return std::string(R"({ "name": ")") + name + R"(", "rect": {}, "components": [ { "type": "Canvas", "sortingOrder": )" +
               std::to_string(sortingOrder) + R"( } ], "children": [ )" + elements + " ] }";
    }
    static void Load(const std::string& objects) {
        std::string err;
        // A failed ASSERT returns from this function only; the calling test carries on with
        // whatever scene is there.
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("ui", "{ \"objects\": [ " + objects + " ] }", &err)) << err;
    }
    static void Canvas(const std::string& elements) { Load(CanvasJson(elements)); }
    // A 2 x 2 sprite, red at the top-left, then green, blue, white, in a 100 x 100 image
    // at the centre.
    static void ShowFourColourSprite() {
        // Four RGBA texels, top row first. At the centre of the frame the image covers columns 110
        // to 210 and rows 70 to 170, so each texel fills a 50 x 50 quarter.
        std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        auto sprite = Sprite::FromPixels(2, 2, px);
        Assets::Get().Put<Sprite>("test/quads", sprite);
        Canvas(R"({ "name": "Pic", "rect": { "anchor": "center", "size": [100, 100] },
                    "components": [ { "type": "Image", "sprite": "test/quads" } ] })");
    }
    // Two full-screen canvases: green listed first but sorted higher (drawn last), red under it.
    static void LoadGreenOverRed() {
        // The listing order and the sorting order disagree on purpose: drawing in listing order
        // would leave red on top. Both canvases go into one scene text.
        Load(CanvasJson(R"({ "name": "Green", "rect": { "anchor": "stretch" }, "components": [ { "type": "Image", "color": [0, 1, 0, 1] } ] })", 5, "Top") +
             ", " + CanvasJson(R"({ "name": "Red", "rect": { "anchor": "stretch" }, "components": [ { "type": "Image", "color": [1, 0, 0, 1] } ] })", 1, "Under"));
    }
};

TEST_F(UiPassTest, ImagesDrawInTheirRectanglesFromTheBottomLeft) {
    Canvas(R"({ "name": "Red", "rect": { "anchor": "bottomLeft", "pos": [10, 20], "size": [100, 50] },
                "components": [ { "type": "Image", "color": [1, 0, 0, 1] } ] })");
    Frames(2);
    Bitmap img = Shot();
    // Screen rows from the top: the rectangle spans y 240-70 .. 240-20.
    EXPECT_EQ(CountWhere(img, 12, 172, 108, 218, Red), 96 * 46);
    EXPECT_EQ(CountWhere(img, 0, 0, kWidth, 168, Red), 0);
    EXPECT_EQ(CountWhere(img, 112, 0, kWidth, kHeight, Red), 0);
}

TEST_F(UiPassTest, FilledImagesShowTheirFillAmount) {
    Canvas(R"({ "name": "Bar", "rect": { "anchor": "center", "size": [200, 40] },
                "components": [ { "type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25 } ] },
              { "name": "Clock", "rect": { "anchor": "bottomLeft", "pos": [20, 20], "size": [80, 80] },
                "components": [ { "type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25 } ] })");
    Frames(2);
    Bitmap img = Shot();
    // The bar: x 60..260, its left quarter 60..110.
    EXPECT_GT(CountWhere(img, 62, 102, 108, 138, Red), 44 * 34);
    EXPECT_EQ(CountWhere(img, 112, 100, 260, 140, Red), 0);
    // The clock from the top, clockwise by a quarter: its top-right quadrant (screen x 60..100,
    // rows 140..180) is full, the other three empty.
    EXPECT_GT(CountWhere(img, 62, 142, 98, 178, Red), 34 * 34);
    EXPECT_EQ(CountWhere(img, 20, 142, 58, 178, Red), 0);
    // Starting at row 182 skips the seam at row 180, where the filled quarter may bleed a little.
    EXPECT_EQ(CountWhere(img, 20, 182, 100, 220, Red), 0);
}

TEST_F(UiPassTest, SpritesAreDrawnTheRightWayUp) {
    ShowFourColourSprite();
    Frames(2);
    Bitmap img = Shot();
    // This point is in the top-left quarter. The two read below are in the bottom-right, white,
    // and the bottom-left, blue, so a flip on either axis would show.
    EXPECT_TRUE(Red(Rgb(img, 120, 80)));
    Vec3 bottomRight = Rgb(img, 200, 160);
    EXPECT_GT(bottomRight.g, 0.9f);
    EXPECT_GT(bottomRight.b, 0.9f);
    Vec3 bottomLeft = Rgb(img, 120, 160);
    EXPECT_GT(bottomLeft.b, 0.9f);
    EXPECT_LT(bottomLeft.r, 0.1f);
}

TEST_F(UiPassTest, SpritesAreTintedByTheImageColour) {
    ShowFourColourSprite();
    Frames(2);
    SceneObject::Find("Pic")->Get<Image>()->color = {1, 1, 1, 0.5f};
    Frames(1);
    // White at alpha 0.5 over black gives 0.5 * 1 + 0.5 * 0 = 0.5.
    EXPECT_NEAR(Rgb(Shot(), 200, 160).g, 0.5f, 0.02f) << "half transparent over black";
}

TEST_F(UiPassTest, TextIsAlignedInItsRectangle) {
    Canvas(R"({ "name": "Label", "rect": { "anchor": "center", "size": [300, 100] },
                "components": [ { "type": "Text", "text": "Hello", "fontSize": 30, "alignment": "UpperLeft" } ] })");
    Frames(2);
    auto white = [](Vec3 c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; };
    Bitmap img = Shot();
    // The rectangle covers x 10..310, rows 70..170; upper left text sits in its top-left corner.
    int inCorner = CountWhere(img, 10, 70, 110, 110, white);
    EXPECT_GT(inCorner, 80);
    EXPECT_EQ(CountWhere(img, 0, 0, kWidth, 68, white), 0);
    EXPECT_EQ(CountWhere(img, 0, 112, kWidth, kHeight, white), 0);
    SceneObject::Find("Label")->Get<Text>()->alignment = TextAnchor::LowerRight;
    Frames(1);
    img = Shot();
    // The old corner must be empty too, since text drawn in both places would still pass the count
    // below.
    EXPECT_EQ(CountWhere(img, 10, 70, 110, 110, white), 0);
    EXPECT_GT(CountWhere(img, 210, 130, 310, 170, white), 80);
}

TEST_F(UiPassTest, LongBestFitTextStaysInsideItsRectangle) {
    Canvas(R"({ "name": "Label", "rect": { "anchor": "center", "size": [120, 60] },
                "components": [ { "type": "Text", "text": "one two three four five six seven", "fontSize": 40, "bestFit": true,
                                  "resizeTextMinSize": 8, "resizeTextMaxSize": 40 } ] })");
    Frames(2);
    auto white = [](Vec3 c) { return c.r > 0.5f; };
    Bitmap img = Shot();
    // Rectangle: x 100..220, rows 90..150. Everything stays inside it.
    EXPECT_GT(CountWhere(img, 100, 90, 220, 150, white), 100);
    // Two pixels of slack around the rectangle allow for soft glyph edges.
    EXPECT_EQ(CountWhere(img, 0, 0, 98, kHeight, white) + CountWhere(img, 222, 0, kWidth, kHeight, white), 0);
    EXPECT_EQ(CountWhere(img, 0, 0, kWidth, 88, white) + CountWhere(img, 0, 152, kWidth, kHeight, white), 0);
}

TEST_F(UiPassTest, HigherSortingOrderDrawsOnTop) {
    LoadGreenOverRed();
    Frames(2);
    EXPECT_GT(Rgb(Shot(), 160, 120).g, 0.9f);
}

TEST_F(UiPassTest, HiddenGroupsDrawNothing) {
    LoadGreenOverRed();
    Frames(2);
    ASSERT_GT(Rgb(Shot(), 160, 120).g, 0.9f) << "the green canvas is on top before it is hidden";
    SceneObject* top = SceneObject::Find("Top");
    ASSERT_NE(top, nullptr);
    // The group sits on the canvas object, so its zero alpha has to reach the child image. Red
    // then shows from the other canvas.
    top->Add<UiGroup>()->alpha = 0;
    Frames(1);
    EXPECT_TRUE(Red(Rgb(Shot(), 160, 120)));
}

class GuiDrawer : public Behaviour {
public:
    // The numbers are x, y, width and height from the top-left, so the button covers columns 20 to
    // 140 and rows 20 to 60.
    void OnDebugGui() override { Gui::Button({20, 20, 120, 40}, "Show Ad"); }
};

TEST_F(UiPassTest, DebugGuiButtonsAreDrawnWhereTheyWereMade) {
    SceneObject::Create("Gui")->Add<GuiDrawer>();
    Frames(2);
    Bitmap img = Shot();
    auto lit = [](Vec3 c) { return c.r > 0.05f; };
    EXPECT_GT(CountWhere(img, 20, 20, 140, 60, lit), 120 * 40 / 2);
    EXPECT_EQ(CountWhere(img, 150, 0, kWidth, kHeight, lit), 0);
}

TEST_F(UiPassTest, ScreenFollowsTheWindowSize) {
    EXPECT_EQ(Screen::Width(), Window::Get().Width());
    Screen::SetResolution(400, 300, false);
    // This resize bypasses Screen, so Screen must read the window's size and not repeat the 400 it
    // was last asked for.
    Window::Get().SetResolution(kWidth, kHeight, false);
    EXPECT_EQ(Screen::Width(), kWidth);
}

TEST_F(UiPassTest, ScreenResolutionRequestsResizeTheWindow) {
    Screen::SetResolution(400, 300, false);
    EXPECT_EQ(Window::Get().Width(), 400);
    EXPECT_EQ(Window::Get().Height(), 300);
}

TEST_F(UiPassTest, RefusedScreenResolutionDoesNotStick) {
    Screen::SetResolution(400, 300, false);
    LogCapture log;
    Screen::SetResolution(90000, 300, false);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(Screen::Width(), 400) << "a refused size does not stick";
}

TEST_F(UiPassTest, TextRunDrawsItsWordInItsColourOnItsMarker) {
    Canvas(R"({ "name": "Label", "rect": { "anchor": "center", "size": [300, 100] },
                "components": [ { "type": "Text", "text": "Hello there", "fontSize": 30, "alignment": "MiddleLeft" } ] })");
    Text* label = SceneObject::Find("Label")->Get<Text>();
    // The end is exclusive: "there" takes characters 6 to 10 of "Hello there".
    ASSERT_TRUE(label->AddRun(6, 11, Color(1, 0, 0), Color(0, 0, 1)));  // "there": red on blue
    Frames(2);
    auto white = [](Vec3 c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; };
    auto blue = [](Vec3 c) { return c.b > 0.8f && c.r < 0.2f && c.g < 0.2f; };
    Bitmap img = Shot();
    // Columns holding each colour, across the label's rows (70..170).
    auto columns = [&](bool (*pred)(Vec3), int& lo, int& hi) {
        // If no column matches, lo stays at kWidth and hi at -1. The ASSERT_GE checks on hi are
        // needed for that case, because -1 would pass the "less than" comparisons.
        lo = kWidth;
        hi = -1;
        for (int x = 0; x < kWidth; ++x)
            if (CountWhere(img, x, 70, x + 1, 170, pred) > 0) lo = std::min(lo, x), hi = std::max(hi, x);
    };
    int wLo, wHi, rLo, rHi, bLo, bHi;
    columns(white, wLo, wHi);
    columns(Red, rLo, rHi);
    columns(blue, bLo, bHi);
    ASSERT_GE(wHi, 0) << "the first word in the label's colour";
    ASSERT_GE(rHi, 0) << "the run's word in its own colour";
    ASSERT_GE(bHi, 0) << "on its marker";
    EXPECT_LT(wHi, rLo) << "the colours part between the words";
    EXPECT_LT(wHi, bLo) << "the marker is behind the run only";
    // The marker must reach at least as far as the glyphs on both sides.
    EXPECT_LE(bLo, rLo);
    EXPECT_GE(bHi, rHi);
    EXPECT_EQ(CountWhere(img, 0, 0, kWidth, 68, blue) + CountWhere(img, 0, 172, kWidth, kHeight, blue), 0) << "within the line's height";
    // The string is the same as before, so even an unchanged text has to drop its runs.
    label->SetText("Hello there");
    Frames(1);
    img = Shot();
    EXPECT_EQ(CountWhere(img, 0, 0, kWidth, kHeight, Red) + CountWhere(img, 0, 0, kWidth, kHeight, blue), 0) << "a new text drops the runs";
}

TEST_F(UiPassTest, TextRunsMovingEveryFrameCostNoAllocation) {
    // A line being read out: its lit word moves on every frame.
    Canvas(R"({ "name": "Label", "rect": { "anchor": "center", "size": [300, 100] },
                "components": [ { "type": "Text", "text": "Good morning! Walk to the school door.", "fontSize": 20 } ] })");
    Text* label = SceneObject::Find("Label")->Get<Text>();
    auto light = [&](int frame) {
        // The start moves through 0, 5, 10 up to 30, and the lit range ends at 34 at most, inside
        // the 38 characters. These are fixed steps, not real word boundaries. At frame 0 the first
        // run is the empty range 0 to 0.
        const size_t word = size_t(frame % 7) * 5;
        label->ClearRuns();
        label->AddRun(0, word, Color(0.85f, 0.26f, 0.08f));
        label->AddRun(word, word + 4, Color(0.75f, 0.21f, 0.05f), Color(1, 0.79f, 0.16f));
    };
    // Ten frames pass through all seven positions, so the measured loop below meets no new one.
    for (int i = 0; i < 10; ++i) {  // every glyph rastered, every buffer grown
        light(i);
        Frames(1);
    }
    const long before = sd::alloc::Count();
    for (int i = 0; i < 30; ++i) {
        light(i);
        Frames(1);
    }
    EXPECT_EQ(sd::alloc::Count() - before, 0);
}

}  // namespace rendertest

namespace rendertest {

// A sprite rectangle draws that part of the picture over the whole image (a puzzle piece).
TEST_F(UiPassTest, SpriteRectDrawsThatPartOfThePicture) {
    ShowFourColourSprite();
    auto* img = SceneObject::Find("Pic")->Get<Image>();
    struct Case {
        // Given as x, y, width and height in fractions of the picture, with y from the top: {0,
        // 0.5, 0.5, 0.5} is the bottom-left quarter, blue.
        Vec4 rect;
        Vec3 colour;
    } cases[] = {{{0, 0, 0.5f, 0.5f}, {1, 0, 0}}, {{0.5f, 0, 0.5f, 0.5f}, {0, 1, 0}}, {{0, 0.5f, 0.5f, 0.5f}, {0, 0, 1}}, {{0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1}}};
    for (const Case& c : cases) {
        img->spriteRect = c.rect;
        Frames(1);
        // The centre of the image maps to the centre of the chosen texel, so neighbouring colours
        // do not mix in.
        const Vec3 mid = Rgb(Shot(), 160, 120);
        EXPECT_NEAR(mid.r, c.colour.r, 0.05f);
        EXPECT_NEAR(mid.g, c.colour.g, 0.05f);
        EXPECT_NEAR(mid.b, c.colour.b, 0.05f);
    }
}

}  // namespace rendertest
