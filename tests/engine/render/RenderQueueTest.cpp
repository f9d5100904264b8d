/*
 * Checks what the render queue makes of a scene before anything is drawn: which renderers are
 * kept, how their instances are grouped into batches, where see-through ones are placed and where
 * contact shadows fall. Tests create objects, build the queue from a fixed camera and read its
 * instances, batches and shadows. The queue is a snapshot, so a later change to an object shows up
 * only after another Build. The view matrix has a test of its own that needs no scene.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/RenderQueue.h"

namespace rendertest {

class RenderQueueTest : public SceneTest {
protected:
    RenderQueue queue;
    // The camera at (0, 2, -10) looking at the origin, 4:3.
    void Build() {
        // lookAtLH gives the world-to-camera matrix, while MakeView takes the camera's placement
        // in the world, hence the inverse.
        Mat4 cam = glm::inverse(glm::lookAtLH(Vec3(0, 2, -10), Vec3(0), Vec3(0, 1, 0)));
        queue.Build(MakeView(cam, 60, 0.1f, 200, 4.0f / 3.0f), 0);
    }
    size_t Opaque() const {
        size_t n = 0;
        for (auto& b : queue.Batches()) n += !b.transparent;
        return n;
    }
    // 30 boxes, every other one with one of three textures, and 10 figures.
    void TexturedBoxesBesideFigures() {
        tex.clear();
        for (int i = 0; i < 3; ++i) tex.push_back(Texture::FromBitmap(Bitmap(4, 4), "t" + std::to_string(i)));
        for (int i = 0; i < 30; ++i) {
            auto* r = Object("b", MeshKind::Box, Vec3(float(i % 6) - 3, 0, float(i / 6)))->Get<MeshDraw>();
            // Odd boxes take texture i % 3: box 1 gets t1, box 3 gets t0 and box 5 gets t2. That
            // leaves 15 plain boxes and 5 for each texture.
            if (i % 2) r->mainTexture = tex[size_t(i % 3)];
        }
        for (int i = 0; i < 10; ++i) Object("kid", MeshKind::Figure, Vec3(float(i) - 5, 0, 2))->Get<MeshDraw>()->figure = i;
    }
    std::vector<std::shared_ptr<Texture>> tex;
};

TEST(ViewSetup, MirrorsTheLeftHandedSceneIntoGlClipSpace) {
    // Looking down +z from the origin: +x is right, +y up, points ahead are in front.
    ViewSetup v = MakeView(Mat4(1), 90, 0.1f, 100, 1);
    Vec4 right = v.viewProjection * Vec4(1, 0, 5, 1), up = v.viewProjection * Vec4(0, 1, 5, 1), behind = v.viewProjection * Vec4(0, 0, -5, 1);
    EXPECT_GT(right.w, 0);
    EXPECT_NEAR(right.x / right.w, 0.2f, 1e-4f);  // 1 / (5 tan 45)
    EXPECT_NEAR(up.y / up.w, 0.2f, 1e-4f);
    // Clip-space w grows with the distance ahead of the camera, so a point behind it comes out
    // negative.
    EXPECT_LT(behind.w, 0);
    Vec4 nearP = v.viewProjection * Vec4(0, 0, 0.1f, 1), farP = v.viewProjection * Vec4(0, 0, 100, 1);
    // After division by w, GL depth runs from -1 on the near plane to 1 on the far plane.
    EXPECT_NEAR(nearP.z / nearP.w, -1, 1e-4f);
    EXPECT_NEAR(farP.z / farP.w, 1, 1e-3f);
    // A scaled camera object does not change the view.
    ViewSetup s = MakeView(glm::scale(Mat4(1), Vec3(3)), 90, 0.1f, 100, 1);
    Vec4 r2 = s.viewProjection * Vec4(1, 0, 5, 1);
    EXPECT_NEAR(r2.x / r2.w, 0.2f, 1e-4f);
}

TEST_F(RenderQueueTest, FiveHundredObjectsOfManyColoursShareOneBatchPerMesh) {
    for (int i = 0; i < 500; ++i) {
        // Alternating the meshes means that batches follow the mesh and not the order of creation.
        // The spheres must also stay near enough for the fine mesh, or the coarse one would add a
        // third batch.
        MeshKind k = i % 2 ? MeshKind::Box : MeshKind::Sphere;
        Object("o", k, Vec3(float(i % 25) * 0.4f - 5, 0, float(i / 25) * 0.5f), Vec3(0.2f), Color(float(i % 7) / 7, 0.5f, float(i % 3) / 3));
    }
    Build();
    EXPECT_EQ(queue.Instances().size(), 500u);
    EXPECT_EQ(Opaque(), 2u);
    // Each batch's instances carry their own colours.
    const auto& b = queue.Batches()[0];
    // A batch's first is its offset into the shared instance list, so these two neighbours belong
    // to the same batch.
    EXPECT_NE(queue.Instances()[b.first].color, queue.Instances()[b.first + 1].color);
}

TEST_F(RenderQueueTest, TexturesSplitTheBatches) {
    TexturedBoxesBesideFigures();
    Build();
    // Boxes: plain, and one batch per texture; the figures' boxes (pelvis, shoes) join the plain one.
    int boxes = 0;
    for (auto& b : queue.Batches()) boxes += b.geometry == int(MeshKind::Box);
    EXPECT_EQ(boxes, 4);
}

TEST_F(RenderQueueTest, FiguresBatchWithThePrimitives) {
    TexturedBoxesBesideFigures();
    Build();
    // Four box batches; the figures' other parts add at most a batch per sphere, capsule (fine
    // and coarse) and cylinder.
    EXPECT_LE(Opaque(), 4u + 5u);
    // The 30 boxes count once each, and ten figures of more than 15 parts each bring the total
    // above 180.
    EXPECT_GT(queue.Instances().size(), 30u + 10u * 15u);
    // A figure is broken up into primitive parts, so its own mesh kind must not appear as a batch.
    for (auto& b : queue.Batches()) EXPECT_NE(b.geometry, int(MeshKind::Figure));
}

TEST_F(RenderQueueTest, FarSpheresUseTheCoarseMesh) {
    // The camera stands at z = -10, so this sphere is 5 units away and the next one 70.
    Object("near", MeshKind::Sphere, Vec3(0, 2, -5));
    Object("far", MeshKind::Sphere, Vec3(0, 2, 60));
    Build();
    ASSERT_EQ(queue.Batches().size(), 2u);
    EXPECT_EQ(queue.Batches()[0].geometry, int(MeshKind::Sphere));
    EXPECT_EQ(queue.Batches()[1].geometry, kSphereLow);
}

TEST_F(RenderQueueTest, OnlyShownRenderersInViewAreQueued) {
    Object("seen", MeshKind::Box, Vec3(0));
    Object("behind", MeshKind::Box, Vec3(0, 2, -30));
    Object("off", MeshKind::Box, Vec3(1, 0, 0))->SetActive(false);
    Object("disabled", MeshKind::Box, Vec3(-1, 0, 0))->Get<MeshDraw>()->SetEnabled(false);
    Build();
    // The inactive and the disabled object are left out before culling, so the box behind the
    // camera is the only one counted as culled.
    EXPECT_EQ(queue.Instances().size(), 1u);
    EXPECT_EQ(queue.CulledCount(), 1u);
}

TEST_F(RenderQueueTest, SeeThroughObjectsDrawAfterTheOpaqueOnesFarthestFirst) {
    // An alpha below 1 makes a box see-through. The boxes are created as near, solid, far, so the
    // expected order solid, far, near cannot come from creation order.
    Object("near", MeshKind::Box, Vec3(0, 0, -5), Vec3(1), {1, 0, 0, 0.5f});
    Object("solid", MeshKind::Box, Vec3(0, 0, 0));
    Object("far", MeshKind::Box, Vec3(0, 0, 5), Vec3(1), {0, 1, 0, 0.5f});
    Build();
    const auto& inst = queue.Instances();
    ASSERT_EQ(inst.size(), 3u);
    EXPECT_EQ(inst[0].color.a, 1);
    EXPECT_EQ(inst[1].color, Vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(inst[2].color, Vec4(1, 0, 0, 0.5f));
}

TEST_F(RenderQueueTest, EmissionGlowsOnlyWithItsKeyword) {
    auto* r = Object("glow", MeshKind::Box, Vec3(0))->Get<MeshDraw>();
    r->material().SetColor("_EmissionColor", Color::White());
    Build();
    EXPECT_EQ(Vec3(queue.Instances()[0].emission), Vec3(1));
    // The emission colour stays set; switching the keyword off has to be enough to zero what the
    // instance carries.
    r->material().DisableKeyword("_EMISSION");
    Build();
    EXPECT_EQ(Vec3(queue.Instances()[0].emission), Vec3(0));
}

// One caster placed in the shared scene of floor and table. The ground height matters only when a
// shadow is expected.
struct ShadowCase {
    const char* name;
    MeshKind caster;
    Vec3 casterPos;
    bool castShadows;
    int expected;     // shadows
    float groundY;    // where the one shadow lies
};

// RenderQueueTest already derives from the gtest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class ContactShadows : public RenderQueueTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ContactShadows, LieOnTheHighestGroundUnderTheFeet) {
    const ShadowCase& c = GetParam();
    Object("floor", MeshKind::Plane, Vec3(0));
    Object("table", MeshKind::Box, Vec3(3, 0.5f, 0));  // top at y = 1
    auto* r = Object("caster", c.caster, c.casterPos)->Get<MeshDraw>();
    r->castShadows = c.castShadows;
    Build();
    ASSERT_EQ(queue.Shadows().size(), size_t(c.expected));
    // With no shadow expected the list is empty, and reading its first entry would be out of
    // range.
    if (c.expected) {
        // Column 3 of the model matrix is the translation, which is where the shadow lies.
        Vec3 at = Vec3(queue.Shadows()[0].model[3]);
        EXPECT_NEAR(at.y, c.groundY, 0.01f);
        EXPECT_NEAR(at.x, c.casterPos.x, 1e-4f);
        EXPECT_GT(queue.Shadows()[0].color.a, 0.1f);
    }
}

// A figure's position is at its feet, while a capsule's is at its centre, so a capsule at y = 1
// with half height 1 just touches the floor. The figure on the table has the floor below it too,
// but its shadow must stop at the table top, y = 1. Three units up, a figure is too high to leave
// a shadow.
INSTANTIATE_TEST_SUITE_P(Cases, ContactShadows,
                         ::testing::Values(ShadowCase{"FigureOnFloor", MeshKind::Figure, Vec3(0), true, 1, 0},
                                           ShadowCase{"FigureOnTable", MeshKind::Figure, Vec3(3, 1, 0), true, 1, 1},
                                           ShadowCase{"CapsuleOnFloor", MeshKind::Capsule, Vec3(0, 1, 0), true, 1, 0},
                                           ShadowCase{"FigureHighUp", MeshKind::Figure, Vec3(0, 3, 0), true, 0, 0},
                                           ShadowCase{"ShadowsOff", MeshKind::Figure, Vec3(0), false, 0, 0},
                                           ShadowCase{"BoxesCastNone", MeshKind::Box, Vec3(0, 0.5f, 0), true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace rendertest
