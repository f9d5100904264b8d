/*
 * Measures posed figures as geometry: a pose is evaluated at a phase, built into a list of mesh
 * parts, and the parts' transformed vertices are reduced to boxes or hand positions that the tests
 * compare. Parts are found by paint and by their place in the list, so the tests depend on the
 * order in which BuildFigure appends them. Another group skips the geometry and compares joint
 * angles after blending weighted poses, with and without an arm layer and with an unknown pose
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Figure.h"

namespace rendertest {
using namespace engine;

namespace {
struct Extent {
    // The limits start inverted so that the first vertex replaces both. An extent that matched no
    // part stays inverted and changes nothing when merged into another.
    Vec3 min{1e9f}, max{-1e9f};
};

Extent Bounds(const std::vector<FigurePart>& parts, FigurePaint only, int nth = -1) {
    Extent e;
    int seen = 0;
    for (const FigurePart& p : parts) {
        if (p.paint != only) continue;
        // The counter moves on only for parts of the wanted paint. With nth = 1 the first match
        // compares 0 != 1 and is skipped, the second compares 1 != 1 and is measured; a negative
        // nth measures them all.
        if (nth >= 0 && seen++ != nth) continue;
        for (const MeshVertex& v : BuiltinMesh(p.mesh).vertices) {
            Vec3 w = Vec3(p.local * Vec4(v.position, 1));
            e.min = glm::min(e.min, w);
            e.max = glm::max(e.max, w);
        }
    }
    return e;
}

Extent All(const std::vector<FigurePart>& parts) {
    Extent e;
    // A part whose paint is missing from this list is left out of the total, so a new paint has to
    // be added here.
    for (FigurePaint paint : {FigurePaint::Shirt, FigurePaint::Trousers, FigurePaint::Skin, FigurePaint::Hair, FigurePaint::Shoes, FigurePaint::Eyes}) {
        Extent p = Bounds(parts, paint);
        e.min = glm::min(e.min, p.min);
        e.max = glm::max(e.max, p.max);
    }
    return e;
}

std::vector<FigurePart> Build(FigurePoseId id, float phase, int figure = 0) {
    std::vector<FigurePart> parts;
    BuildFigure(EvaluateFigurePose(id, phase), figure, parts);
    return parts;
}

AnimationPoseMix Mix(std::initializer_list<std::pair<std::string_view, float>> poses, float phase = 0.5f, float layerWeight = 1) {
    AnimationPoseMix m;
    // The weights are stored as given, not normalised, and the poses of one mix share a single
    // phase.
    for (auto& [name, w] : poses) m.poses[size_t(m.count++)] = {name, AnimationHashOf(name), w, phase};
    m.layerWeight = layerWeight;
    return m;
}

// How far forward a shoe reaches; BuildFigure adds the left one first.
float ShoeReach(const std::vector<FigurePart>& parts, int side) { return Bounds(parts, FigurePaint::Shoes, side).max.z; }

// Hands are the skin spheres; BuildFigure adds the left side first.
Vec3 HandCenter(const std::vector<FigurePart>& parts, int side) {
    // The first skin sphere in the list is not a hand, hence the side + 1: side 0 takes the second
    // sphere and side 1 the third. Column 3 of the part's matrix is its translation, which is the
    // sphere's centre.
    int seen = 0;
    for (const FigurePart& p : parts)
        if (p.paint == FigurePaint::Skin && p.mesh == MeshKind::Sphere && seen++ == side + 1) return Vec3(p.local[3]);
    // Reached when there are fewer skin spheres than needed; the origin then stands in for the
    // hand.
    return Vec3(0);
}
}  // namespace

TEST(Figure, StandsOnItsOriginAtChildHeight) {
    Extent e = All(Build(FigurePoseId::Idle, 0));
    EXPECT_NEAR(e.min.y, 0, 0.01f);
    EXPECT_GT(e.max.y, 1.2f);
    EXPECT_LT(e.max.y, 1.45f);
    // Eyes are on the +z side: the figure faces forward.
    EXPECT_GT(Bounds(Build(FigurePoseId::Idle, 0), FigurePaint::Eyes).min.z, 0.05f);
}

TEST(Figure, GroundedPosesKeepTheFeetOnTheFloor) {
    for (FigurePoseId id : {FigurePoseId::Sit, FigurePoseId::SitWrite, FigurePoseId::Crouch, FigurePoseId::Ready, FigurePoseId::Walk}) {
        for (float phase : {0.0f, 0.3f, 0.8f}) {
            // The box spans both shoes, so one foot may lift during a walk as long as the other
            // stays within 0.03 of the floor.
            Extent shoes = Bounds(Build(id, phase), FigurePaint::Shoes);
            EXPECT_NEAR(shoes.min.y, 0, 0.03f) << FigurePoseName(id) << " at " << phase;
        }
    }
    // Sitting lowers the hips to about chair height.
    Extent stand = Bounds(Build(FigurePoseId::Idle, 0), FigurePaint::Trousers);
    Extent sit = Bounds(Build(FigurePoseId::Sit, 0), FigurePaint::Trousers);
    EXPECT_LT(sit.max.y, stand.max.y - 0.2f);
}

TEST(Figure, WalkSwingsTheLegsInTurnByPhase) {
    // The phases are half a cycle apart, so the leg that leads at 0.25 trails at 0.75. The 0.1
    // margin keeps a nearly still pose from passing.
    auto a = Build(FigurePoseId::Walk, 0.25f), b = Build(FigurePoseId::Walk, 0.75f);
    EXPECT_GT(ShoeReach(a, 0), ShoeReach(a, 1) + 0.1f);
    EXPECT_GT(ShoeReach(b, 1), ShoeReach(b, 0) + 0.1f);
}

TEST(Figure, WalkSwingsEachArmAgainstItsLeg) {
    // At this phase the left leg is forward, so the left arm swings back.
    auto a = Build(FigurePoseId::Walk, 0.25f);
    EXPECT_LT(HandCenter(a, 0).z, HandCenter(a, 1).z);
}

TEST(Figure, RunSwingsTheLegsWiderThanWalk) {
    auto walk = Build(FigurePoseId::Walk, 0.25f), run = Build(FigurePoseId::Run, 0.25f);
    // Left minus right is the stride length here, since the left leg leads at phase 0.25.
    EXPECT_GT(ShoeReach(run, 0) - ShoeReach(run, 1), ShoeReach(walk, 0) - ShoeReach(walk, 1));
}

TEST(Figure, JumpTucksTheFeetOffTheFloor) {
    Extent jump = Bounds(Build(FigurePoseId::Jump, 0.5f), FigurePaint::Shoes);
    EXPECT_GT(jump.min.y, 0.1f);
}

TEST(Figure, CheerRaisesBothHandsToTheTopOfTheHead) {
    auto cheer = Build(FigurePoseId::Cheer, 0.1f);
    // The hair's top edge stands for the top of the head. The hands are measured at their centres,
    // so they may lie up to 0.05 lower.
    float headTop = Bounds(cheer, FigurePaint::Hair).max.y;
    EXPECT_GT(HandCenter(cheer, 0).y, headTop - 0.05f);
    EXPECT_GT(HandCenter(cheer, 1).y, headTop - 0.05f);
}

TEST(Figure, PosesBlendByTheirWeights) {
    AnimationPoseMix half = Mix({{"idle", 0.5f}, {"walk", 0.5f}}, 0.25f);
    FigurePose blended = BlendFigurePose(&half, 1, 0.25f);
    FigurePose walk = EvaluateFigurePose(FigurePoseId::Walk, 0.25f), idle = EvaluateFigurePose(FigurePoseId::Idle, 0.25f);
    // With equal weights each sampled joint must be the plain average: 30 in one pose and 10 in
    // the other would give 20.
    for (int j : {int(kHipPitchL), int(kShoulderPitchR), int(kShoulderRollL)})
        EXPECT_NEAR(blended.joint[size_t(j)], 0.5f * (walk.joint[size_t(j)] + idle.joint[size_t(j)]), 1e-4f) << j;
}

TEST(Figure, ArmLayerPosesMoveOnlyTheirArmByTheLayerWeight) {
    AnimationPoseMix layers[2] = {Mix({{"sit", 1}}), Mix({{"grab", 1}}, 0.5f, 1)};
    // A layer count of 1 blends the base alone, which gives the reference for the two-layer
    // result.
    FigurePose sitOnly = BlendFigurePose(layers, 1, 0);
    FigurePose grabbing = BlendFigurePose(layers, 2, 0);
    EXPECT_EQ(grabbing.joint[kHipPitchL], sitOnly.joint[kHipPitchL]) << "the arm layer leaves the legs to the base layer";
    EXPECT_EQ(grabbing.joint[kShoulderPitchL], sitOnly.joint[kShoulderPitchL]) << "grab reaches with the right arm only";
    // At full weight the grab angle replaces the base angle instead of adding to it.
    EXPECT_NEAR(grabbing.joint[kShoulderPitchR], 85, 1e-3f);
    std::vector<FigurePart> parts;
    BuildFigure(grabbing, 0, parts);
    EXPECT_GT(HandCenter(parts, 1).z, 0.3f) << "the right hand reaches forward";

    layers[1].layerWeight = 0.5f;
    FigurePose halfway = BlendFigurePose(layers, 2, 0);
    // Half a layer weight lands midway between base and grab: a base angle of 15 would give 0.5 *
    // (85 + 15) = 50.
    EXPECT_NEAR(halfway.joint[kShoulderPitchR], 0.5f * (85 + sitOnly.joint[kShoulderPitchR]), 1e-3f);
    // The arm layer's empty state changes nothing.
    layers[1] = Mix({{"none", 1}});
    EXPECT_EQ(BlendFigurePose(layers, 2, 0).joint, sitOnly.joint);
}

TEST(Figure, UnknownPoseIsIdleWithOneWarningPerName) {
    LogCapture log;
    AnimationPoseMix odd = Mix({{"moonwalk_unknown", 1}}, 0.3f);
    FigurePose a = BlendFigurePose(&odd, 1, 0.3f);
    // The result is dropped on purpose: this repeat would log a second line if the warning were
    // not limited to one per name.
    BlendFigurePose(&odd, 1, 0.3f);
    EXPECT_EQ(a.joint, EvaluateFigurePose(FigurePoseId::Idle, 0.3f).joint);
    int warnings = 0;
    for (auto& l : log.Lines()) warnings += l.find("moonwalk_unknown") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(Figure, VariantsChangeTheHairStyle) {
    auto plain = Build(FigurePoseId::Idle, 0, 0), cap = Build(FigurePoseId::Idle, 0, 2);
    // The cap is painted with the second colour and sits on top of the head.
    EXPECT_GT(Bounds(cap, FigurePaint::Trousers).max.y, 1.2f);
    EXPECT_LT(Bounds(plain, FigurePaint::Trousers).max.y, 0.8f);
}

TEST(Figure, VariantsChangeTheSkinColour) {
    EXPECT_NE(FigureSkinColor(0), FigureSkinColor(4));
}

TEST(Figure, NegativeVariantsWrapAroundTheSkinColours) {
    // Under wrapping, variants share a colour when their distance is a multiple of the number of
    // colours. The distance here is 12, so with six colours both would land on index 2.
    EXPECT_EQ(FigureSkinColor(-4), FigureSkinColor(8)) << "negative variants wrap instead of indexing out of range";
}

}  // namespace rendertest
