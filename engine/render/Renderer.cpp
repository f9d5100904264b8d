/*
 * Draws a frame with OpenGL ES in two halves. Draw makes the GL objects on first use, sizes the
 * target, clears it, has RenderQueue prepare the camera's view and draws the batches, then the
 * canvases; EndGui puts the overlays on top and, outside a page, copies the result to the window.
 * Draw must come first, since EndGui acts only on a pending frame. Both share one Impl, where Draw
 * starts the statistics afresh and EndGui adds to them. ReadPixels reads the stored frame back for
 * screenshots.
 */
#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GlUtil.h"
#include "engine/render/MeshData.h"
#include "engine/render/ScreenLayer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SdlWindow.h"
#include "engine/render/UiPass.h"

namespace engine {
namespace {
// The lit shaders come in variants by the textures a batch has (the #defines are put in front):
// a software renderer samples every texture for every pixel, and most of the scene has none.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iNormal0;
layout(location = 8) in vec4 iNormal1;
layout(location = 9) in vec4 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProjection;
out vec3 vNormal;
#if defined(MAIN_TEX) || defined(EMISSION_MAP)
out vec2 vUv;
#endif
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    // The inverse transpose (made per instance): squashed spheres keep true normals.
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
#if defined(MAIN_TEX) || defined(EMISSION_MAP)
    vUv = aUv;
#endif
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProjection * (model * vec4(aPos, 1.0));
}
)";
// Ambient plus a clamped diffuse term multiplies the colour; glow is added afterwards, so it shows
// even in the dark. uToLight must have unit length. The normal is normalised again because scaling
// and interpolation change its length.
const char* kLitFragment = R"(
precision highp float;
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
in vec3 vNormal;
#if defined(MAIN_TEX) || defined(EMISSION_MAP)
in vec2 vUv;
#endif
in vec4 vColor;
in vec3 vEmission;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
#ifdef MAIN_TEX
    vec4 albedo = vColor * texture(uMainTex, vUv);
#else
    vec4 albedo = vColor;
#endif
    float lambert = max(dot(n, uToLight), 0.0);
#ifdef EMISSION_MAP
    vec3 glow = vEmission * texture(uEmissionMap, vUv).rgb;
#else
    vec3 glow = vEmission;
#endif
    vec3 rgb = albedo.rgb * (uAmbient + uLightColor * lambert) + glow;
    fragColor = vec4(rgb, albedo.a);
}
)";
const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out float vStrength;
void main() {
    vUv = aUv;
    vStrength = iColor.a;
    gl_Position = uViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";
// d is 0 at the middle of the quad and 1 at the middle of an edge: full strength up to 0.4, half
// at 0.7, nothing from 1 on, so the corners stay untouched.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in float vStrength;
out vec4 fragColor;
void main() {
    float d = length(vUv - vec2(0.5)) * 2.0;
    fragColor = vec4(0.0, 0.0, 0.0, vStrength * (1.0 - smoothstep(0.4, 1.0, d)));
}
)";

// A page draws the frame straight into the canvas: the browser keeps it and hands it on to its
// compositor itself, and a copy from a framebuffer of our own into the canvas cost a fifth of
// the whole frame in the browser's software renderer. Elsewhere the frame stays in our own
// framebuffer until the next one, so that it can be read back at any time.
#ifdef __EMSCRIPTEN__
constexpr bool kDrawIntoWindow = true;
#else
constexpr bool kDrawIntoWindow = false;
#endif

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};
}  // namespace

// The renderer's GL objects and the state of the current frame. The shaders, meshes and buffers
// are made on the first Draw rather than in the constructor, so a Renderer can exist before there
// is a window.
struct Renderer::Impl {
    bool gpuReady = false, gpuFailed = false;
    // Lit programs by the textures drawn: bit 0 a main texture, bit 1 an emission map.
    struct LitProgram {
        GLuint id = 0;
        GLint viewProj = -1, toLight = -1, lightColor = -1, ambient = -1, mainTex = -1, emissionMap = -1;
    };
    // Indexed by those two bits, so entry 3 samples both textures.
    std::array<LitProgram, 4> lit;
    GLuint shadow = 0;
    GLint shadowViewProj = -1;
    std::array<GpuMesh, kGeometryCount> meshes;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    // fbo stays 0 in a page, which is GL's name for the canvas itself, so binding it works in both
    // modes.
    GLuint fbo = 0, color = 0, depth = 0;
    int fbWidth = 0, fbHeight = 0;
    gl::TextureCache textures;
    RenderQueue queue;
    Draw2D draw2d;
    RenderStats stats;
    bool framePending = false;  // drawn but not yet handed to the window
    bool frameDrawn = false;    // a frame is in the framebuffer
    long sweepCounter = 0;

