// Navigation costs on a school-sized level: baking the mesh, loading its cache, one path query,
// one crowd update (through NavCrowd and, for its overhead, DetourCrowd driven directly).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "bench/nav/SchoolLevel.h"
#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace engine {
namespace {

using navbench::SchoolLevel;
using Clock = std::chrono::steady_clock;
constexpr float Frame = 1.0f / 60.0f;

const SchoolLevel& School() {
    static const SchoolLevel school;
    return school;
}

NavMesh& SchoolMesh() {
    static std::unique_ptr<NavMesh> mesh = [] {
        Log::SetStdout(false);
        return NavMesh::Build(School().geometry.Verts(), School().geometry.Tris());
    }();
    return *mesh;
}

// Arg: build threads (0: the default, one per hardware thread up to 8).
void BM_BuildSchoolNavMesh(benchmark::State& state) {
    Log::SetStdout(false);
    const SchoolLevel& school = School();
    NavMeshBuildSettings settings;
    settings.buildThreads = static_cast<int>(state.range(0));
    int polys = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(school.geometry.Verts(), school.geometry.Tris(), settings);
        if (!mesh) state.SkipWithError("the school did not bake");
        else polys = mesh->PolyCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["boxes"] = school.boxes;
    state.counters["polys"] = polys;
}
BENCHMARK(BM_BuildSchoolNavMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSchoolNavMeshCache(benchmark::State& state) {
    const std::vector<std::uint8_t> blob = SchoolMesh().Serialize();
    for (auto _ : state) {
        auto mesh = NavMesh::Load(blob);
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["bytes"] = static_cast<double>(blob.size());
}
BENCHMARK(BM_LoadSchoolNavMeshCache)->Unit(benchmark::kMillisecond);

// Paths between every pair of rooms and corridor spots, across the whole school.
void BM_CalculatePath(benchmark::State& state) {
    NavMesh& mesh = SchoolMesh();
    const auto& spots = School().spots;
    std::vector<glm::vec3> corners;
    corners.reserve(256);
    std::size_t i = 0, j = spots.size() / 2, totalCorners = 0, paths = 0;
    for (auto _ : state) {
        const PathStatus status = mesh.CalculatePath(spots[i], spots[j], corners);
        benchmark::DoNotOptimize(status);
        totalCorners += corners.size();
        ++paths;
        i = (i + 1) % spots.size();
        if (i == 0) j = (j + 7) % spots.size();
    }
    state.counters["corners"] = static_cast<double>(totalCorners) / static_cast<double>(paths);
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

// Agents crossing the school; every few simulated seconds they are sent somewhere new.
struct CrowdScene {
    explicit CrowdScene(int agents) : crowd(&SchoolMesh(), Settings(agents)) {
        const auto& spots = School().spots;
        for (int i = 0; i < agents; ++i) {
            const glm::vec3 start = spots[static_cast<std::size_t>(i) % spots.size()] + Jitter(i);
            ids.push_back(crowd.AddAgent(start));
        }
    }
    static NavCrowdSettings Settings(int agents) {
        NavCrowdSettings s;
        s.maxAgents = std::max(agents, 128);
        return s;
    }
    static glm::vec3 Jitter(int i) { return {0.6f * float(i % 5) - 1.2f, 0, 0.6f * float(i / 5 % 5) - 1.2f}; }
    glm::vec3 Goal(int agent, int round) const {
        const auto& spots = School().spots;
        return spots[static_cast<std::size_t>(agent * 7 + 13 + round * 11) % spots.size()] + Jitter(agent);
    }
    void SendAll(int round) {
        for (std::size_t i = 0; i < ids.size(); ++i) crowd.SetDestination(ids[i], Goal(static_cast<int>(i), round));
    }
    NavCrowd crowd;
    std::vector<AgentId> ids;
};

// The same agents in a DetourCrowd of its own, driven the plain Detour way.
struct DirectCrowd {
    explicit DirectCrowd(const CrowdScene& scene) {
        crowd = dtAllocCrowd();
        query = dtAllocNavMeshQuery();
        dtCrowd& twin = *scene.crowd.Detour();
        crowd->init(scene.crowd.MaxAgents(), NavCrowdSettings{}.maxAgentRadius, SchoolMesh().Detour());
        query->init(SchoolMesh().Detour(), 2048);
        for (std::size_t i = 0; i < scene.ids.size(); ++i) {
            const dtCrowdAgent* agent = twin.getAgent(static_cast<int>(i));
            crowd->addAgent(agent->npos, &agent->params);
        }
    }
    ~DirectCrowd() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    void SendAll(const CrowdScene& scene, int round) {
        const float extents[3] = {1, 2, 1};
        for (std::size_t i = 0; i < scene.ids.size(); ++i) {
            const glm::vec3 goal = scene.Goal(static_cast<int>(i), round);
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(&goal.x, extents, crowd->getFilter(0), &ref, nearest);
            crowd->requestMoveTarget(static_cast<int>(i), ref, nearest);
        }
    }
    bool Planning() const {
        for (int i = 0; i < crowd->getAgentCount(); ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            if (a->active && a->targetState != DT_CROWDAGENT_TARGET_VALID && a->targetState != DT_CROWDAGENT_TARGET_FAILED)
                return true;
        }
        return false;
    }
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Arg: agents. The reported time is NavCrowd::Advance; the counters give DetourCrowd's own update
// on an identical crowd in the same run, interleaved frame by frame, and the difference.
void BM_CrowdUpdate(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    CrowdScene scene(agents);
    DirectCrowd direct(scene);
    constexpr int FramesPerRound = 300;
    int frame = 0, round = 0;
    // New destinations, outside the timing: NavCrowd plans at once, DetourCrowd over its next
    // updates, which run untimed (in step for both crowds) until its paths are in.
    auto send = [&] {
        scene.SendAll(round);
        direct.SendAll(scene, round);
        for (int i = 0; i < 120 && direct.Planning(); ++i) {
            scene.crowd.Advance(Frame);
            direct.crowd->update(Frame, nullptr);
        }
    };
    send();
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        if (++frame % FramesPerRound == 0) {
            ++round;
            send();
        }
        const auto t0 = Clock::now();
        scene.crowd.Advance(Frame);
        const auto t1 = Clock::now();
        direct.crowd->update(Frame, nullptr);
        const auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        theirs += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["navcrowd_us"] = 1e6 * ours / n;
    state.counters["detour_us"] = 1e6 * theirs / n;
    state.counters["overhead_pct"] = 100.0 * (ours - theirs) / theirs;
}
BENCHMARK(BM_CrowdUpdate)->Arg(60)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
