/*
 * Builds small scenes, runs frames and reads the picture back to check what was drawn: positions,
 * light, textures, shadows, overlays and text. A test sets up objects, calls Frames, then looks at
 * single pixels, pixel counts or the renderer's counters. The box's expected place is worked out
 * by arithmetic in the test, so a mistake in the renderer's camera cannot cancel itself out. The
 * renderer and window are shared objects, so a test that sets a handler on them clears it again.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <set>
#include <filesystem>
#include <unistd.h>

#include "RenderFixture.h"
#include "engine/render/Draw2D.h"
#include "app/common/AdLayer.h"
#include "engine/render/RenderQueue.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/AdSdk.h"

namespace rendertest {

namespace {
// Where a world point lands in a screenshot (rows from the top) for a camera at `eye` looking
// down +z with vertical field of view `fov`: the textbook pinhole, written out independently
// of the renderer.
Vec2 Project(Vec3 p, Vec3 eye, float fov, int w, int h) {
    // The point must lie in front of the eye, since d.z divides both coordinates. For {1.5, 0.5,
    // -0.5} seen from {0, 1, -6} at 60 degrees in a 320 x 240 frame, d is {1.5, -0.5, 5.5}, ndcX
    // is about 0.354 and ndcY about -0.157, which gives column 216 and row 138.
    Vec3 d = p - eye;
    float t = std::tan(glm::radians(fov) / 2);
    float ndcX = d.x / (d.z * t * float(w) / float(h)), ndcY = d.y / (d.z * t);
    return {(ndcX + 1) / 2 * float(w), (1 - ndcY) / 2 * float(h)};
}

bool Reddish(Vec3 c) { return c.r > 0.5f && c.g < 0.25f && c.b < 0.25f; }

struct Stats {
    double mean = 0, stddev = 0;
    int distinct = 0;
};
// One pass is enough because the deviation comes from the mean of the squares less the square of
// the mean. The bitmap needs at least one pixel, as n divides both sums. Alpha is ignored.
Stats PixelStats(const Bitmap& b) {
    Stats s;
    std::set<uint32_t> colours;
    double sum = 0, sq = 0;
    const int n = b.width * b.height;
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = &b.pixels[size_t(i) * 4];
        double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        sum += l;
        sq += l * l;
        // Three channels packed into one integer make equal colours collide in the set: {1, 2, 3}
        // becomes 0x010203.
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    s.mean = sum / n;
    // For a uniform picture rounding can leave a tiny negative variance, whose square root would
    // be NaN, so it is held at zero.
    s.stddev = std::sqrt(std::max(0.0, sq / n - s.mean * s.mean));
    s.distinct = int(colours.size());
    return s;
}
}  // namespace

class RendererTest : public DrawTest {
protected:
    // The camera and the test's own projection must use the same eye, or the expected pixels would
    // be off.
    static constexpr Vec3 kEye{0, 1, -6};
    // A grey floor, a red box to the right, a figure to the left, a sun, seen from behind.
    void Classroom() {
        Object("Floor", MeshKind::Plane, Vec3(0), Vec3(2), {0.6f, 0.6f, 0.6f, 1});
        Object("Box", MeshKind::Box, Vec3(1.5f, 0.5f, 0), Vec3(1), {0.9f, 0.05f, 0.05f, 1});
        SceneObject* kid = Object("Kid", MeshKind::Figure, Vec3(-1.2f, 0, 0), Vec3(1), {0.1f, 0.4f, 0.9f, 1});
        kid->transform()->SetEulerAngles({0, 180, 0});  // facing the camera
        SceneObject* sun = SceneObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, 30, 0});
        sun->Add<Light>();
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition(kEye);
        cam->Add<Camera>()->backgroundColor = {0.5f, 0.7f, 1.0f, 1};
    }
    // A light grey box seen head on, a sun shining straight at its front, no ambient light.
    MeshDraw* box = nullptr;
    SceneObject* sun = nullptr;
    void LitGreyBox() {
        MainCamera({0, 0, -3}, {0, 0, 0});
        box = Object("Box", MeshKind::Box, Vec3(0), Vec3(1), {0.8f, 0.8f, 0.8f, 1})->Get<MeshDraw>();
        sun = SceneObject::Create("Sun");
        sun->transform()->SetEulerAngles({0, 0, 0});  // shining along +z, straight at the box's front
        sun->Add<Light>();
        SceneLighting::ambientLight = Color::Black();
    }
    // Draws before it reads, so changes made just before the call show in the result.
    Vec3 CentreAfterAFrame() {
        Frames(1);
        return Rgb(Shot(), kWidth / 2, kHeight / 2);
    }
    // The ad overlay open over the classroom, its layer on the screen.
    bool ShowAdOverClassroom() {
        Classroom();
        AdSdk::ResetForTests();
        if (!AdOverlay::Open(AdOverlayOwner::Primary, 0, {})) return false;
        AddScreenLayer(&schoolday::AdLayer::Get());
        return true;
    }
    // Undoes both things ShowAdOverClassroom leaves behind, the stacked layer and the open ad,
    // which are shared and could otherwise reach a later test.
    static void HideAd() {
        RemoveScreenLayer(&schoolday::AdLayer::Get());
        AdSdk::ResetForTests();
    }
};

TEST_F(RendererTest, SceneRendersWithTheBoxWhereItsProjectionSays) {
    Classroom();
    Frames(2);
    Bitmap img = Shot();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    Stats s = PixelStats(img);
    EXPECT_GT(s.mean, 20) << "not blank";
    EXPECT_GT(s.stddev, 15) << "not uniform";
    EXPECT_GT(s.distinct, 50);

    // The box's front face centre, and its mirror image left of centre where there is no box.
    Vec2 at = Project({1.5f, 0.5f, -0.5f}, kEye, 60, kWidth, kHeight);
    EXPECT_TRUE(Reddish(Rgb(img, int(at.x), int(at.y)))) << "at " << at.x << "," << at.y;
    // The mirror of column 216 is 320 - 1 - 216 = 103. A picture flipped left to right would be
    // red here.
    EXPECT_FALSE(Reddish(Rgb(img, kWidth - 1 - int(at.x), int(at.y))));
    // Its edges: just inside is red, just outside is not.
    Vec2 right = Project({2.0f, 0.5f, -0.5f}, kEye, 60, kWidth, kHeight);
    // The edge falls at about column 235.6, so columns 233 and 238 are read. The gap leaves room
    // for edge smoothing.
    EXPECT_TRUE(Reddish(Rgb(img, int(right.x) - 2, int(right.y))));
    EXPECT_FALSE(Reddish(Rgb(img, int(right.x) + 3, int(right.y))));
    // The sky at the top, the floor at the bottom: the picture is the right way up.
    Vec3 top = Rgb(img, kWidth / 2, 2), bottom = Rgb(img, kWidth / 2, kHeight - 3);
    EXPECT_NEAR(top.b, 1.0f, 0.02f);
    EXPECT_LT(bottom.b, 0.9f);
    EXPECT_NEAR(bottom.r, bottom.b, 0.05f) << "grey floor";
    // The figure's blue shirt is left of centre.
    int blue = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            Vec3 c = Rgb(img, x, y);
            // The condition adds 0 or 1. The sky is blue as well, but its red of 0.5 fails the
            // second part.
            blue += c.b > 0.45f && c.r < 0.2f && c.b > c.g * 1.5f;
        }
    EXPECT_GT(blue, 50);
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheFrameTheRightWayUp) {
    Classroom();
    Frames(1);
    std::string path = (std::filesystem::temp_directory_path() / ("sd_shot_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(WriteScreenshot(path));
    Bitmap file, frame = Shot();
    ASSERT_TRUE(LoadPng(path, file));
    // The decoded pixels are in memory by now, so a mismatch below leaves no temporary file
    // behind.
    std::filesystem::remove(path);
    EXPECT_EQ(file.width, frame.width);
    EXPECT_EQ(file.height, frame.height);
    // Byte equality also rules out a flipped image or swapped channels, which equal sizes would
    // let through.
    EXPECT_EQ(file.pixels, frame.pixels);

    LogCapture log;
    EXPECT_FALSE(WriteScreenshot("/proc/no_such_dir/shot.png"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(RendererTest, FiveHundredBoxesDrawWithinTheBatchingGoal) {
    MainCamera({0, 12, -25}, {0, 0, 10});
    Object("Floor", MeshKind::Plane, Vec3(0, 0, 10), Vec3(4));
    // The grid has 25 columns, x from -12 to 12, and 20 rows, z from 0 to 19. Colours repeat every
    // five boxes, so neighbours in a row differ in colour while sharing a mesh.
    for (int i = 0; i < 500; ++i)
        Object("b", MeshKind::Box, Vec3(float(i % 25) - 12, 0.25f, float(i / 25)), Vec3(0.5f), Color(float(i % 5) / 5, 0.5f, 0.3f));
    for (int i = 0; i < 20; ++i) Object("kid", MeshKind::Figure, Vec3(float(i) - 10, 0, -2));
    Frames(1);
    const RenderStats& st = Renderer::Get().Stats();
    // At least 520 instances in at most 60 calls means more than eight per call on average. The
    // instance count shows that the low call count was not reached by dropping objects.
    EXPECT_LE(st.drawCalls, 60);
    EXPECT_GE(st.instances, 520);
    // 500 boxes of 12 triangles, the floor's 2, and the figures' parts.
    EXPECT_GT(st.triangles, 500 * 12 + 2);
    EXPECT_EQ(st.culled, 0);
}

TEST_F(RendererTest, SunLightsTheSurfaceFacingIt) {
    LitGreyBox();
    EXPECT_NEAR(CentreAfterAFrame().r, 0.8f, 0.03f);
    sun->SetActive(false);
    EXPECT_LT(CentreAfterAFrame().r, 0.02f) << "no light, no ambient: black";
}

TEST_F(RendererTest, AmbientLightAloneLightsTheSurface) {
    LitGreyBox();
    sun->SetActive(false);
    SceneLighting::ambientLight = {0.5f, 0.5f, 0.5f, 1};
    // The surface colour times the ambient light: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(CentreAfterAFrame().r, 0.4f, 0.03f);
}

TEST_F(RendererTest, EmissionLightsTheSurfaceOnlyWithItsKeyword) {
    LitGreyBox();
    sun->SetActive(false);
    box->material().SetColor("_EmissionColor", {0, 1, 0, 1});
    Vec3 glow = CentreAfterAFrame();
    EXPECT_GT(glow.g, 0.95f);
    EXPECT_LT(glow.r, 0.02f);
    // The emission colour stays set and only the keyword goes, so the fall to black shows that the
    // keyword decides.
    box->material().DisableKeyword("_EMISSION");
    EXPECT_LT(CentreAfterAFrame().g, 0.02f);
}

// Each texture a surface has reaches its pixels, alone or together (each pairing draws with
// its own program).
TEST_F(RendererTest, MainTextureAndEmissionMapEachReachThePixels) {
    LitGreyBox();
    // With one colour in every texel, the result does not depend on texture coordinates or
    // filtering.
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        Bitmap img(2, 2);
        img.Fill(r, g, b, 255);
        return Texture::FromBitmap(std::move(img));
    };
    box->material().SetTexture("_MainTex", solid(0, 0, 255));
    Vec3 tinted = CentreAfterAFrame();
    EXPECT_NEAR(tinted.b, 0.8f, 0.03f);
    EXPECT_LT(tinted.r + tinted.g, 0.04f) << "the blue picture tints the grey box";

    sun->SetActive(false);
    box->material().SetColor("_EmissionColor", {1, 1, 1, 1});
    box->material().SetTexture("_EmissionMap", solid(255, 0, 0));
    Vec3 both = CentreAfterAFrame();
    EXPECT_GT(both.r, 0.95f) << "the red map masks the white glow";
    EXPECT_LT(both.g + both.b, 0.04f);

    // Null takes the main texture away; the emission map has to keep working without it.
    box->material().SetTexture("_MainTex", nullptr);
    Vec3 glowOnly = CentreAfterAFrame();
    EXPECT_GT(glowOnly.r, 0.95f);
    EXPECT_LT(glowOnly.g + glowOnly.b, 0.04f);
}

TEST_F(RendererTest, FiguresStandOnADarkerContactShadow) {
    MainCamera({0, 3, -3}, {0, 0, 0});
    Object("Floor", MeshKind::Plane, Vec3(0), Vec3(1), {0.8f, 0.8f, 0.8f, 1});
    SceneObject* sun = SceneObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});
    sun->Add<Light>();
    auto* kid = Object("Kid", MeshKind::Capsule, Vec3(0, 0.5f, 0), Vec3(0.3f, 0.5f, 0.3f))->Get<MeshDraw>();
    // Where the ground next to the feet shows (a little in front of the capsule).
    Vec3 eye(0, 3, -3);
    Mat4 camToWorld = glm::inverse(glm::lookAtLH(eye, Vec3(0), Vec3(0, 1, 0)));
    ViewSetup v = MakeView(camToWorld, 60, 0.3f, 1000, float(kWidth) / kHeight);
    auto pixel = [&](Vec3 p) {
        Vec4 c = v.viewProjection * Vec4(p, 1);
        // Dividing by w gives -1 to 1 on both axes. Rows count from the top, hence 1 - y.
        return Vec2((c.x / c.w + 1) / 2 * kWidth, (1 - c.y / c.w) / 2 * kHeight);
    };
    Vec2 nearFeet = pixel({0, 0, -0.17f}), farAway = pixel({1.3f, 0, -0.2f});
    Frames(1);
    Bitmap with = Shot();
    // Only this flag changes between the two pictures, so a darker pixel near the feet is the
    // shadow and not ordinary shading. The far point is the control and must stay the same.
    kid->castShadows = false;
    Frames(1);
    Bitmap without = Shot();
    EXPECT_LT(Rgb(with, int(nearFeet.x), int(nearFeet.y)).r, Rgb(without, int(nearFeet.x), int(nearFeet.y)).r - 0.1f);
    EXPECT_NEAR(Rgb(with, int(farAway.x), int(farAway.y)).r, Rgb(without, int(farAway.x), int(farAway.y)).r, 0.01f);
}

TEST_F(RendererTest, AdOverlayCoversTheFrame) {
    ASSERT_TRUE(ShowAdOverClassroom());
    Frames(1);
    Bitmap img = Shot();
    Vec3 mid = Rgb(img, kWidth / 5, kHeight / 2), corner = Rgb(img, 3, kHeight - 3);
    EXPECT_NEAR(corner.r, 0.07f, 0.03f) << "the dark backdrop hides the scene";
    EXPECT_GT(mid.b, 0.6f);
    HideAd();
}

TEST_F(RendererTest, TappingTheAdCloseButtonClosesOnlyTheAd) {
    ASSERT_TRUE(ShowAdOverClassroom());
    Frames(1);
    // A tap on the close button (pointer coordinates from the bottom-left).
    Vec4 close = schoolday::AdOverlayCloseRect(kWidth, kHeight);
    SDL_Event e{};
    auto finger = [&](Uint32 type) {
        e = SDL_Event{};
        e.type = type;
        e.tfinger.fingerId = 7;
        // SDL gives finger positions as fractions of the window, so the rectangle's centre is
        // divided by the frame size. SDL counts y from the top, and close.y goes in without a
        // flip.
        e.tfinger.x = (close.x + close.z / 2) / kWidth;
        e.tfinger.y = (close.y + close.w / 2) / kHeight;
        SDL_PushEvent(&e);
    };
    int gamePointer = 0;
    Window::Get().onPointer = [&](int, Vec2, int) { ++gamePointer; };
    finger(SDL_FINGERDOWN);
    finger(SDL_FINGERUP);
    Frames(1);
    // The handler holds a reference to a local, so it must be gone before the test returns.
    Window::Get().onPointer = nullptr;
    EXPECT_FALSE(AdSdk::ShowingOverlay());
    EXPECT_EQ(gamePointer, 0) << "the modal overlay keeps the tap from the game";
    HideAd();
}

TEST_F(RendererTest, TextDrawsGlyphsFromTheAtlas) {
    MainCamera({0, 0, -3}, {0, 0, 0})->backgroundColor = Color::Black();
    float w = 0;
    // This runs inside the frame, so w stays 0 until Frames has returned.
    Renderer::Get().onOverlay = [&](Draw2D& d, int, int) {
        d.Quad({10, 10}, {30, 30}, {0, 1, 0, 1});
        w = d.Text("Hello \xF0\x9F\x8D\x8E", {40, 60}, 32, Color::White());
    };
    Frames(1);
    Renderer::Get().onOverlay = nullptr;
    Bitmap img = Shot();
    EXPECT_GT(w, 60);
    EXPECT_GT(Rgb(img, 20, 20).g, 0.95f);
    int white = 0, red = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 40; x < 40 + int(w); ++x) {
            Vec3 c = Rgb(img, x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            red += c.r > 0.6f && c.g < 0.3f;
        }
    EXPECT_GT(white, 100) << "the letters";
    EXPECT_GT(red, 50) << "the apple keeps its colour";
}

TEST_F(RendererTest, WithoutACameraTheFrameIsBlank) {
    Object("Box", MeshKind::Box, Vec3(0));
    Frames(1);
    // The box exists, yet without a camera it must not count as drawn.
    EXPECT_EQ(Renderer::Get().Stats().instances, 0);
    EXPECT_LT(PixelStats(Shot()).mean, 1);
}

}  // namespace rendertest
