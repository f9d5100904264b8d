/*
 * Turns an animator's weighted poses into joint values, and joint values into placed primitive
 * parts. BlendFigurePose starts from idle, looks up each pose by name hash, evaluates it at its
 * phase and mixes the joints its mask allows, one layer over the next. BuildFigure then chains
 * matrices outward from the pelvis and appends the parts, lowering the body so the lower foot
 * meets the floor. The kGrounded joint links the two steps: poses set it, blending averages it,
 * and building scales the floor correction by it. Only the set of hashes already warned about
 * outlives a call.
 */
#include "engine/render/Figure.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr float kTau = 6.28318530718f;

struct PoseName {
    std::string_view name;
    FigurePoseId id;
    int32_t hash;
};
// The hash is worked out at compile time. An incoming poseHash finds its row when AnimationHashOf
// made it from the same spelling.
constexpr PoseName P(std::string_view n, FigurePoseId id) { return {n, id, AnimationHashOf(n)}; }
// A new FigurePoseId needs a row here. The compiler does not report a missing one: the array would
// end in a blank entry with an empty name, id None and hash 0.
constexpr std::array<PoseName, size_t(FigurePoseId::Count)> kPoseNames{
    P("none", FigurePoseId::None), P("idle", FigurePoseId::Idle), P("walk", FigurePoseId::Walk),
    P("run", FigurePoseId::Run), P("jump", FigurePoseId::Jump), P("fall", FigurePoseId::Fall),
    P("crouch", FigurePoseId::Crouch), P("crouch_walk", FigurePoseId::CrouchWalk), P("sit", FigurePoseId::Sit),
    P("sit_upright", FigurePoseId::SitUpright), P("sit_talk", FigurePoseId::SitTalk),
    P("sit_write", FigurePoseId::SitWrite), P("sit_raise_hand", FigurePoseId::SitRaiseHand),
    P("sit_read", FigurePoseId::SitRead), P("sit_look", FigurePoseId::SitLook), P("ready", FigurePoseId::Ready),
    P("cheer", FigurePoseId::Cheer), P("grab", FigurePoseId::Grab), P("wave", FigurePoseId::Wave)};

constexpr uint32_t Bit(FigureJoint j) { return 1u << j; }
// One bit per joint: 20 joints give 0xFFFFF. The shift stays valid up to 31 joints in a 32-bit
// mask.
constexpr uint32_t kAllJoints = (1u << kFigureJointCount) - 1;
constexpr uint32_t kRightArm = Bit(kShoulderPitchR) | Bit(kShoulderRollR) | Bit(kElbowR);

// Limb lengths, also used to keep the feet on the floor.
constexpr float kHipHeight = 0.60f;  // hip joints above the soles when standing straight
// A straight leg is 0.57 long, so with the hip at 0.60 the ankle sits 0.03 above the floor.
constexpr float kThigh = 0.28f, kShin = 0.29f;

// Shared by the seated poses: thighs forward, shins down, hands in the lap.
void Seated(FigurePose& p) {
    // Hip 90 and knee 90 cancel out, which leaves the shin vertical. BuildFigure then lowers the
    // pelvis by the thigh length, 0.28.
    p.joint[kHipPitchL] = p.joint[kHipPitchR] = 90;
    p.joint[kKneeL] = p.joint[kKneeR] = 90;
    p.joint[kShoulderPitchL] = p.joint[kShoulderPitchR] = 30;
    p.joint[kElbowL] = p.joint[kElbowR] = 45;
    p.joint[kShoulderRollL] = p.joint[kShoulderRollR] = 6;
}