    bool EnsureGpu();
    bool EnsureFramebuffer(int w, int h);
    void Draw3D(const Camera& cam, int w, int h);
    void BindInstances(size_t first);
    void Release();
};

// Builds the programs, the instance buffer and the meshes on the first call; needs a current GL
// context. A failure is remembered, so later frames neither compile the shaders nor log the error
// again.
bool Renderer::Impl::EnsureGpu() {
    if (gpuReady) return true;
    if (gpuFailed) return false;
    bool built = true;
    for (size_t v = 0; v < lit.size(); ++v) {
        // GLSL wants the #version line first, so the lit shader texts have none of their own and
        // the defines come after it: v = 3 gets both.
        std::string head = "#version 300 es\n";
        if (v & 1) head += "#define MAIN_TEX\n";
        if (v & 2) head += "#define EMISSION_MAP\n";
        LitProgram& p = lit[v];
        p.id = gl::MakeProgram("lit", (head + kLitVertex).c_str(), (head + kLitFragment).c_str());
        built = built && p.id;
        if (!p.id) continue;
        p.viewProj = glGetUniformLocation(p.id, "uViewProjection");
        p.toLight = glGetUniformLocation(p.id, "uToLight");
        p.lightColor = glGetUniformLocation(p.id, "uLightColor");
        p.ambient = glGetUniformLocation(p.id, "uAmbient");
        // A variant that doesn't use a sampler gives -1 here, and GL ignores a uniform set at -1,
        // so Draw3D can make the same calls for all four.
        p.mainTex = glGetUniformLocation(p.id, "uMainTex");
        p.emissionMap = glGetUniformLocation(p.id, "uEmissionMap");
    }
    shadow = gl::MakeProgram("contact shadow", kShadowVertex, kShadowFragment);
    if (!built || !shadow || !draw2d.Init()) {
        gpuFailed = true;
        Log::Error("Renderer: shaders did not build (see above); nothing will be drawn");
        return false;
    }
    shadowViewProj = glGetUniformLocation(shadow, "uViewProjection");

    glGenBuffers(1, &instanceVbo);
    for (int g = 0; g < kGeometryCount; ++g) {
        const MeshData& md = BuiltinMesh(g);
        GpuMesh& m = meshes[size_t(g)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        // The vertex array records the attribute setup and the element buffer bound below, so a
        // later draw needs just this one bind and the instance pointers.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(md.vertices.size() * sizeof(MeshVertex)), md.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(md.indices.size() * sizeof(uint16_t)), md.indices.data(), GL_STATIC_DRAW);
        m.indexCount = GLsizei(md.indices.size());
        // Per-instance attributes: the pointers are set per batch, the divisors once.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Locations 3 to 11 are the nine vec4s of RenderInstance in order; divisor 1 advances them
        // once per instance instead of once per vertex.
        for (GLuint loc = 3; loc <= 11; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
    }
    gpuReady = true;
    return true;
}

// Makes the framebuffer match the given size, keeping it as it is when the size hasn't changed. In
// a page it just notes the size.
bool Renderer::Impl::EnsureFramebuffer(int w, int h) {
    if (kDrawIntoWindow) {
        fbWidth = w;
        fbHeight = h;
        return true;
    }
    if (fbo && w == fbWidth && h == fbHeight) return true;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: the frame buffer of " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete (status " +
                   std::to_string(status) + "); nothing drawn");
        // Zeroing the size keeps the early return above from matching, so the next frame tries
        // again.
        fbWidth = fbHeight = 0;
        return false;
    }
    fbWidth = w;
    fbHeight = h;
    // New storage has undefined contents, so ReadPixels must refuse until the next Draw has filled
    // it.
    frameDrawn = false;
    return true;
}

void Renderer::Impl::BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = first * sizeof(RenderInstance);
    for (GLuint i = 0; i < 9; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(RenderInstance), reinterpret_cast<void*>(base + i * sizeof(Vec4)));
}

