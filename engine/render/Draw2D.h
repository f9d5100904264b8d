#pragma once
// The batched 2D pass: coloured, textured quads and convex polygons in pixels from the top-left
// of the frame, plus text from the glyph atlas. Consecutive shapes with the same texture go out
// in one draw call. GL state is set by Flush; call it before anything else draws.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace engine {

enum class TextAlign : uint8_t { Left, Center, Right };

class Draw2D {
public:
    // Texture handles are GL texture names; 0 means plain colour.
    static constexpr uint32_t kNoTexture = 0;

    bool Init();  // needs a current GL context; false (logged) when the shader fails
    void Release();
    void Begin(int width, int height);
    // uv0/uv1: texture coordinates with v = 0 at the top of the picture.
    void Quad(Vec2 topLeft, Vec2 bottomRight, Color c, uint32_t texture = kNoTexture, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
    // A convex polygon as a fan from its first point (radial fills).
    void Polygon(const Vec2* points, const Vec2* uvs, int count, Color c, uint32_t texture = kNoTexture);
    // One line of text with its baseline at `baseline.y`; returns the advance width.
    float Text(std::string_view utf8, Vec2 baseline, int pixelSize, Color c, GlyphStyle style = GlyphStyle::Regular,
               TextAlign align = TextAlign::Left);
    // One glyph from the atlas on any quadrilateral (rotated or scaled text): corners in the
    // order top-left, top-right, bottom-right, bottom-left.
    void Glyph(const Vec2 corners[4], const GlyphInfo& g, Color c);
    // Text centred in a box, one line.
    void TextInBox(std::string_view utf8, Vec2 topLeft, Vec2 size, int pixelSize, Color c, GlyphStyle style = GlyphStyle::Regular);
    void Flush();

    int DrawCalls() const { return drawCalls_; }
    int Triangles() const { return triangles_; }
    void ResetCounters() { drawCalls_ = triangles_ = 0; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Run {
        uint32_t texture;
        bool atlas;
        uint32_t first, count;  // indices
    };
    void StartRun(uint32_t texture, bool atlas);
    uint32_t AtlasTexture();

    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0, atlas_ = 0;
    uint32_t plainProgram_ = 0;  // runs of plain colour: no texture to sample
    uint32_t atlasVersion_ = 0;
    int uScreen_ = -1, uUv_ = -1, uTex_ = -1, uPlainScreen_ = -1;
    int width_ = 1, height_ = 1;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Run> runs_;
    int drawCalls_ = 0, triangles_ = 0;
};

}  // namespace engine