// Writes the leg and arm angles of one step cycle, with phase 1 as a full cycle. The legs swing in
// opposition and each arm runs against the leg of its own side. With the walk's values at phase
// 0.25, the left hip is at 25, the right at -25, the left shoulder at -22 and both knees are near
// 5. It overwrites these joints, so a pose must add its own offsets afterwards.
void Stride(FigurePose& p, float phase, float hip, float knee, float arm, float elbow) {
    const float s = std::sin(kTau * phase), c = std::cos(kTau * phase);
    p.joint[kHipPitchL] = hip * s;
    p.joint[kHipPitchR] = -hip * s;
    // A knee bends most while its leg swings forward.
    p.joint[kKneeL] = 5 + knee * std::max(0.0f, c);
    p.joint[kKneeR] = 5 + knee * std::max(0.0f, -c);
    p.joint[kShoulderPitchL] = -arm * s;
    p.joint[kShoulderPitchR] = arm * s;
    p.joint[kElbowL] = p.joint[kElbowR] = elbow;
    p.joint[kShoulderRollL] = p.joint[kShoulderRollR] = 5;
}

// In a product of these matrices the rightmost acts first: frame * T * S sizes the mesh, moves it
// within the frame, then places the frame.
Mat4 T(float x, float y, float z) { return glm::translate(Mat4(1), Vec3(x, y, z)); }
Mat4 S(float x, float y, float z) { return glm::scale(Mat4(1), Vec3(x, y, z)); }
Mat4 Rx(float deg) { return glm::rotate(Mat4(1), glm::radians(deg), Vec3(1, 0, 0)); }
Mat4 Ry(float deg) { return glm::rotate(Mat4(1), glm::radians(deg), Vec3(0, 1, 0)); }
Mat4 Rz(float deg) { return glm::rotate(Mat4(1), glm::radians(deg), Vec3(0, 0, 1)); }

// How far the ankle hangs below the hip for a leg's hip pitch and knee bend.
float LegDrop(float hip, float knee) {
    // hip - knee is the shin's angle from the vertical. Straight legs give 0.57; seated ones at 90
    // and 90 give 0 + 0.29. Hip roll is not counted, and no pose here sets it.
    return kThigh * std::cos(glm::radians(hip)) + kShin * std::cos(glm::radians(hip - knee));
}

// The % operator keeps the sign of v, so n is added before a second %. Wrap(-1, 4) goes -1, 3, 3.
// n must be positive.
int Wrap(int v, int n) { return ((v % n) + n) % n; }
}  // namespace

// Count doubles as the "not found" answer, so test for it before using the id as a real pose.
FigurePoseId FigurePoseFromHash(int32_t hash) {
    for (const auto& p : kPoseNames)
        if (p.hash == hash) return p.id;
    return FigurePoseId::Count;
}

std::string_view FigurePoseName(FigurePoseId id) {
    for (const auto& p : kPoseNames)
        if (p.id == id) return p.name;
    return {};
}

// None returns 0, which makes the blend skip it. Grab and Wave are masked because
// EvaluateFigurePose still fills in their other joints, with zeros and kGrounded 1, and those
// would otherwise overwrite the layers below.
uint32_t FigurePoseMask(FigurePoseId id) {
    switch (id) {
        case FigurePoseId::None: return 0;
        case FigurePoseId::Grab:
        case FigurePoseId::Wave: return kRightArm;
        default: return kAllJoints;
    }
}

