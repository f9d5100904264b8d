/*
 * Loads small scenes from JSON, runs frames and compares the rectangles the layout computed with
 * values worked out by hand. The tests go from placing one rectangle to nested children, moves
 * from code, screen resizes, canvas scaling, hits on turned elements, enum fields and reuse of
 * layout nodes. Most rely on a 1280 x 720 canvas with y counting up from the bottom, and on at
 * least one frame between a change and the check. World positions belong to an element's pivot,
 * bounds to its lower left corner and size.
 */
#include <random>

#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace uitest {

class LayoutTest : public UiTest {};

// The size is added to the span between the anchors, and pos moves the pivot from its place in
// that span. In the last case the anchors span x 320 to 960, so the width is 640 + 10 = 650 and
// the left edge 320 + 5 = 325; the top is 720 - 5 = 715, and a height of 710 puts the bottom at 5.
TEST_F(LayoutTest, RectFieldsPlaceTheRectangleOnTheCanvas) {
    struct Case {
        const char* rect;
        // Left, bottom, width and height, in that order.
        Vec4 bounds;  // canvas units, 1280 x 720 canvas
    } cases[] = {
        {R"({"anchor": "center", "size": [200, 100]})", {540, 310, 200, 100}},
        {R"({"anchor": "topRight", "pos": [-20, -20], "size": [240, 80]})", {1020, 620, 240, 80}},
        {R"({"anchor": "bottomLeft", "pos": [10, 30], "size": [50, 60]})", {10, 30, 50, 60}},
        {R"({"anchor": "stretch", "size": [-40, -20]})", {20, 10, 1240, 700}},
        {R"({"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pivot": [0.5, 0], "pos": [0, 10], "size": [-100, 50]})", {50, 370, 1180, 50}},
        {R"({"anchorMin": [0.25, 0], "anchorMax": [0.75, 1], "pivot": [0, 1], "pos": [5, -5], "size": [10, -10]})", {325, 5, 650, 710}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        World::Get().Reset();
        Load(Scene(Canvas(std::string(R"({"name": "Panel", "rect": )") + c.rect + "}")));
        Frames(1);
        const Vec4 b = Bounds("Canvas/Panel");
        EXPECT_NEAR(b.x, c.bounds.x, 1e-3);
        EXPECT_NEAR(b.y, c.bounds.y, 1e-3);
        EXPECT_NEAR(b.z, c.bounds.z, 1e-3);
        EXPECT_NEAR(b.w, c.bounds.w, 1e-3);
        // The world position is the pivot's place on the canvas.
        UiRect* rt = Go("Canvas/Panel")->uiRect();
        // For the topRight case the pivot is the upper right corner: 1020 + 240 * 1 = 1260, which
        // is the canvas edge less 20.
        EXPECT_NEAR(rt->position().x, b.x + b.z * rt->pivot.x, 1e-3);
        EXPECT_NEAR(rt->position().y, b.y + b.w * rt->pivot.y, 1e-3);
    }
}

TEST_F(LayoutTest, ChildrenAreLaidOutInTheirParentsRectangle) {
    Load(Scene(Canvas(R"({"name": "Panel", "rect": {"anchor": "stretch", "size": [-200, -200]}, "children": [
        {"name": "Corner", "rect": {"anchor": "topLeft", "pos": [10, -10], "size": [100, 50]}},
        {"name": "Fill", "rect": {"anchor": "stretch"}, "children": [
            {"name": "Half", "rect": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "size": [0, 0]}}]}]})")));
    Frames(1);
    EXPECT_EQ(Bounds("Canvas/Panel"), Vec4(100, 100, 1080, 520));
    // The panel's top is at 620, so the corner's top is at 610 and its bottom 50 lower, at 560.
    // Its offsets count from the panel, not from the canvas.
    EXPECT_EQ(Bounds("Canvas/Panel/Corner"), Vec4(110, 560, 100, 50));
    EXPECT_EQ(Bounds("Canvas/Panel/Fill"), Vec4(100, 100, 1080, 520));
    // Half of the 1080 wide parent is 540, and it starts at 100 + 540 = 640.
    EXPECT_EQ(Bounds("Canvas/Panel/Fill/Half"), Vec4(640, 100, 540, 520));
}

TEST_F(LayoutTest, MovingByTransformOrByAnchoredPositionAgree) {
    Load(Scene(Canvas(R"({"name": "Piece", "rect": {"anchor": "topRight", "pos": [-20, -20], "size": [40, 40]}})")));
    Frames(1);
    UiRect* rt = Go("Canvas/Piece")->uiRect();
    EXPECT_EQ(rt->position(), Vec3(1260, 700, 0));

    rt->SetPosition({600, 300, 0});  // as game code drags a piece
    Frames(1);
    EXPECT_EQ(rt->position(), Vec3(600, 300, 0)) << "the layout keeps a piece where it was moved";
    // The layout turns the new position back into an offset from the top right anchor, (-680,
    // -420). Without that the next pass would put the piece back at its old place.
    EXPECT_EQ(rt->anchoredPosition, Vec2(600 - 1280, 300 - 720));
    EXPECT_EQ(Bounds("Canvas/Piece"), Vec4(560, 260, 40, 40));

    // The helper moves the transform in the same call, so no frame runs before the check; the
    // plain write below needs one.
    SetAnchoredPosition(rt, {-20, -20});
    EXPECT_EQ(rt->position(), Vec3(1260, 700, 0)) << "readable at once, before the next pass";
    rt->anchoredPosition = {-100, -100};  // a plain field write takes effect at the next pass
    Frames(1);
    EXPECT_EQ(rt->position(), Vec3(1180, 620, 0));
}

