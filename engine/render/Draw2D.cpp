/*
 * Collects coloured quads, polygons and glyphs in pixel coordinates and draws them with OpenGL ES
 * from one vertex and one index buffer. Begin sets the screen size and empties the lists; the
 * drawing calls append to them, and StartRun joins neighbouring shapes with the same texture into
 * one run. Flush uploads the lists and draws the runs in the order they were added, so later
 * shapes cover earlier ones, then empties the lists again. Init has to succeed with a GL context
 * current before Flush draws anything.
 */
#include "engine/render/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlUtil.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {
// One source for both programs: plain colour quads (panels, shadows, bars) are most of the 2D
// area, and sampling a white texel for each of their pixels was a real cost in a software
// renderer, so they get a program without the texture.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec4 uUv;  // scale xy, offset zw
out vec2 vUv;
out vec4 vColor;
void main() {
#ifdef TEXTURED
    vUv = aUv * uUv.xy + uUv.zw;
#else
    vUv = vec2(0.0);
#endif
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = vColor * texture(uTex, vUv);
#else
    fragColor = vColor;
#endif
}
)";

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1 stays 255. Values outside 0..1 are
// clamped first, since they would not fit a byte.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

bool Draw2D::Init() {
    if (program_) return true;
    // GLSL wants #version ahead of everything else, so the shared sources leave it out and it is
    // put in front here together with the define.
    const std::string textured = "#version 300 es\n#define TEXTURED\n", plain = "#version 300 es\n";
    program_ = gl::MakeProgram("2d", (textured + kVertex).c_str(), (textured + kFragment).c_str());
    plainProgram_ = gl::MakeProgram("2d plain", (plain + kVertex).c_str(), (plain + kFragment).c_str());
    // A non-zero program_ stands for a complete set-up in Init, Release and Flush. If either
    // program fails, both are dropped, so a later Init can try again.
    if (!program_ || !plainProgram_) {
        if (program_) glDeleteProgram(program_);
        if (plainProgram_) glDeleteProgram(plainProgram_);
        program_ = plainProgram_ = 0;
        return false;
    }
    uPlainScreen_ = glGetUniformLocation(plainProgram_, "uScreen");
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uUv_ = glGetUniformLocation(program_, "uUv");
    uTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the attribute layout and the index buffer. Each attribute also
    // remembers the array buffer bound at the time of its call, so vbo_ must be bound before them.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // One white pixel, which AtlasTexture hands out while the font atlas has no image.
    Bitmap white(1, 1);
    white.Fill(255, 255, 255, 255);
    white_ = gl::MakeTexture(white, false, false);
    return true;
}

void Draw2D::Release() {
    if (!program_) return;
    glDeleteProgram(program_);
    glDeleteProgram(plainProgram_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &white_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    // Zeroed handles let Init build everything anew and make a second Release harmless; the atlas
    // texture is then created again on its next use.
    program_ = plainProgram_ = vao_ = vbo_ = ibo_ = white_ = atlas_ = 0;
    atlasVersion_ = 0;
}

void Draw2D::Begin(int width, int height) {
    // The vertex shader divides by the screen size, so neither side may be 0.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    vertices_.clear();
    indices_.clear();
    runs_.clear();
}

void Draw2D::StartRun(uint32_t texture, bool atlas) {
    // Only the last run is compared, because joining an earlier one would change what covers what:
    // textures A, B, A make three runs.
    if (!runs_.empty() && runs_.back().texture == texture && runs_.back().atlas == atlas) return;
    // The run starts at the present end of the index list, so callers call this before adding
    // indices and then raise the count themselves.
    runs_.push_back({texture, atlas, uint32_t(indices_.size()), 0});
}

// Takes two opposite corners, a with uv0 and b with uv1. The index pattern splits the quad along
// the diagonal between them.
void Draw2D::Quad(Vec2 a, Vec2 b, Color c, uint32_t texture, Vec2 uv0, Vec2 uv1) {
    if (c.a <= 0) return;
    StartRun(texture, false);
    // Indices count from the start of the shared vertex list: with 8 vertices already there, the
    // quad uses 8, 9, 10 and 8, 10, 11.
    auto base = uint32_t(vertices_.size());
    const uint8_t r = ToByte(c.r), g = ToByte(c.g), bl = ToByte(c.b), al = ToByte(c.a);
    vertices_.push_back({a.x, a.y, uv0.x, uv0.y, r, g, bl, al});
    vertices_.push_back({b.x, a.y, uv1.x, uv0.y, r, g, bl, al});
    vertices_.push_back({b.x, b.y, uv1.x, uv1.y, r, g, bl, al});
    vertices_.push_back({a.x, b.y, uv0.x, uv1.y, r, g, bl, al});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    runs_.back().count += 6;
}

void Draw2D::Polygon(const Vec2* p, const Vec2* uv, int n, Color c, uint32_t texture) {
    if (n < 3 || c.a <= 0) return;
    StartRun(texture, false);
    auto base = uint32_t(vertices_.size());
    const uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    for (int i = 0; i < n; ++i) vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, r, g, b, a});
    // A fan from the first point, which suits convex outlines: 5 points give the triangles 0 1 2,
    // 0 2 3 and 0 3 4.
    for (int i = 1; i + 1 < n; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + uint32_t(i));
        indices_.push_back(base + uint32_t(i + 1));
        runs_.back().count += 3;
    }
}