// Joints that a case does not set stay 0. None and Count evaluate as idle, so there is a usable
// stance for each id.
FigurePose EvaluateFigurePose(FigurePoseId id, float phase) {
    FigurePose p;
    auto& j = p.joint;
    const float s = std::sin(kTau * phase);
    // Standing on the floor is the default; Jump and Fall clear it below.
    j[kGrounded] = 1;
    switch (id) {
        case FigurePoseId::None:
        case FigurePoseId::Count:
        case FigurePoseId::Idle:
            j[kBreath] = 0.02f * s;
            j[kSpinePitch] = 1 + s;
            j[kHeadPitch] = -2 * s;
            j[kShoulderRollL] = j[kShoulderRollR] = 7 + 1.5f * s;
            j[kElbowL] = j[kElbowR] = 10;
            break;
        case FigurePoseId::Walk:
            Stride(p, phase, 25, 35, 22, 15);
            j[kSpinePitch] = 3;
            break;
        case FigurePoseId::Run:
            Stride(p, phase, 45, 75, 45, 80);
            j[kSpinePitch] = 12;
            // Added on top of the floor correction, so it really lifts both feet. The absolute
            // value gives two hops per cycle, one for each stride.
            j[kPelvisY] = 0.04f * std::abs(s);
            break;
        case FigurePoseId::Jump: {
            // Rises from 0.6 to 1 at mid-phase and returns to 0.6, so the hips go 42, 70, 42
            // degrees. The clamp holds the end position if phase runs outside 0..1.
            float tuck = 0.6f + 0.4f * std::sin(3.14159265f * std::clamp(phase, 0.0f, 1.0f));
            j[kGrounded] = 0;
            j[kPelvisY] = 0.05f * tuck;
            j[kHipPitchL] = j[kHipPitchR] = 70 * tuck;
            j[kKneeL] = j[kKneeR] = 100 * tuck;
            j[kShoulderPitchL] = j[kShoulderPitchR] = 120 * tuck;
            j[kShoulderRollL] = j[kShoulderRollR] = 20;
            j[kElbowL] = j[kElbowR] = 20;
            j[kSpinePitch] = 8;
            break;
        }
        case FigurePoseId::Fall:
            j[kGrounded] = 0;
            j[kHipPitchL] = 25;
            j[kHipPitchR] = 10;
            j[kKneeL] = j[kKneeR] = 25;
            j[kShoulderPitchL] = j[kShoulderPitchR] = 60;
            j[kShoulderRollL] = j[kShoulderRollR] = 50;
            j[kElbowL] = j[kElbowR] = 15;
            break;
        case FigurePoseId::Crouch:
        case FigurePoseId::CrouchWalk:
            // Stride must run before the offsets below: they use += to lay the crouch over the
            // step. A plain crouch adds to zeros and gets hips 70 and knees 115, while walking
            // knees range from 120 to 140.
            if (id == FigurePoseId::CrouchWalk) Stride(p, phase, 15, 20, 12, 30);
            j[kHipPitchL] += 70;
            j[kHipPitchR] += 70;
            j[kKneeL] += 115;
            j[kKneeR] += 115;
            j[kSpinePitch] = 28;
            j[kHeadPitch] = -20;
            j[kShoulderPitchL] = j[kShoulderPitchL] + 30;
            j[kShoulderPitchR] = j[kShoulderPitchR] + 30;
            // Assigned, not added, so it replaces the 30 degrees that Stride wrote.
            j[kElbowL] = j[kElbowR] = 35;
            break;
        case FigurePoseId::Sit:
            Seated(p);
            j[kSpinePitch] = 6 + s;
            j[kBreath] = 0.015f * s;
            break;
        case FigurePoseId::SitUpright:
            Seated(p);
            j[kShoulderPitchL] = j[kShoulderPitchR] = 20;
            j[kElbowL] = j[kElbowR] = 65;
            j[kBreath] = 0.015f * s;
            break;
        case FigurePoseId::SitTalk:
            Seated(p);
            j[kHeadYaw] = 15 * s;
            // Runs at twice the speed of the head turn, giving two nods for one sweep from side to
            // side.
            j[kHeadPitch] = -4 * std::sin(2 * kTau * phase);
            j[kShoulderPitchR] = 45 + 15 * std::sin(2 * kTau * phase);
            j[kElbowR] = 75;
            break;
        case FigurePoseId::SitWrite:
            Seated(p);
            j[kSpinePitch] = 18;
            j[kHeadPitch] = 25;
            j[kShoulderPitchL] = j[kShoulderPitchR] = 45;
            j[kElbowL] = 60;
            // The writing hand makes four small strokes per phase, swinging the elbow between 54
            // and 66 degrees.
            j[kElbowR] = 60 + 6 * std::sin(4 * kTau * phase);
            break;
        case FigurePoseId::SitRaiseHand:
            Seated(p);
            j[kShoulderPitchR] = 165;
            j[kShoulderRollR] = 10 + 8 * s;
            j[kElbowR] = 10;
            j[kHeadPitch] = -8;
            break;
        case FigurePoseId::SitRead:
            Seated(p);
            j[kSpinePitch] = 12;
            j[kHeadPitch] = 30;
            j[kShoulderPitchL] = j[kShoulderPitchR] = 40;
            j[kElbowL] = j[kElbowR] = 75;
            break;
        case FigurePoseId::SitLook:
            Seated(p);
            j[kHeadYaw] = 45 * s;
            j[kSpineYaw] = 10 * s;
            break;
        case FigurePoseId::Ready:
            // Bouncing on the knees, feet planted.
            j[kHipPitchL] = j[kHipPitchR] = 18 + 4 * s;
            j[kKneeL] = j[kKneeR] = 30 + 8 * s;
            j[kSpinePitch] = 12;
            j[kShoulderPitchL] = j[kShoulderPitchR] = 35;
            j[kElbowL] = j[kElbowR] = 65;
            break;
        case FigurePoseId::Cheer: {
            float beat = std::sin(2 * kTau * phase);
            j[kShoulderPitchL] = j[kShoulderPitchR] = 165 + 10 * beat;
            j[kShoulderRollL] = j[kShoulderRollR] = 25;
            j[kElbowL] = j[kElbowR] = 15;
            j[kHeadPitch] = -12;
            // beat already runs twice per phase and the absolute value doubles it again, so the
            // figure hops four times.
            j[kPelvisY] = 0.05f * std::abs(beat);
            break;
        }
        case FigurePoseId::Grab: {
            // Reach out and back over the clip.
            float reach = std::sin(3.14159265f * std::clamp(phase, 0.0f, 1.0f));
            // At phase 0 the arm hangs with the elbow at 40; at 0.5 the shoulder is at 85 and the
            // elbow has opened to 10.
            j[kShoulderPitchR] = 85 * reach;
            j[kShoulderRollR] = 5;
            j[kElbowR] = 10 + 30 * (1 - reach);
            break;
        }
        case FigurePoseId::Wave:
            j[kShoulderPitchR] = 150;
            j[kShoulderRollR] = 25;
            j[kElbowR] = 30 + 30 * std::sin(2 * kTau * phase);
            break;
    }
    return p;
}

