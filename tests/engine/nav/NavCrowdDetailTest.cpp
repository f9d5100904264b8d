// Level of detail in a big crowd: agents far from the focus move on their turn by the time
// since their last move, near ones exactly as in a crowd without it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavGeometry.h"

namespace engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

// An open floor; a few agents near the focus at (10, 0, 10) and a row of agents 45 m and more
// away from it, farther apart than any of them looks for neighbours; each walks 40 m along +z. The same agents walk
// in a crowd that never has a focus, for comparison.
class NavCrowdDetailTest : public ::testing::Test {
protected:
    static constexpr int Near = 3, Far = 8;

    void SetUp() override {
        NavGeometry g;
        g.AddFloor(0, 0, 100, 100, 0);
        mesh = NavMesh::Build(g.Verts(), g.Tris());
        ASSERT_NE(mesh, nullptr);
        ids.clear();
        detail.fullDetailAgents = 4;
        plain = std::make_unique<NavCrowd>(mesh.get());
        detailed = std::make_unique<NavCrowd>(mesh.get());
        plain->SetDetail(detail);
        detailed->SetDetail(detail);
        for (int i = 0; i < Near + Far; ++i) {
            const glm::vec3 feet = i < Near ? glm::vec3(8.0f + 2.0f * i, 0, 5) : glm::vec3(55.0f + 5.0f * (i - Near), 0, 5);
            ids.push_back(plain->AddAgent(feet));
            ASSERT_EQ(detailed->AddAgent(feet), ids.back());
            ASSERT_TRUE(plain->SetDestination(ids.back(), feet + glm::vec3(0, 0, 40)));
            ASSERT_TRUE(detailed->SetDestination(ids.back(), feet + glm::vec3(0, 0, 40)));
        }
        detailed->SetDetailFocus({10, 0, 10});
    }
    void Advance() {
        plain->Advance(Frame);
        detailed->Advance(Frame);
    }

    std::unique_ptr<NavMesh> mesh;
    NavCrowdDetail detail;
    std::unique_ptr<NavCrowd> plain, detailed;
    std::vector<AgentId> ids;
};

TEST_F(NavCrowdDetailTest, FarAgentsMoveOnTheirTurnAtTheirOwnSpeed) {
    const int k = detail.farInterval;
    std::vector<int> moves(ids.size(), 0);
    const int frames = 8 * k * 4;  // about four seconds
    for (int frame = 0; frame < frames; ++frame) {
        std::vector<glm::vec3> before;
        for (AgentId id : ids) before.push_back(detailed->Position(id));
        Advance();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const glm::vec3 p = detailed->Position(ids[i]);
            moves[i] += p != before[i];
            // Where it is shown, its last move carried on for the time since, is where it would
            // be with full detail; a turn's longer steps put it a little ahead while it speeds up.
            const glm::vec3 shown = p + detailed->Velocity(ids[i]) * detailed->SinceMoved(ids[i]);
            EXPECT_LT(glm::distance(shown, plain->Position(ids[i])), 0.2f) << i << " at frame " << frame;
        }
    }
    for (int i = 0; i < Near; ++i) {
        EXPECT_FALSE(detailed->IsFar(ids[i]));
        EXPECT_EQ(moves[i], frames) << "a near agent moves every frame";
        EXPECT_LT(glm::distance(detailed->Position(ids[i]), plain->Position(ids[i])), 1e-4f) << "as without detail";
    }
    for (std::size_t i = Near; i < ids.size(); ++i) {
        EXPECT_TRUE(detailed->IsFar(ids[i])) << i;
        EXPECT_LE(moves[i], frames / k + k) << i << ": a far agent moves on its turn";
        EXPECT_GE(moves[i], frames / k - 1) << i;
    }
    EXPECT_EQ(detailed->FarAgentCount(), Far);
    EXPECT_EQ(plain->FarAgentCount(), 0) << "no focus, no far agents";
}

TEST_F(NavCrowdDetailTest, FarAgentsArriveAndStopLikeTheOthers) {
    bool nearForTheEnd[Near + Far] = {};
    for (int frame = 0; frame < 30 * 60; ++frame) {
        Advance();
        for (std::size_t i = Near; i < ids.size(); ++i)
            if (!detailed->IsFar(ids[i]) && detailed->RemainingDistance(ids[i]) > 0.5f) nearForTheEnd[i] = true;
    }
    // The near ones keep apart from each other at their ends: this is about the far ones.
    for (std::size_t i = Near; i < ids.size(); ++i) {
        EXPECT_TRUE(nearForTheEnd[i]) << i << " comes to rest at full detail";
        EXPECT_LT(detailed->RemainingDistance(ids[i]), 0.05f) << i;
        EXPECT_LT(glm::distance(detailed->Position(ids[i]), plain->Position(ids[i])), 0.05f) << i;
        EXPECT_LT(glm::length(detailed->Velocity(ids[i])), 0.05f) << i;
    }
}

TEST_F(NavCrowdDetailTest, AgentsComeBackToFullDetailOnTheirTurn) {
    for (int frame = 0; frame < 2 * detail.farInterval; ++frame) Advance();
    ASSERT_EQ(detailed->FarAgentCount(), Far);
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the focus moved to them", [&] {
             detailed->SetDetail({4, 100.0f, 2.0f, detail.farInterval});  // every one of them within reach
             detailed->SetDetailFocus({70, 0, 10});
         }},
        {"the focus cleared", [&] { detailed->ClearDetailFocus(); }},
        {"the crowd within its budget", [&] {
             for (std::size_t i = 0; i + detail.fullDetailAgents < ids.size(); ++i) detailed->RemoveAgent(ids[i]);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int frame = 0; frame < 2 * detail.farInterval; ++frame) Advance();
        ASSERT_EQ(detailed->FarAgentCount(), Far) << c.what;
        c.change();
        for (int frame = 0; frame < detail.farInterval; ++frame) Advance();
        EXPECT_EQ(detailed->FarAgentCount(), 0) << c.what;
        for (AgentId id : ids)
            if (detailed->IsAgent(id)) {
                EXPECT_EQ(detailed->SinceMoved(id), 0.0f) << c.what;
            }
    }
}

TEST(NavCrowdDetail, BadDetailIsRefusedWithOneLine) {
    NavCrowd crowd(nullptr);
    const NavCrowdDetail before = crowd.Detail();
    for (NavCrowdDetail bad : {NavCrowdDetail{64, 20.0f, 2.0f, 0}, NavCrowdDetail{64, 20.0f, 2.0f, 17},
                               NavCrowdDetail{64, -1.0f, 2.0f, 4}}) {
        LogCapture log;
        crowd.SetDetail(bad);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(crowd.Detail().farInterval, before.farInterval);
        EXPECT_EQ(crowd.Detail().farDistance, before.farDistance);
    }
}

}  // namespace
}  // namespace engine