// Draws the scene in three passes: opaque batches, contact shadows, blended batches. Shadows and
// blended objects need the finished colours and depth of the opaque ones, so the order matters.
void Renderer::Impl::Draw3D(const Camera& cam, int w, int h) {
    ViewSetup view = MakeView(cam, float(w) / float(h));
    queue.Build(view, World::Get().time);
    const auto& inst = queue.Instances();
    const auto& shadows = queue.Shadows();
    stats.culled = int(queue.CulledCount());
    const size_t total = inst.size() + shadows.size();
    if (total == 0) return;

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t bytes = total * sizeof(RenderInstance);
    // Doubling keeps growth rare: with room for 100 instances, a need for 101 makes room for 200.
    if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
    // Scene instances go first and shadows right after them; the shadow pass finds its start at
    // inst.size().
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(inst.size() * sizeof(RenderInstance)), inst.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(inst.size() * sizeof(RenderInstance)), GLsizeiptr(shadows.size() * sizeof(RenderInstance)),
                    shadows.data());
    for (const auto& t : queue.Textures()) textures.Get(t);

    // The first active, enabled directional light; none means ambient and emission only.
    Vec3 toLight(0, 1, 0), lightColor(0);
    for (Light* l : FindAll<Light>()) {
        if (!l->IsRunning() || l->type != LightType::Directional) continue;
        // The shader wants the direction to the light, the reverse of the way it shines. Without a
        // light the black lightColor makes toLight irrelevant.
        toLight = -glm::normalize(l->transform()->forward());
        lightColor = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        break;
    }
    const Color& amb = SceneLighting::ambientLight;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors z, so outward faces wind clockwise on screen
    // The frame's uniforms go to each variant once; the batches then only switch programs.
    for (const LitProgram& p : lit) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
        glUniform3f(p.toLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(p.lightColor, lightColor.x, lightColor.y, lightColor.z);
        glUniform3f(p.ambient, amb.r, amb.g, amb.b);
        glUniform1i(p.mainTex, 0);
        glUniform1i(p.emissionMap, 1);
    }
    // The loop above leaves the last variant in use; current must say so, or the first batch could
    // skip a switch it needs.
    GLuint current = lit.back().id;

    auto drawBatch = [&](const RenderBatch& b) {
        const GpuMesh& m = meshes[size_t(b.geometry)];
        GLuint mt = b.mainTexture ? textures.Find(b.mainTexture) : 0;
        GLuint et = b.emissionMap ? textures.Find(b.emissionMap) : 0;
        // The variant follows the GL textures found, not the batch's pointers: a 0 from Find falls
        // back to the plain colour.
        const GLuint program = lit[(mt ? 1 : 0) | (et ? 2 : 0)].id;
        if (program != current) glUseProgram(current = program);
        // The vertex array must be bound first, since BindInstances writes its pointers into it.
        glBindVertexArray(m.vao);
        BindInstances(b.first);
        if (mt) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, mt);
        }
        if (et) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, et);
        }
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(b.count));
        ++stats.drawCalls;
        ++stats.batches;
        stats.triangles += int(m.indexCount / 3) * int(b.count);
        stats.instances += int(b.count);
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const RenderBatch& b : queue.Batches())
        if (!b.transparent) drawBatch(b);

    if (!shadows.empty()) {
        // Contact shadows darken the ground under each figure; drawn over it, never into depth.
        glUseProgram(shadow);
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
        glEnable(GL_BLEND);
        // The shadow is black, so a strength of 0.5 halves the ground's colour; the last two
        // factors leave the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -4);
        const GpuMesh& q = meshes[kShadowQuad];
        glBindVertexArray(q.vao);
        BindInstances(inst.size());
        glDrawElementsInstanced(GL_TRIANGLES, q.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++stats.drawCalls;
        stats.triangles += int(q.indexCount / 3) * int(shadows.size());
        // Tells drawBatch that no lit program is in use now, so the first blended batch switches
        // back to one.
        current = shadow;
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended objects are tested against depth but don't write it, so one can't hide another that
    // lies behind it.
    glDepthMask(GL_FALSE);
    for (const RenderBatch& b : queue.Batches())
        if (b.transparent) drawBatch(b);
    // Depth writes go back on, because glClear leaves the depth buffer untouched while the mask is
    // off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// Deletes the GL objects, so the context that made them must still be current. Setting the names
// back to 0 means that a second call finds nothing to delete and the next Draw builds them anew.
void Renderer::Impl::Release() {
    draw2d.Release();
    ReleaseUiTextures();
    textures.Release();
    if (!gpuReady && !fbo) return;
    for (LitProgram& p : lit) {
        if (p.id) glDeleteProgram(p.id);
        p = LitProgram{};
    }
    if (shadow) glDeleteProgram(shadow);
    for (GpuMesh& m : meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = GpuMesh{};
    }
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    shadow = instanceVbo = fbo = color = depth = 0;
    instanceCapacity = 0;
    fbWidth = fbHeight = 0;
    gpuReady = gpuFailed = false;
    framePending = frameDrawn = false;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

Renderer& Renderer::Get() {
    static Renderer r;
    return r;
}

void Renderer::Install() { World::Get().AddSystem(&Get()); }

const RenderStats& Renderer::Stats() const { return impl_->stats; }
void Renderer::ReleaseGpu() { impl_->Release(); }

// Draws the first half of the frame, scene and canvases, and leaves it pending for EndGui. Returns
// early without a usable window or GL objects, and the statistics then keep the last frame's
// figures.
void Renderer::Draw() {
    Impl& m = *impl_;
    Window* win = Window::Current();
    if (!win || win->Width() <= 0 || win->Height() <= 0) return;
    if (!m.EnsureGpu()) return;
    const auto start = std::chrono::steady_clock::now();
    const int w = win->Width(), h = win->Height();
    if (!m.EnsureFramebuffer(w, h)) return;
    m.stats = RenderStats{};
    m.stats.width = w;
    m.stats.height = h;
    // Reset here and read in EndGui, so the counts span the 2D drawing of both halves.
    m.draw2d.ResetCounters();

    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glViewport(0, 0, w, h);
    Camera* cam = Camera::main();
    Color bg = cam ? cam->backgroundColor : Color::Black();
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (cam) m.Draw3D(*cam, w, h);

    FontAtlas::Get().BeginFrame();
    m.draw2d.Begin(w, h);
    DrawCanvases(m.draw2d, w, h);
    m.draw2d.Flush();
    // EndGui uses this flag up; frameDrawn stays set for ReadPixels.
    m.framePending = true;
    m.frameDrawn = true;
    if (++m.sweepCounter % 120 == 0) m.textures.Sweep();
    m.stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Draws the second half over the same target: buttons, the overlay callback, then the screen
// layers, later ones on top. It clears the pending flag, so a second call without a new Draw does
// nothing.
void Renderer::EndGui() {
    Impl& m = *impl_;
    Window* win = Window::Current();
    if (!m.framePending || !win) return;
    const auto start = std::chrono::steady_clock::now();
    m.framePending = false;
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    // Uses the size Draw worked with, since the window may have been resized in between.
    glViewport(0, 0, m.fbWidth, m.fbHeight);
    m.draw2d.Begin(m.fbWidth, m.fbHeight);
    DrawGuiButtons(m.draw2d, m.fbWidth, m.fbHeight);
    if (onOverlay) onOverlay(m.draw2d, m.fbWidth, m.fbHeight);
    for (ScreenLayer* layer : ScreenLayers()) layer->Draw(m.draw2d, m.fbWidth, m.fbHeight);
    m.draw2d.Flush();
    // DrawOwn gets no Draw2D, so it waits for the flush and comes after the 2D drawing of every
    // layer.
    for (ScreenLayer* layer : ScreenLayers()) layer->DrawOwn();
    m.stats.drawCalls += m.draw2d.DrawCalls();
    m.stats.triangles += m.draw2d.Triangles();

    if (!kDrawIntoWindow) {
        // To the window: the swap happens in the window's end-of-frame.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The two sizes can differ after a resize; the copy then stretches the picture for that
        // frame.
        glBlitFramebuffer(0, 0, m.fbWidth, m.fbHeight, 0, 0, win->Width(), win->Height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    m.stats.cpuMilliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Copies the last frame into out as RGBA, top row first. Gives false and leaves out unchanged in a
// page, without a window, or when nothing has been drawn since the framebuffer last changed size.
// Between Draw and EndGui it gets the picture without the overlays.
bool Renderer::ReadPixels(Bitmap& out) {
    Impl& m = *impl_;
    if (kDrawIntoWindow) {
        // The canvas is the browser's once the frame is handed over: its own screenshot reads it.
        Log::Warning("Renderer: a page's frame is read with the browser's screenshot, not by the game");
        return false;
    }
    if (!m.frameDrawn || !m.fbo || !Window::Current()) return false;
    out = Bitmap(m.fbWidth, m.fbHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    // RGBA rows are multiples of 4 bytes at any width, so this alignment adds no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m.fbWidth, m.fbHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first; pictures start at the top. What the player sees is opaque.
    out.FlipVertically();
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return true;
}

// Gives false with a logged reason when there is no frame to read or the PNG can't be written.
bool Renderer::WriteScreenshot(const std::string& path) {
    Bitmap img;
    if (!ReadPixels(img)) {
        Log::Error("Screenshot: no frame has been drawn yet (open a window and run a frame first); '" + path + "' not written");
        return false;
    }
    std::string err;
    if (!WritePng(path, img, &err)) {
        Log::Error("Screenshot: " + err);
        return false;
    }
    return true;
}

bool WriteScreenshot(const std::string& path) { return Renderer::Get().WriteScreenshot(path); }

}  // namespace engine