// Works joint by joint. Within a layer the poses are averaged by weight, then the result so far
// moves towards that average. Layers must come lowest first, since a later one covers the earlier
// ones.
FigurePose BlendFigurePose(const AnimationPoseMix* layers, int layerCount, float idlePhase) {
    FigurePose out = EvaluateFigurePose(FigurePoseId::Idle, idlePhase);
    for (int l = 0; l < layerCount; ++l) {
        const AnimationPoseMix& mix = layers[l];
        std::array<float, kFigureJointCount> acc{}, wsum{};
        for (int i = 0; i < mix.count; ++i) {
            const AnimationPoseWeight& pw = mix.poses[size_t(i)];
            // Skipping these keeps the sums positive wherever a joint was touched, which the
            // division below relies on.
            if (pw.weight <= 0) continue;
            FigurePoseId id = FigurePoseFromHash(pw.poseHash);
            if (id == FigurePoseId::Count) {
                // The set is shared by all calls, so the lock guards it when figures are blended
                // on several threads. insert reports whether the hash is new, which limits the
                // warning to one per hash.
                static std::mutex m;
                static std::unordered_set<int32_t> warned;
                std::lock_guard<std::mutex> lock(m);
                if (warned.insert(pw.poseHash).second)
                    Log::Warning("Figure: unknown pose '" + std::string(pw.pose) + "', drawn as idle; use one of idle, walk, run, sit, grab, jump, cheer ...");
                // An unknown pose in the base layer becomes idle. Higher up it becomes None, whose
                // empty mask leaves the lower layers showing.
                id = l == 0 ? FigurePoseId::Idle : FigurePoseId::None;
            }
            const uint32_t mask = FigurePoseMask(id);
            if (!mask) continue;
            FigurePose p = EvaluateFigurePose(id, pw.phase);
            for (int j = 0; j < kFigureJointCount; ++j) {
                if (!(mask & (1u << j))) continue;
                acc[size_t(j)] += pw.weight * p.joint[size_t(j)];
                wsum[size_t(j)] += pw.weight;
            }
        }
        // The base layer's own layerWeight is ignored, but its pose weights still count: a single
        // pose of weight 0.4 goes 40 percent of the way from idle.
        const float layerWeight = l == 0 ? 1.0f : std::clamp(mix.layerWeight, 0.0f, 1.0f);
        for (size_t j = 0; j < size_t(kFigureJointCount); ++j) {
            if (wsum[j] <= 0) continue;
            // Example: weights 0.5 and 0.25 on angles 40 and 10 give acc 22.5 and wsum 0.75, an
            // average of 30. With layer weight 1, f is 0.75 and a joint at 10 moves to 25. The cap
            // prevents overshoot when weights add up to more than 1.
            float f = std::min(1.0f, layerWeight * wsum[j]);
            out.joint[j] += (acc[j] / wsum[j] - out.joint[j]) * f;
        }
    }
    return out;
}

