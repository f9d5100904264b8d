/*
 * Turns the scene's renderers into sorted instance data and a list of batches, without touching
 * the GPU. Build clears last frame's lists, takes the frustum from the view and walks the
 * renderers; visible ones reach Emit, directly or part by part through AddFigure, and Emit packs
 * mesh, textures and depth into a 64-bit sort key. Shadows follow that walk, because AddShadow
 * searches the complete list of grounds. Sorting puts equal state side by side, and the last loop
 * cuts the sorted items into batches. The raw texture pointers in them hold until the next Build.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDraw.h"

namespace engine {
namespace {
constexpr uint32_t kMaxTextureIds = (1u << 14) - 1;

// The length of the longest basis vector, so that a bounding radius times this allows for uneven
// scale.
float MaxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

Vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }

RenderInstance MakeInstance(const Mat4& model, Vec4 color, Vec4 emission) {
    RenderInstance r;
    r.model = model;
    glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
    for (int i = 0; i < 3; ++i) r.normal[i] = Vec4(n[i], 0);
    r.color = color;
    r.emission = emission;
    return r;
}

// Spheres and capsules that cover a few pixels (about a 12-pixel radius at 720 lines and a
// 60-degree view) draw with the coarse meshes.
constexpr float kCoarseBelow = 0.02f;
}  // namespace

ViewSetup MakeView(const Mat4& cameraToWorld, float fov, float nearClip, float farClip, float aspect) {
    ViewSetup v;
    // Position and rotation only: a scaled camera object must not scale the view.
    Vec3 eye = Vec3(cameraToWorld[3]);
    Mat4 rot(1);
    for (int c = 0; c < 3; ++c) {
        Vec3 axis = Vec3(cameraToWorld[c]);
        float len = glm::length(axis);
        // Dividing by the length strips the scale; an axis scaled to zero falls back to the
        // matching unit axis instead of dividing by zero.
        rot[c] = Vec4(len > 0 ? axis / len : Vec3(c == 0, c == 1, c == 2), 0);
    }
    Mat4 worldToCamera = glm::transpose(rot) * glm::translate(Mat4(1), -eye);
    v.view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * worldToCamera;
    nearClip = std::max(nearClip, 1e-4f);
    farClip = std::max(farClip, nearClip * 1.01f);
    v.projection = glm::perspectiveRH_NO(glm::radians(std::clamp(fov, 1.0f, 179.0f)), std::max(aspect, 1e-4f), nearClip, farClip);
    v.viewProjection = v.projection * v.view;
    v.eye = eye;
    return v;
}

ViewSetup MakeView(const Camera& camera, float aspect) {
    return MakeView(camera.transform()->localToWorld(), camera.fieldOfView, camera.nearClipPlane, camera.farClipPlane, aspect);
}

// Gives a texture its number for this frame. Returns 0, drawn untextured, for null, an empty image
// or once the ids run out.
uint32_t RenderQueue::TextureId(const std::shared_ptr<Texture>& t) {
    if (!t || t->image.Empty()) return 0;
    auto it = textureIds_.find(t.get());
    if (it != textureIds_.end()) return it->second;
    if (textures_.size() >= kMaxTextureIds) {
        static bool warned = false;
        if (!warned) Log::Warning("Renderer: more than " + std::to_string(kMaxTextureIds) + " textures in one frame; the rest draw untextured");
        warned = true;
        return 0;
    }
    // Pushing first makes the id the new size, so ids start at 1 and 0 stays free for "none"; the
    // stored pointer also keeps the map's raw key valid.
    textures_.push_back(t);
    auto id = uint32_t(textures_.size());
    textureIds_.emplace(t.get(), id);
    return id;
}

// Queues one instance with its sort key. From the top the key holds the blend bit (63), inverted
// depth (32 to 62), geometry (29 to 31), main texture (15 to 28) and emission texture (0 to 14),
// so the geometry index must stay below 8.
void RenderQueue::Emit(int geometry, const Mat4& model, Vec4 color, Vec4 emission, uint32_t mainTex, uint32_t emissionTex, float depth) {
    if (geometry == int(MeshKind::Sphere) || geometry == int(MeshKind::Capsule)) {
        float radius = 0.5f * MaxScale(model);
        float dist = glm::length(Vec3(model[3]) - eye_);
        // A sphere at scale 1 has radius 0.5 here, so it turns coarse beyond 25 units from the
        // eye.
        if (radius < kCoarseBelow * dist) geometry = geometry == int(MeshKind::Sphere) ? kSphereLow : kCapsuleLow;
    }
    uint64_t key = (uint64_t(geometry) << 29) | (uint64_t(mainTex) << 15) | uint64_t(emissionTex);
    if (color.a < 0.999f) {
        // Blended objects draw after the opaque ones, farthest first.
        auto q = uint64_t(std::min(std::max(depth, 0.0f), 1e5f) * 1000.0f);
        // Depth counts in thousandths, capped at 1e5 so that it fits 31 bits. Subtracting reverses
        // the order: depth 5 (q 5000) gets a smaller key than depth 2 (q 2000) and sorts first.
        key |= (1ull << 63) | ((0x7FFFFFFFull - q) << 32);
    }
    items_.push_back({key, uint32_t(unsorted_.size())});
    unsorted_.push_back(MakeInstance(model, color, emission));
}

// Expands a figure into one instance per body part. The parts share the depth of the figure's
// origin, so blended ones don't mix with those of a nearer or farther figure.
void RenderQueue::AddFigure(MeshDraw& r, const Mat4& model, double time) {
    std::array<AnimationPoseMix, 4> mixes;
    int layers = 0;
    if (AnimationController* a = r.object()->GetInParent<AnimationController>(); a && a->Runtime()) {
        layers = std::min(a->Runtime()->LayerCount(), int(mixes.size()));
        for (int l = 0; l < layers; ++l) mixes[size_t(l)] = a->Runtime()->Poses(l);
    }
    // Figures without an animator breathe out of step with each other.
    float idle = float(std::fmod(time / 3.0 + double(r.InstanceId() % 97) / 97.0, 1.0));
    // idle is a phase from 0 up to 1 in a three-second cycle: time 7.5 and instance id 97 give 2.5
    // + 0, which wraps to 0.5.
    FigurePose pose = BlendFigurePose(mixes.data(), layers, idle);
    parts_.clear();
    BuildFigure(pose, r.figure, parts_);

    const float alpha = r.color.a;
    const Vec4 glow = r.emission ? Vec4(r.emissionColor.r, r.emissionColor.g, r.emissionColor.b, 0) : Vec4(0);
    const uint32_t mainTex = TextureId(r.mainTexture), emTex = TextureId(r.emissionMap);
    const float depth = glm::length(Vec3(model[3]) - eye_);
    for (const FigurePart& p : parts_) {
        Color c;
        bool clothes = false;
        switch (p.paint) {
            case FigurePaint::Shirt: c = r.color; clothes = true; break;
            case FigurePaint::Trousers: c = r.secondaryColor; clothes = true; break;
            case FigurePaint::Skin: c = FigureSkinColor(r.figure); break;
            case FigurePaint::Hair: c = FigureHairColor(r.figure); break;
            case FigurePaint::Shoes: c = {0.16f, 0.13f, 0.12f}; break;
            case FigurePaint::Eyes: c = {0.07f, 0.07f, 0.09f}; break;
        }
        c.a = alpha;
        const bool shirt = p.paint == FigurePaint::Shirt;
        // Only shirt and trousers glow, and only the shirt takes the textures; the renderer's
        // alpha applies to every part, so a figure fades as a whole.
        Emit(int(p.mesh), model * p.local, ToVec4(c), clothes ? glow : Vec4(0), shirt ? mainTex : 0, shirt ? emTex : 0, depth);
    }
}

// Puts a soft disc on the ground below a caster, weaker and wider the higher the caster is. Adds
// nothing when no ground lies below, when the disc would be too faint to see or when it is outside
// the frustum.
void RenderQueue::AddShadow(const MeshDraw& r, const Mat4& model) {
    const bool figure = r.mesh == MeshKind::Figure;
    Vec3 feet = Vec3(model * Vec4(0, figure ? 0.0f : -1.0f, 0, 1));
    float horizontal = std::max(glm::length(Vec3(model[0])), glm::length(Vec3(model[2])));
    float radius = (figure ? 0.35f : 0.8f) * horizontal;
    // The highest floor or box top under the feet (a little tolerance for feet sunk into it).
    float ground = -1e30f;
    for (const Ground& g : grounds_) {
        if (feet.x < g.min.x || feet.x > g.max.x || feet.z < g.min.z || feet.z > g.max.z) continue;
        if (g.max.y <= feet.y + 0.05f && g.max.y > ground) ground = g.max.y;
    }
    if (ground < -1e29f) return;
    float height = std::max(0.0f, feet.y - ground);
    // Strength fades evenly to nothing at 1.5 units up: 0.55 on the ground, 0.275 at a height of
    // 0.75.
    float strength = 0.55f * std::clamp(1.0f - height / 1.5f, 0.0f, 1.0f);
    if (strength < 0.01f) return;
    radius *= 1.0f + 0.3f * std::min(height, 1.0f);
    Vec3 c(feet.x, ground + 0.004f, feet.z);
    for (int i = 0; i < 6; ++i)
        if (glm::dot(Vec3(planes_[i]), c) + planes_[i].w < -radius) return;
    Mat4 m = glm::translate(Mat4(1), c) * glm::scale(Mat4(1), Vec3(2 * radius, 1, 2 * radius));
    shadows_.push_back(MakeInstance(m, Vec4(0, 0, 0, strength), Vec4(0)));
}

void RenderQueue::Build(const ViewSetup& view, double time) {
    unsorted_.clear();
    instances_.clear();
    shadows_.clear();
    items_.clear();
    batches_.clear();
    textures_.clear();
    textureIds_.clear();
    grounds_.clear();
    casters_.clear();
    culled_ = 0;
    eye_ = view.eye;

    // Frustum planes from the clip matrix (rows combined), normalised for sphere tests.
    const Mat4& m = view.viewProjection;
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes_[0] = row(3) + row(0);
    planes_[1] = row(3) - row(0);
    planes_[2] = row(3) + row(1);
    planes_[3] = row(3) - row(1);
    planes_[4] = row(3) + row(2);
    planes_[5] = row(3) - row(2);
    // Dividing w along with the normal makes the later dot products distances in world units,
    // comparable with a radius.
    for (Vec4& p : planes_) p /= std::max(glm::length(Vec3(p)), 1e-12f);

    for (MeshDraw* r : MeshDraw::All()) {
        if (!r->IsRunning() || r->IsDestroying()) continue;
        const Mat4& model = r->transform()->localToWorld();
        // Grounds and casters are collected before culling: a figure just off screen can still
        // throw a shadow into view, and it needs its floor for that.
        if (r->mesh == MeshKind::Box || r->mesh == MeshKind::Plane) {
            const MeshData& md = BuiltinMesh(r->mesh);
            Vec3 lo(1e30f), hi(-1e30f);
            for (int i = 0; i < 8; ++i) {
                Vec3 corner((i & 1) ? md.boundsMax.x : md.boundsMin.x, (i & 2) ? md.boundsMax.y : md.boundsMin.y, (i & 4) ? md.boundsMax.z : md.boundsMin.z);
                Vec3 w = Vec3(model * Vec4(corner, 1));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            grounds_.push_back({lo, hi});
        } else if (r->castShadows && (r->mesh == MeshKind::Figure || r->mesh == MeshKind::Capsule)) {
            casters_.push_back({r, model});
        }

        Vec3 lc;
        float lr;
        MeshLocalBounds(r->mesh, lc, lr);
        Vec3 center = Vec3(model * Vec4(lc, 1));
        float radius = lr * MaxScale(model);
        bool visible = true;
        for (int i = 0; i < 6 && visible; ++i) visible = glm::dot(Vec3(planes_[i]), center) + planes_[i].w >= -radius;
        if (!visible) {
            ++culled_;
            continue;
        }
        if (r->mesh == MeshKind::Figure) {
            AddFigure(*r, model, time);
            continue;
        }
        Vec4 glow = r->emission ? Vec4(r->emissionColor.r, r->emissionColor.g, r->emissionColor.b, 0) : Vec4(0);
        Emit(int(r->mesh), model, ToVec4(r->color), glow, TextureId(r->mainTexture), TextureId(r->emissionMap), glm::length(center - view.eye));
    }
    for (auto& [r, model] : casters_) AddShadow(*r, model);

    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.key < b.key || (a.key == b.key && a.index < b.index); });
    instances_.reserve(unsorted_.size());
    uint64_t lastKey = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        const bool transparent = (it.key >> 63) != 0;
        const uint32_t state = uint32_t(it.key & 0xFFFFFFFFu);
        instances_.push_back(unsorted_[it.index]);
        // Consecutive instances with the same mesh, textures and blending share one draw.
        const uint64_t batchKey = (uint64_t(transparent) << 32) | state;
        // A real key can be 0 (opaque, geometry 0, no textures), the same as lastKey's start,
        // hence the test for empty. batchKey leaves depth out, so blended neighbours at different
        // depths still merge, in their sorted order.
        if (!batches_.empty() && batchKey == lastKey) {
            ++batches_.back().count;
            continue;
        }
        lastKey = batchKey;
        RenderBatch b;
        b.geometry = int(state >> 29);
        // Undoes Emit's packing: geometry 2 with main texture 3 is 0x40018000, which gives back 2,
        // 3 and 0. A texture's index is its id less one.
        uint32_t mt = (state >> 15) & kMaxTextureIds, et = state & 0x7FFFu;
        b.mainTexture = mt ? textures_[mt - 1].get() : nullptr;
        b.emissionMap = et ? textures_[et - 1].get() : nullptr;
        b.first = uint32_t(i);
        b.count = 1;
        b.transparent = transparent;
        batches_.push_back(b);
    }
}

}  // namespace engine