// A bar at the top of a height-matched canvas, with a child inset 5 units inside it.
const char* const kBarScene = R"({"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"},
        {"type": "CanvasScale", "referenceResolution": [1280, 720], "widthOrHeight": 1}],
      "children": [{"name": "Bar", "rect": {"anchor": "top", "size": [400, 60]}, "children": [
        {"name": "Fill", "rect": {"anchor": "stretch", "size": [-10, -10]}}]}]})";

// Versions are taken after two frames, once the first layout has settled, so a later change could
// only come from a pass that writes values it already wrote.
TEST_F(LayoutTest, SteadyFramesLeaveTransformsAlone) {
    Load(Scene(kBarScene));
    Frames(2);
    Transform* bar = Go("Canvas/Bar")->transform();
    Transform* fill = Go("Canvas/Bar/Fill")->transform();
    const uint32_t vb = bar->Version(), vf = fill->Version();
    Frames(3);
    EXPECT_EQ(bar->Version(), vb) << "an unchanged layout writes nothing";
    EXPECT_EQ(fill->Version(), vf);
}

TEST_F(LayoutTest, AResizeReachesEveryChildOfTheCanvas) {
    Load(Scene(kBarScene));
    Frames(2);
    // Lets the layout go quiet first, so the resize has to wake it up again.
    Frames(3);
    Screen::SetResolution(2560, 1440, true);  // the same shape: the canvas keeps its units
    Frames(1);
    EXPECT_EQ(Bounds("Canvas/Bar"), Vec4(440, 660, 400, 60));
    // The scale stays 1440 / 720 = 2 and only the canvas width shrinks, from 1280 to 720. The
    // bar's left edge goes from 640 - 200 = 440 to 360 - 200 = 160. The fill keeps its size and
    // its offset in the bar, so it moves only if a moved parent brings its children along.
    Screen::SetResolution(1440, 1440, true);  // square: matched on height, the canvas is 720 x 720
    Frames(1);
    EXPECT_EQ(Go("Canvas")->Get<engine::Canvas>()->Size(), Vec2(720, 720));
    EXPECT_EQ(Bounds("Canvas/Bar"), Vec4(160, 660, 400, 60));
    EXPECT_EQ(Bounds("Canvas/Bar/Fill"), Vec4(165, 665, 390, 50)) << "the child follows its moved parent";
    const auto* canvas = Go("Canvas")->Get<engine::Canvas>();
    EXPECT_EQ(CanvasToScreen(canvas, {160, 660}), Vec2(320, 1320));
    EXPECT_EQ(ScreenToCanvas(canvas, {320, 1320}), Vec2(160, 660));
}

// The scale is 2 to the power of the blended base-2 logarithms of both ratios to 1280 x 720. At
// 2560 x 360 the ratios are 2 and 0.5, their logarithms 1 and -1, and halfway between lies 0, a
// scale of 1. Expand takes the smaller ratio and Shrink the larger.
TEST_F(LayoutTest, ScalerFollowsTheScreenInLogSpace) {
    struct Case {
        Vec2 screen;
        ScreenFit mode;
        float match;
        float scale;
    } cases[] = {
        {{2560, 1440}, ScreenFit::BlendWidthHeight, 0, 2},
        {{2560, 720}, ScreenFit::BlendWidthHeight, 0, 2},
        {{2560, 720}, ScreenFit::BlendWidthHeight, 1, 1},
        {{2560, 720}, ScreenFit::BlendWidthHeight, 0.5f, 1.41421356f},  // sqrt(2 x 1), not (2 + 1) / 2
        {{2560, 360}, ScreenFit::BlendWidthHeight, 0.5f, 1},
        {{2560, 720}, ScreenFit::Expand, 0, 1},
        {{2560, 720}, ScreenFit::Shrink, 0, 2},
        {{640, 360}, ScreenFit::BlendWidthHeight, 0.3f, 0.5f},
    };
    CanvasScale s;
    for (const Case& c : cases) {
        s.screenMatchMode = c.mode;
        s.widthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.screen), c.scale, 1e-5) << c.screen.x << " x " << c.screen.y << " match " << c.match;
    }
    // With fixed pixels the screen size plays no part, so a 100 x 100 screen still gives the set
    // factor.
    s.scaling = ScaleMode::FixedPixels;
    s.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(s.ScaleFor({100, 100}), 1.5f);
}