Color FigureSkinColor(int figure) {
    static constexpr Color kSkin[] = {{1.0f, 0.85f, 0.72f}, {0.86f, 0.65f, 0.48f}, {0.55f, 0.38f, 0.26f}};
    // Tone changes every four figures, after each hair style has appeared once: 0 to 3 share the
    // first tone, 4 to 7 the second.
    return kSkin[Wrap(figure / 4, 3)];
}

Color FigureHairColor(int figure) {
    static constexpr Color kHair[] = {{0.28f, 0.17f, 0.09f}, {0.08f, 0.06f, 0.05f}, {0.86f, 0.66f, 0.3f}, {0.58f, 0.26f, 0.1f}};
    // Adding figure / 4 shifts the colours by one for each group of four, so a style is not tied
    // to one colour. Figures 0 and 4 share style 0 but get colours 0 and 1.
    return kHair[Wrap(figure + figure / 4, 4)];
}

// Parts are added to out without clearing it, so several figures can share a list. Scales go into
// the individual parts and not into the frames (pelvis, spine, head, arm, thigh, shin); otherwise
// child parts would be stretched too.
void BuildFigure(const FigurePose& pose, int figure, std::vector<FigurePart>& out) {
    const auto& j = pose.joint;
    const int style = Wrap(figure, 4);
    const bool skirt = style == 1 || style == 3;
    auto add = [&](MeshKind m, FigurePaint paint, const Mat4& local) { out.push_back({m, paint, local}); };

    // Grounded poses keep the lower foot on the floor however the legs bend.
    float drop = std::max(LegDrop(j[kHipPitchL], j[kKneeL]), LegDrop(j[kHipPitchR], j[kKneeR]));
    // Zero for straight legs and negative for bent ones: a seated pose gives 0.29 - 0.57 = -0.28.
    // A kGrounded value between 0 and 1, as when blending into a jump, applies part of it.
    float ground = j[kGrounded] * (drop - (kThigh + kShin));
    const Mat4 pelvis = T(0, kHipHeight + 0.02f + j[kPelvisY] + ground, j[kPelvisZ]);
    add(MeshKind::Box, FigurePaint::Trousers, pelvis * S(0.25f, 0.13f, 0.16f));
    if (skirt) add(MeshKind::Cylinder, FigurePaint::Trousers, pelvis * T(0, -0.05f, 0) * S(0.31f, 0.07f, 0.25f));

    const Mat4 spine = pelvis * T(0, 0.04f, 0) * Rx(j[kSpinePitch]) * Ry(j[kSpineYaw]);
    // Breathing changes the height of this capsule alone; neck, head and arms keep their places.
    add(MeshKind::Capsule, FigurePaint::Shirt, spine * T(0, 0.19f, 0) * S(0.27f, 0.19f * (1 + j[kBreath]), 0.17f));
    add(MeshKind::Cylinder, FigurePaint::Skin, spine * T(0, 0.39f, 0) * S(0.08f, 0.03f, 0.08f));

    // Yaw stands before pitch, so a nod follows the direction the head has turned to.
    const Mat4 head = spine * T(0, 0.40f, 0) * Ry(j[kHeadYaw]) * Rx(j[kHeadPitch]);
    add(MeshKind::Sphere, FigurePaint::Skin, head * T(0, 0.13f, 0) * S(0.26f, 0.28f, 0.26f));
    for (float side : {-1.0f, 1.0f}) add(MeshKind::Sphere, FigurePaint::Eyes, head * T(side * 0.055f, 0.15f, 0.118f) * S(0.04f, 0.05f, 0.03f));
    add(MeshKind::Sphere, FigurePaint::Hair, head * T(0, 0.185f, -0.014f) * S(0.285f, 0.22f, 0.285f));
    switch (style) {
        case 1: add(MeshKind::Sphere, FigurePaint::Hair, head * T(0, 0.09f, -0.16f) * S(0.1f, 0.2f, 0.1f)); break;
        case 2:
            add(MeshKind::Cylinder, FigurePaint::Trousers, head * T(0, 0.245f, 0) * S(0.29f, 0.035f, 0.29f));
            add(MeshKind::Box, FigurePaint::Trousers, head * T(0, 0.22f, 0.16f) * S(0.2f, 0.02f, 0.12f));
            break;
        case 3:
            for (float side : {-1.0f, 1.0f}) add(MeshKind::Sphere, FigurePaint::Hair, head * T(side * 0.15f, 0.1f, -0.04f) * S(0.1f, 0.1f, 0.1f));
            break;
        default: break;
    }

    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const float pitch = j[i == 0 ? kShoulderPitchL : kShoulderPitchR];
        const float roll = j[i == 0 ? kShoulderRollL : kShoulderRollR];
        const float elbow = j[i == 0 ? kElbowL : kElbowR];
        // Limbs hang along -y, so a negative turn about x swings them towards +z. Multiplying roll
        // by side sends both arms outward. Arms hang from the spine and follow its lean; legs hang
        // from the pelvis and do not.
        const Mat4 arm = spine * T(side * 0.17f, 0.33f, 0) * Rx(-pitch) * Rz(side * roll);
        add(MeshKind::Capsule, FigurePaint::Shirt, arm * T(0, -0.11f, 0) * S(0.085f, 0.11f, 0.085f));
        const Mat4 fore = arm * T(0, -0.22f, 0) * Rx(-elbow);
        add(MeshKind::Capsule, FigurePaint::Skin, fore * T(0, -0.1f, 0) * S(0.07f, 0.1f, 0.07f));
        add(MeshKind::Sphere, FigurePaint::Skin, fore * T(0, -0.21f, 0) * S(0.08f, 0.08f, 0.08f));

        const float hip = j[i == 0 ? kHipPitchL : kHipPitchR];
        const float hipRoll = j[i == 0 ? kHipRollL : kHipRollR];
        const float knee = j[i == 0 ? kKneeL : kKneeR];
        const Mat4 thigh = pelvis * T(side * 0.075f, -0.02f, 0) * Rx(-hip) * Rz(side * hipRoll);
        add(MeshKind::Capsule, FigurePaint::Trousers, thigh * T(0, -kThigh / 2, 0) * S(0.11f, kThigh / 2, 0.11f));
        // The opposite sign to the elbow: the shin folds back where the forearm folds forward.
        const Mat4 shin = thigh * T(0, -kThigh, 0) * Rx(knee);
        add(MeshKind::Capsule, skirt ? FigurePaint::Skin : FigurePaint::Trousers, shin * T(0, -0.14f, 0) * S(0.09f, 0.14f, 0.09f));
        // Feet stay level with the hips however the knee bends, so soles rest flat on the floor.
        add(MeshKind::Box, FigurePaint::Shoes, shin * T(0, -kShin, 0) * Rx(hip - knee) * T(0, 0, 0.035f) * S(0.1f, 0.06f, 0.17f));
    }
}

}  // namespace engine
