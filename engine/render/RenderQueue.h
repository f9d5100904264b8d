#pragma once
// What one frame draws, prepared on the CPU: every visible renderer (and every part of every
// figure) as an instance, sorted into batches that share a mesh and textures, plus a soft
// contact shadow under each figure and capsule. The GL renderer uploads the instances once and
// draws each batch with one instanced call.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Figure.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
class MeshDraw;

// The layout of one instance in the GL instance buffer. The normal matrix (inverse transpose of
// the model's 3 x 3 part, one column per Vec4) is made here once per instance rather than for
// every vertex on the GPU.
struct RenderInstance {
    Mat4 model;
    Vec4 normal[3];
    Vec4 color;
    Vec4 emission;  // rgb glow (already off when the "_EMISSION" keyword is); a unused
};
static_assert(sizeof(RenderInstance) == 144);

struct RenderBatch {
    int geometry = 0;  // BuiltinMesh index
    const Texture* mainTexture = nullptr;    // null: plain colour
    const Texture* emissionMap = nullptr;    // null: the emission colour alone
    uint32_t first = 0;
    uint32_t count = 0;
    bool transparent = false;
};

// The camera as the GL pipeline needs it. Scenes are left-handed (+z forward); GL looks down -z,
// so the view matrix mirrors z, which also turns the meshes' front faces clockwise on screen.
struct ViewSetup {
    Mat4 view{1};
    Mat4 projection{1};
    Mat4 viewProjection{1};
    Vec3 eye{0};
};
ViewSetup MakeView(const Camera& camera, float aspect);
// The same from raw values (tests, tools): camera to world transform, vertical fov in degrees.
ViewSetup MakeView(const Mat4& cameraToWorld, float fovDegrees, float nearClip, float farClip, float aspect);

class RenderQueue {
public:
    // Collects every active, enabled MeshDraw seen by `view`. `time` drives idle breathing
    // of figures without an animator.
    void Build(const ViewSetup& view, double time);

    const std::vector<RenderInstance>& Instances() const { return instances_; }
    const std::vector<RenderBatch>& Batches() const { return batches_; }
    // Contact shadows: instances of the ground quad (colour alpha = darkness).
    const std::vector<RenderInstance>& Shadows() const { return shadows_; }
    size_t CulledCount() const { return culled_; }
    // The textures the batches point to, held for the frame.
    const std::vector<std::shared_ptr<Texture>>& Textures() const { return textures_; }

private:
    struct Item {
        uint64_t key;
        uint32_t index;
    };
    struct Ground {
        Vec3 min, max;
    };
    uint32_t TextureId(const std::shared_ptr<Texture>& t);
    void Emit(int geometry, const Mat4& model, Vec4 color, Vec4 emission, uint32_t mainTex, uint32_t emissionTex, float depth);
    void AddFigure(MeshDraw& r, const Mat4& model, double time);
    void AddShadow(const MeshDraw& r, const Mat4& model);

    std::vector<RenderInstance> unsorted_, instances_, shadows_;
    std::vector<Item> items_;
    std::vector<RenderBatch> batches_;
    std::vector<std::shared_ptr<Texture>> textures_;  // index = id - 1; kept alive for the frame
    std::unordered_map<const Texture*, uint32_t> textureIds_;
    std::vector<Ground> grounds_;
    std::vector<std::pair<const MeshDraw*, Mat4>> casters_;
    std::vector<FigurePart> parts_;
    Vec4 planes_[6];
    Vec3 eye_{0};
    size_t culled_ = 0;
};

}  // namespace engine
