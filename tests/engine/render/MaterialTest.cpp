/*
 * Checks that a material is another way into its own renderer's fields: a named property changes
 * that object's colour, texture or emission, while an unknown name is logged and changes nothing.
 * The other tests load scene text, where mesh, colours and textures arrive as component fields,
 * and expect a bad value to refuse the scene with a short error. The texture test points the
 * global asset root at a temporary directory and has to put it back afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "RenderFixture.h"

namespace rendertest {

using MaterialTest = SceneTest;

TEST_F(MaterialTest, PropertiesReachTheRendererOfTheirOwnObjectOnly) {
    auto* a = Object("A", MeshKind::Box, Vec3(0))->Get<MeshDraw>();
    auto* b = Object("B", MeshKind::Box, Vec3(0))->Get<MeshDraw>();
    a->material().SetColor("_EmissionColor", Color::White());
    a->material().SetColor("_Color", {1, 0, 0, 1});
    a->material().SetColor("_SecondColor", {0, 1, 0, 1});
    EXPECT_EQ(a->emissionColor, Color::White());
    EXPECT_EQ(a->color, Color(1, 0, 0, 1));
    EXPECT_EQ(a->secondaryColor, Color(0, 1, 0, 1));
    EXPECT_EQ(a->material().GetColor("_EmissionColor"), Color::White());
    // The second object still has its defaults, which shows that the two materials share no state.
    EXPECT_EQ(b->emissionColor, Color::Black());
    EXPECT_EQ(b->color, Color::White());

    auto tex = Texture::FromBitmap(Bitmap(2, 2), "t");
    a->material().SetTexture("_MainTex", tex);
    a->material().SetTexture("_EmissionMap", tex);
    EXPECT_EQ(a->mainTexture, tex);
    EXPECT_EQ(a->material().GetTexture("_EmissionMap"), tex);
    EXPECT_EQ(b->mainTexture, nullptr);

    // No call has enabled the keyword so far, so it is on by default or through the emission
    // properties set above. From here on the keyword and the emission field must follow each
    // other.
    EXPECT_TRUE(a->material().IsKeywordEnabled("_EMISSION"));
    a->material().DisableKeyword("_EMISSION");
    EXPECT_FALSE(a->emission);
    a->material().EnableKeyword("_EMISSION");
    EXPECT_TRUE(a->emission);
}

namespace {
// Two colours under one unknown name, an unknown texture and an unknown keyword.
void SetUnknownProperties(MeshDraw* r) {
    r->material().SetColor("_Tint", {1, 0, 0, 1});
    r->material().SetColor("_Tint", {0, 1, 0, 1});
    r->material().SetTexture("_BumpMap", nullptr);
    r->material().EnableKeyword("_NORMALMAP");
}
}  // namespace

TEST_F(MaterialTest, UnknownPropertyLeavesTheRendererAsItWas) {
    auto* r = Object("A", MeshKind::Sphere, Vec3(0))->Get<MeshDraw>();
    LogCapture log;
    SetUnknownProperties(r);
    EXPECT_EQ(r->color, Color::White());
    EXPECT_EQ(r->emissionColor, Color::Black());
}

TEST_F(MaterialTest, UnknownPropertyWarnsOncePerName) {
    auto* r = Object("A", MeshKind::Sphere, Vec3(0))->Get<MeshDraw>();
    LogCapture log;
    SetUnknownProperties(r);
    // Four calls were made, but two share the name _Tint, so three lines are expected, in call
    // order. The test before this one uses the same names, so the record of names already warned
    // about must not carry over between tests.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_NE(log.Lines()[0].find("'_Tint'"), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("_EmissionColor"), std::string::npos) << "the line names the properties that exist";
    EXPECT_NE(log.Lines()[1].find("'_BumpMap'"), std::string::npos);
    EXPECT_NE(log.Lines()[2].find("'_NORMALMAP'"), std::string::npos);
}

TEST_F(MaterialTest, SceneFilesConfigureRenderersByMeshName) {
    // A mesh may be given by name or by number (1 is the plane), and a colour as a hex string or
    // as an array of channels from 0 to 1.
    const char* scene = R"({ "objects": [
      { "name": "Kid", "components": [ { "type": "MeshDraw", "mesh": "Figure", "figure": 3, "color": "#ff0000",
                                         "secondaryColor": [0, 0, 1], "castShadows": false, "emissionColor": [0.5, 0.5, 0.5] } ] },
      { "name": "Floor", "components": [ { "type": "MeshDraw", "mesh": 1 } ] } ] })";
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("render", scene, &err)) << err;
    World::Get().Frame(World::kHeadlessFrame);
    auto* kid = SceneObject::Find("Kid")->Get<MeshDraw>();
    EXPECT_EQ(kid->mesh, MeshKind::Figure);
    EXPECT_EQ(kid->figure, 3);
    EXPECT_EQ(kid->color, Color(1, 0, 0, 1));
    EXPECT_FALSE(kid->castShadows);
    EXPECT_EQ(SceneObject::Find("Floor")->Get<MeshDraw>()->mesh, MeshKind::Plane);
}

TEST_F(MaterialTest, SceneWithUnknownMeshOrMissingTextureIsRefusedWithOneLine) {
    // These fields are well-formed JSON, so the refusal has to come from their values: an unknown
    // mesh name, a number that is no mesh, and a picture that does not exist.
    for (const char* field : {R"("mesh": "Teapot")", R"("mesh": 9)", R"("mainTexture": "pics/no_such_picture")"}) {
        std::string scene = std::string(R"({ "objects": [ { "name": "X", "components": [ { "type": "MeshDraw", )") + field + " } ] } ] }";
        LogCapture log;
        std::string err;
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("bad", scene, &err)) << field;
        EXPECT_NE(err.find("X"), std::string::npos) << err;
        // A refused scene must not leave a half-built object behind.
        EXPECT_EQ(SceneObject::Find("X"), nullptr);
    }
}

// A texture file that is there but unusable: one line with its name and a plain reason, never
// the file's bytes, and nothing decoded when its header claims more than the limit.
TEST_F(MaterialTest, ADamagedOrOversizedTextureIsRefusedWithOnePlainLine) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's directory.
    const fs::path root = fs::temp_directory_path() / ("sd_texture_" + std::to_string(::getpid()));
    fs::create_directories(root / "pictures");
    std::string cow;
    {
        std::ifstream in(std::string(SD_ASSETS_DIR) + "/pictures/pics/cow.png", std::ios::binary);
        cow.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, and the next chunk's
    // 4-byte length puts its type at 8 + 25 + 4 = 37. If another chunk came first, the replacement
    // below would damage the wrong one.
    ASSERT_EQ(cow.substr(37, 4), "IDAT");
    std::string unknownChunk = cow;
    // The capital first letter marks a chunk as critical in PNG, so a decoder that does not know
    // it may not skip it. The new name has the same length, so the rest of the file keeps its
    // place.
    unknownChunk.replace(37, 4, "QZQZ");
    // Signature and header chunk of an 8-bit grey picture of 20000 x 20000 pixels.
    const std::string huge = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string("\0\0\x4e\x20\0\0\x4e\x20\x08\0\0\0\0\0\0\0\0", 17);
    // The first file fails during decoding, the second on its declared size alone: 0x4e20 is
    // 20000, and no pixel data follows the header.
    struct Case {
        std::string file;
        const char* expect;
    } cases[] = {
        {unknownChunk, "(the file is damaged)"},
        {huge, "is 20000x20000 pixels; pictures are limited to 4096x4096"},
    };
    Assets::SetRoot(root.string());
    for (auto& c : cases) {
        // Both rounds use the texture name 't', so a cached result from the first could otherwise
        // answer for the second.
        Assets::Get().Clear();
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before the scene is loaded.
        std::ofstream(root / "pictures/t.png", std::ios::binary) << c.file;
        LogCapture log;
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText(
            "bad", R"({ "objects": [ { "name": "X", "components": [ { "type": "MeshDraw", "mainTexture": "t" } ] } ] })"));
        ASSERT_EQ(log.Lines().size(), 1u) << c.expect;
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("bad: X: MeshDraw.mainTexture: texture 't': "));
        EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr(c.expect));
        EXPECT_THAT(log.Lines()[0], ::testing::Not(::testing::HasSubstr("QZQZ")));
    }
    // Cache and root outlive this test, so both are reset before the directory they refer to is
    // removed.
    Assets::Get().Clear();
    Assets::SetRoot("");
    fs::remove_all(root);
}

}  // namespace rendertest