float Draw2D::Text(std::string_view text, Vec2 baseline, int size, Color c, GlyphStyle style, TextAlign align) {
    FontAtlas& fa = FontAtlas::Get();
    // The width is returned only for text that can be drawn: a missing font or a transparent
    // colour gives 0.
    if (!fa.Ready() || c.a <= 0) return 0;
    float width = fa.MeasureWidth(text, size, style);
    float x = baseline.x;
    if (align == TextAlign::Center) x -= width / 2;
    else if (align == TextAlign::Right) x -= width;
    // Starting on whole pixels lines the glyph images up with the screen. Text 101 wide centred on
    // 200 would start at 149.5 and is moved to 150.
    x = std::round(x);
    const float y = std::round(baseline.y);
    // One run serves the whole text. If no glyph has a picture its count stays 0, and Flush passes
    // over it.
    StartRun(0, true);
    const uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    // The loop has no step of its own: NextCodePoint moves pos forward.
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = utf8::NextCodePoint(text, pos);
        if (cp == 0xFE0F || cp == 0x200D) continue;  // variation selector, joiner: nothing to draw
        const GlyphInfo* gi = fa.Glyph(cp, size, style);
        if (!gi) continue;
        // A glyph without a picture, such as a space, still moves x on below.
        if (gi->w > 0) {
            // Screen y grows downwards while bearingY counts up from the baseline: baseline 100
            // and bearing 12 put the top at 88.
            float x0 = x + float(gi->bearingX), y0 = y - float(gi->bearingY);
            float x1 = x0 + float(gi->w), y1 = y0 + float(gi->h);
            // Emoji keep their own colours; only the alpha fades them.
            uint8_t cr = gi->color ? 255 : r, cg = gi->color ? 255 : g, cb = gi->color ? 255 : b;
            auto base = uint32_t(vertices_.size());
            // These stay in atlas pixels until drawing: pixel 64 is 0.25 across an atlas 256 wide,
            // but 0.125 once it is 512 wide.
            float u0 = float(gi->x), v0 = float(gi->y), u1 = float(gi->x + gi->w), v1 = float(gi->y + gi->h);
            vertices_.push_back({x0, y0, u0, v0, cr, cg, cb, a});
            vertices_.push_back({x1, y0, u1, v0, cr, cg, cb, a});
            vertices_.push_back({x1, y1, u1, v1, cr, cg, cb, a});
            vertices_.push_back({x0, y1, u0, v1, cr, cg, cb, a});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
            runs_.back().count += 6;
        }
        x += gi->advance;
    }
    return width;
}

