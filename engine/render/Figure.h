#pragma once
// The jointed child figure: a pose (joint angles) blended from an animator's weighted poses, and
// the figure built from it as a list of primitive parts in the figure's own space. The figure
// stands on its origin, faces +z and is about 1.3 units tall.
//
// Angles are degrees. Hips and shoulders swing limbs forward for positive pitch (180 raises an arm
// overhead) and out to the side for positive roll; knees bend the shin back, elbows bend the
// forearm forward; spine pitch leans forward, head pitch looks down, head yaw looks right.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationRuntime.h"
#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

namespace engine {

enum FigureJoint : uint8_t {
    kPelvisY, kPelvisZ, kGrounded, kSpinePitch, kSpineYaw, kHeadPitch, kHeadYaw, kBreath,
    kHipPitchL, kHipRollL, kKneeL, kHipPitchR, kHipRollR, kKneeR,
    kShoulderPitchL, kShoulderRollL, kElbowL, kShoulderPitchR, kShoulderRollR, kElbowR,
    kFigureJointCount
};

// kGrounded (0..1) keeps the lower foot on the floor; airborne poses set it to 0.
struct FigurePose {
    std::array<float, kFigureJointCount> joint{};
};

// Poses the figure knows. Unknown names make the figure stand idle.
enum class FigurePoseId : uint8_t {
    None, Idle, Walk, Run, Jump, Fall, Crouch, CrouchWalk, Sit, SitUpright, SitTalk, SitWrite,
    SitRaiseHand, SitRead, SitLook, Ready, Cheer, Grab, Wave, Count
};

FigurePoseId FigurePoseFromHash(int32_t poseHash);  // FigurePoseId::Count when unknown
std::string_view FigurePoseName(FigurePoseId id);
// The joints a pose moves; "grab" and "wave" move one arm and leave the rest to lower layers.
uint32_t FigurePoseMask(FigurePoseId id);
FigurePose EvaluateFigurePose(FigurePoseId id, float phase);

// Blends an animator's layers: each layer's poses replace the joints they move, in proportion to
// their weights times the layer weight, over the layers below. An empty list is idle at `idlePhase`.
FigurePose BlendFigurePose(const AnimationPoseMix* layers, int layerCount, float idlePhase);

enum class FigurePaint : uint8_t { Shirt, Trousers, Skin, Hair, Shoes, Eyes };

struct FigurePart {
    MeshKind mesh;
    FigurePaint paint;
    Mat4 local;  // part to figure space
};

// Appends the parts of figure variant `figure` (hair style and skin tone) in `pose`.
void BuildFigure(const FigurePose& pose, int figure, std::vector<FigurePart>& out);
// Colours of the painted parts that do not come from the material.
Color FigureSkinColor(int figure);
Color FigureHairColor(int figure);

}  // namespace engine