TEST_F(LayoutTest, RotatedElementsAreHitInsideTheirOwnRectangleOnly) {
    Load(Scene(Canvas(R"({"name": "Diamond", "rect": {"anchor": "center", "size": [200, 200], "rotation": 45},
                          "components": [{"type": "Image"}]})")));
    Frames(1);
    const Vec4 b = Bounds("Canvas/Diamond");
    EXPECT_NEAR(b.z, 200 * std::sqrt(2.0f), 1e-2) << "bounds hold the whole turned square";
    UiRect* rt = Go("Canvas/Diamond")->uiRect();
    // The turned square reaches 200 / sqrt(2), about 141.4, from its centre along each axis, and
    // it holds points whose x and y distances add up to no more than that. The corner's 130 + 130
    // = 260 is outside though each part is under 141.4; the tip's 135 + 0 is inside.
    const Vec2 centre(640, 360), corner(640 + 130, 360 + 130);  // inside the bounds, outside the square
    EXPECT_TRUE(RectHoldsScreenPoint(rt, centre));
    EXPECT_FALSE(RectHoldsScreenPoint(rt, corner));
    EXPECT_EQ(UiSystem::Get().CastRay(centre), rt->object());
    EXPECT_EQ(UiSystem::Get().CastRay(corner), nullptr);
    EXPECT_TRUE(RectHoldsScreenPoint(rt, centre + Vec2(135, 0))) << "the square's tip points along x";
}

// Two texts aligned by number and by name, and a filled image whose fill method is a number.
const char* const kEnumObjects = R"({"name": "A", "rect": {}, "components": [{"type": "Text", "alignment": 4}]},
                         {"name": "B", "rect": {}, "components": [{"type": "Text", "alignment": "LowerRight"}]},
                         {"name": "C", "rect": {}, "components": [{"type": "Image", "imageType": "Filled", "fillMethod": 0}]})";

TEST_F(LayoutTest, EnumFieldsTakeNamesOrNumbers) {
    Load(Scene(Canvas(kEnumObjects)));
    EXPECT_EQ(Get<Text>("Canvas/A")->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(Get<Text>("Canvas/B")->alignment, TextAnchor::LowerRight);
    EXPECT_EQ(Get<Image>("Canvas/C")->type, ImageType::Filled);
    EXPECT_EQ(Get<Image>("Canvas/C")->fillMethod, FillMethod::Horizontal);
}

TEST_F(LayoutTest, AnEnumValueOutsideItsListIsRefusedWithOneLine) {
    Load(Scene(Canvas(kEnumObjects)));
    // Created after the valid scene has loaded, so only the refused load can add to the count.
    LogCapture log;
    std::string err;
    EXPECT_FALSE(Scenes::Get().LoadSceneFromText(
        "bad.json", Scene(Canvas(R"({"name": "L", "rect": {}, "components": [{"type": "Image", "imageType": "Sliced"}]})")), &err));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(err.find("bad.json: Canvas/L: Image.imageType: expected one of Simple (0), Filled (3)"), std::string::npos) << err;
}

// Object slots come back in any order, so over a long session UI transforms land on ever more
// of them; the layout's node table must stay near the number alive, not one node per slot.
TEST_F(LayoutTest, NodeTableStaysSmallWhileObjectSlotsAreReusedInAnyOrder) {
    std::mt19937 rng(7);
    std::vector<SceneObject*> plain;  // objects that hold slots for a while, across scene loads
    auto add = [&] {
        plain.push_back(SceneObject::Create("Plain"));
        // Scenes are loaded twice in every round, and these objects have to outlive them to keep
        // their slots taken.
        KeepAcrossScenes(plain.back());
    };
    for (int i = 0; i < 100; ++i) add();
    for (int round = 0; round < 200; ++round) {
        // The panel's scene goes first, then a few plain objects at random: those slots are
        // handed out next, to the panel's new scene.
        Load(Scene(""));
        // Five objects go here and five come back at the end of the round, so the plain list
        // returns to 100 while the free slots keep changing.
        for (int k = 0; k < 5; ++k) {
            const size_t at = rng() % plain.size();
            Destroy(plain[at]);
            plain.erase(plain.begin() + long(at));
        }
        Frames(1);
        Load(Scene(Canvas(R"({"name": "Panel", "rect": {"anchor": "center", "size": [20, 20]}, "components": [{"type": "Image"}]})")));
        Frames(1);
        // A small table is worth nothing if it loses a live element, so the panel must have its
        // node in each round.
        ASSERT_NE(UiSystem::Get().NodeOf(Go("Canvas/Panel")->transform()), nullptr);
        for (int k = 0; k < 5; ++k) add();
    }
    // The 200 rounds create at least 400 UI transforms, a canvas and a panel each time, so staying
    // under 32 needs nodes to be used again.
    EXPECT_LT(UiSystem::Get().NodeCount(), 32u);
}

}  // namespace uitest