// The corners in q go with the glyph's top left, top right, bottom right and bottom left, and need
// not form an upright rectangle.
void Draw2D::Glyph(const Vec2 q[4], const GlyphInfo& g, Color c) {
    if (c.a <= 0 || g.w <= 0 || g.h <= 0) return;
    StartRun(0, true);
    const uint8_t r = g.color ? 255 : ToByte(c.r), gr = g.color ? 255 : ToByte(c.g), b = g.color ? 255 : ToByte(c.b), a = ToByte(c.a);
    const float u0 = float(g.x), v0 = float(g.y), u1 = float(g.x + g.w), v1 = float(g.y + g.h);
    auto base = uint32_t(vertices_.size());
    vertices_.push_back({q[0].x, q[0].y, u0, v0, r, gr, b, a});
    vertices_.push_back({q[1].x, q[1].y, u1, v0, r, gr, b, a});
    vertices_.push_back({q[2].x, q[2].y, u1, v1, r, gr, b, a});
    vertices_.push_back({q[3].x, q[3].y, u0, v1, r, gr, b, a});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    runs_.back().count += 6;
}

void Draw2D::TextInBox(std::string_view text, Vec2 topLeft, Vec2 size, int pixelSize, Color c, GlyphStyle style) {
    FontMetrics m = FontAtlas::Get().Metrics(pixelSize, style);
    // Centres the span from ascender to descender, with the descender negative below the baseline.
    // In a box 40 high at y 0, ascender 16 and descender -4 give baseline 26, so the span runs
    // from 10 to 30.
    float baseline = topLeft.y + size.y / 2 + (m.ascender + m.descender) / 2;
    Text(text, {topLeft.x + size.x / 2, baseline}, pixelSize, c, style, TextAlign::Center);
}

// Makes the texture on first use and uploads the image again only when the atlas version has
// changed. Flush asks for it while drawing, so glyphs added during collection are included.
uint32_t Draw2D::AtlasTexture() {
    FontAtlas& fa = FontAtlas::Get();
    if (fa.Image().Empty()) return white_;
    if (!atlas_) {
        atlas_ = gl::MakeTexture(fa.Image(), false, false, true);
        atlasVersion_ = fa.Version();
    } else if (atlasVersion_ != fa.Version()) {
        gl::UpdateTexture(atlas_, fa.Image(), false, true);
        atlasVersion_ = fa.Version();
    }
    return atlas_;
}

void Draw2D::Flush() {
    // The lists are emptied even when nothing can be drawn, or they would keep growing while there
    // is no program.
    if (!program_ || indices_.empty()) {
        Begin(width_, height_);
        return;
    }
    // Cover follows drawing order alone, and a shape may wind either way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to one program, so the screen size is set in both. The textured one is left
    // in use, which is what current starts from.
    glUseProgram(plainProgram_);
    glUniform2f(uPlainScreen_, float(width_), float(height_));
    glUseProgram(program_);
    glUniform2f(uScreen_, float(width_), float(height_));
    glUniform1i(uTex_, 0);
    uint32_t current = program_;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(), GL_STREAM_DRAW);
    const Bitmap& atlasImage = FontAtlas::Get().Image();
    for (const Run& r : runs_) {
        if (!r.count) continue;
        const uint32_t program = !r.atlas && !r.texture ? plainProgram_ : program_;
        if (program != current) glUseProgram(current = program);
        if (r.atlas) {
            glBindTexture(GL_TEXTURE_2D, AtlasTexture());
            // Glyph coordinates are atlas pixels; the atlas may have grown since they were made.
            glUniform4f(uUv_, 1.0f / float(std::max(1, atlasImage.width)), 1.0f / float(std::max(1, atlasImage.height)), 0, 0);
        } else if (r.texture) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            // Turns v over, so 0 at a quad's first corner samples at 1. Atlas runs are not turned.
            glUniform4f(uUv_, 1, -1, 0, 1);
        }
        // With an index buffer bound, the last argument is an offset in bytes: a run starting at
        // index 6 begins at byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(r.first) * sizeof(uint32_t)));
        // Begin does not clear these counters, so they add up over several flushes.
        ++drawCalls_;
        triangles_ += int(r.count / 3);
    }
    glBindVertexArray(0);
    Begin(width_, height_);
}

}  // namespace engine
