#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowdAgentCopy.h"
#include "engine/nav/NavPathSearch.h"
#include "engine/nav/NavQueryPoint.h"

namespace engine {
namespace {

// dtPathCorridor::setCorridor asserts fewer polygons than the crowd's corridors hold (256).
constexpr int CorridorMax = 255;
// A long path walked in stretches is planned again this many polygons before a stretch ends.
constexpr int StretchReplanPolys = 16;
// The crowd slows agents down over the last two radii and would only creep to the very end.
constexpr float ArriveTolerance = 0.02f;
constexpr float Infinity = std::numeric_limits<float>::infinity();

// DetourCrowd walks every slot it has in each update (a stride of about a kilobyte per slot),
// so the crowd starts with room for a level's few children and doubles when it is full, up to
// NavCrowdSettings::maxAgents.
constexpr int FirstCapacity = 64;

constexpr int SlotBits = 16;
constexpr int SlotMask = (1 << SlotBits) - 1;
constexpr int MaxGeneration = 0x7fff;

// Far agents take turns; the time of a turn is the sum of the last farInterval steps.
constexpr int MaxFarInterval = 16;

glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

std::string Format(const char* fmt, auto... args) {
    char line[320];
    std::snprintf(line, sizeof line, fmt, args...);
    return line;
}

}  // namespace

struct NavCrowd::Agent {
    int generation = 1;
    bool alive = false;
    int crowdIndex = -1;  // -1: no crowd (no mesh)
    AgentParams params;
    glm::vec3 position{0.0f};  // where an agent without a crowd stands

    glm::vec3 destination{0.0f};  // the walkable point asked for
    dtPolyRef targetRef = 0;
    glm::vec3 pathEnd{0.0f};      // where the path ends (the nearest reachable point when partial)
    float beyondStretch = 0.0f;   // length of a long path past the current stretch
    bool hasPath = false;
    bool arrived = false;   // stopped at the stopping distance
    bool partial = false;
    bool stretched = false; // the corridor holds only the first stretch of the path
    bool stopped = false;   // SetStopped(true)
    float brakeSpeed = Infinity;

    bool warnedPlacement = false;
    bool warnedDestination = false;

    bool far = false;     // moved only on its turn, with cheaper steering (NavCrowdDetail)
    bool parked = false;  // left out of the crowd update running now
    bool moved = false;   // went through the last Advance's crowd update
    float sinceMoved = 0.0f;  // seconds since the crowd last moved it

    // Exact remaining distance measured after the last move, while still valid.
    mutable float remaining = 0.0f;
    mutable bool remainingFresh = false;

    // The last destination asked for and the point it snapped to (0: none). A crowd's mesh and
    // lookup box never change, so a chased target that stood still needs no second lookup.
    glm::vec3 askedFor{0.0f};
    dtPolyRef askedRef = 0;
    float askedSnapped[3] = {0.0f, 0.0f, 0.0f};
};

struct NavCrowd::Impl {
    NavMesh* mesh = nullptr;
    NavCrowdSettings settings;
    dtCrowd* crowd = nullptr;
    int capacity = 0;  // the crowd's slots; it grows towards settings.maxAgents
    dtNavMeshQuery* query = nullptr;  // plans whole paths; the crowd's own only does local work
    std::unique_ptr<nav::PathSearcher> searcher;
    dtQueryFilter filter;
    std::vector<Agent> agents;
    int count = 0;
    std::vector<dtPolyRef> path;
    mutable std::vector<float> straight;

    NavCrowdDetail detail;
    bool hasFocus = false;
    glm::vec3 focus{0.0f};
    unsigned tick = 0;
    std::array<float, MaxFarInterval> recentSteps{};
    int farCount = 0;

    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeCrowd(crowd);
    }

    // --- ids -------------------------------------------------------------------------------
    static AgentId MakeId(int slot, int generation) { return AgentId{(generation << SlotBits) | slot}; }

    Agent* Find(AgentId id, const char* who) {
        return const_cast<Agent*>(static_cast<const Impl*>(this)->Find(id, who));
    }
    const Agent* Find(AgentId id, const char* who) const {
        const int slot = id.value & SlotMask;
        if (id.value > 0 && slot < static_cast<int>(agents.size())) {
            const Agent& a = agents[static_cast<std::size_t>(slot)];
            if (a.alive && a.generation == id.value >> SlotBits) return &a;
        }
        Log::Error(Format("NavCrowd::%s: agent id %d is not a live agent (removed, or never added); use the id "
                          "AddAgent returned.",
                          who, id.value));
        return nullptr;
    }
    AgentId IdOf(const Agent& a) const { return MakeId(static_cast<int>(&a - agents.data()), a.generation); }

    dtCrowdAgent* CrowdAgent(const Agent& a) const {
        return crowd && a.crowdIndex >= 0 ? crowd->getEditableAgent(a.crowdIndex) : nullptr;
    }
    dtCrowdAgent* Walking(const Agent& a) const {
        dtCrowdAgent* ag = CrowdAgent(a);
        return ag && ag->state == DT_CROWDAGENT_STATE_WALKING ? ag : nullptr;
    }

    // --- growing ------------------------------------------------------------------------------
    // A crowd with twice the slots, every agent in the slot it had. False when it is at its limit
    // or out of memory (the old crowd stays).
    bool Grow() {
        const int bigger = std::min(settings.maxAgents, capacity * 2);
        if (bigger <= capacity) return false;
        dtCrowd* next = dtAllocCrowd();
        if (!next || !next->init(bigger, settings.maxAgentRadius, mesh->Detour())) {
            dtFreeCrowd(next);
            return false;
        }
        for (int i = 0; i < capacity; ++i) nav::CopyCrowdAgent(*crowd->getEditableAgent(i), *next->getEditableAgent(i));
        dtFreeCrowd(crowd);
        crowd = next;
        capacity = bigger;
        return true;
    }

    // --- logging ----------------------------------------------------------------------------
    void WarnPlacement(Agent& a, glm::vec3 p) {
        if (a.warnedPlacement) return;
        a.warnedPlacement = true;
        if (!crowd) {
            Log::Warning(Format("NavCrowd: agent %d at (%.2f, %.2f, %.2f) has no navigation mesh to walk on (the "
                                "scene's mesh is missing or did not bake); it stays where it is.",
                                IdOf(a).value, p.x, p.y, p.z));
            return;
        }
        const float* ext = crowd->getQueryHalfExtents();
        Log::Warning(Format("NavCrowd: agent %d at (%.2f, %.2f, %.2f) is not on the navigation mesh (nothing "
                            "walkable within %.2f m across or %.2f m up and down); it stays where it is. Place it "
                            "on a walkable floor.",
                            IdOf(a).value, p.x, p.y, p.z, ext[0], ext[1]));
    }
    void WarnDestination(Agent& a, glm::vec3 target, const char* why) {
        if (a.warnedDestination) return;
        a.warnedDestination = true;
        Log::Warning(Format("NavCrowd: agent %d cannot head for (%.2f, %.2f, %.2f): %s.", IdOf(a).value, target.x, target.y,
                            target.z, why));
    }

    // --- parameters ---------------------------------------------------------------------------
    static AgentParams Sanitize(AgentParams p) {
        const AgentParams defaults;
        auto fix = [](float& v, float fallback, bool ok, const char* field, const char* want) {
            if (ok) return;
            Log::Error(Format("NavCrowd::AddAgent: AgentParams::%s is %g; it must be %s. Using %g.", field, v, want,
                              fallback));
            v = fallback;
        };
        fix(p.radius, defaults.radius, p.radius > 0.0f && std::isfinite(p.radius), "radius", "> 0");
        fix(p.height, defaults.height, p.height > 0.0f && std::isfinite(p.height), "height", "> 0");
        fix(p.speed, 0.0f, p.speed >= 0.0f && std::isfinite(p.speed), "speed", ">= 0");
        fix(p.acceleration, defaults.acceleration, p.acceleration >= 0.0f && std::isfinite(p.acceleration),
            "acceleration", ">= 0");
        fix(p.stoppingDistance, 0.0f, p.stoppingDistance >= 0.0f && std::isfinite(p.stoppingDistance),
            "stoppingDistance", ">= 0");
        return p;
    }

    dtCrowdAgentParams DetourParams(const Agent& a) const {
        dtCrowdAgentParams d{};
        d.radius = a.params.radius;
        d.height = a.params.height;
        d.maxAcceleration = a.params.acceleration;
        d.maxSpeed = AllowedSpeed(a);
        // Without avoidance an agent neither steers round nor pushes against others: it looks for
        // no neighbours at all (others with avoidance still steer round it).
        d.collisionQueryRange = a.params.obstacleAvoidance ? a.params.radius * 12.0f : 0.0f;
        d.pathOptimizationRange = a.params.radius * 30.0f;
        d.separationWeight = 2.0f;
        d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        if (a.params.obstacleAvoidance) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        d.obstacleAvoidanceType = 0;
        d.queryFilterType = 0;
        return d;
    }

    // A far agent keeps apart from the others within a few radii, by the crowd's collision pass;
    // it samples no velocities, looks for no shortcuts by sight and separates from nobody.
    dtCrowdAgentParams FarParams(const Agent& a) const {
        dtCrowdAgentParams d = DetourParams(a);
        d.collisionQueryRange = a.params.obstacleAvoidance ? a.params.radius * 4.0f : 0.0f;
        d.updateFlags = DT_CROWD_ANTICIPATE_TURNS;
        return d;
    }

    void SetFar(Agent& a, bool far) {
        if (a.far == far) return;
        a.far = far;
        farCount += far ? 1 : -1;
        if (CrowdAgent(a)) {
            const dtCrowdAgentParams p = far ? FarParams(a) : DetourParams(a);
            crowd->updateAgentParameters(a.crowdIndex, &p);
        }
    }

    int Interval() const { return std::clamp(detail.farInterval, 1, MaxFarInterval); }

    // Coming to rest (braking, stopping at its distance, meeting what it walks up to) takes full
    // detail: a turn's long step would brake late and walk into what is there.
    bool NearItsEnd(const Agent& a, const dtCrowdAgent& ag) const {
        if (!a.hasPath || a.arrived) return false;
        const AgentParams& p = a.params;
        const float brake = p.acceleration > 0.0f ? p.speed * p.speed / (2.0f * p.acceleration) : 0.0f;
        const float reach = brake + p.stoppingDistance + 2.0f * p.radius + p.speed * Interval() * (1.0f / 30.0f);
        return glm::distance(ToVec(ag.npos), a.pathEnd) < reach;
    }
    bool WantsFar() const { return hasFocus && count > detail.fullDetailAgents && Interval() > 1; }
    int Turn(const Agent& a) const { return static_cast<int>(&a - agents.data()) % Interval(); }

    // Runs the crowd update over the walking agents `moves` picks; the others stand still in it
    // (still seen by the movers as neighbours). True when any agent moved.
    template <class Pick>
    bool UpdateSome(float dt, Pick moves) {
        int moving = 0;
        for (Agent& a : agents) {
            dtCrowdAgent* ag = a.alive ? CrowdAgent(a) : nullptr;
            if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            if (moves(a)) {
                ++moving;
                continue;
            }
            ag->state = DT_CROWDAGENT_STATE_INVALID;
            a.parked = true;
        }
        if (moving > 0) crowd->update(dt, nullptr);
        for (Agent& a : agents) {
            if (!a.parked) continue;
            CrowdAgent(a)->state = DT_CROWDAGENT_STATE_WALKING;
            a.parked = false;
        }
        return moving > 0;
    }

    // Near agents move every step; far ones on their turn, by the time since their last move.
    // Agents turn far or near on their own turn, so every far agent's last move was exactly
    // Interval() steps ago.
    void AdvanceWithDetail(float dt) {
        const int k = Interval();
        ++tick;
        recentSteps[tick % MaxFarInterval] = dt;
        const int turn = static_cast<int>(tick % static_cast<unsigned>(k));
        for (Agent& a : agents) a.moved = a.alive && a.crowdIndex >= 0 && !a.far;
        UpdateSome(dt, [](const Agent& a) { return !a.far; });
        float farDt = 0.0f;
        for (int j = 0; j < k; ++j) farDt += recentSteps[(tick - static_cast<unsigned>(j)) % MaxFarInterval];
        bool anyDue = false;
        for (Agent& a : agents) {
            const bool due = a.alive && a.crowdIndex >= 0 && a.far && Turn(a) == turn;
            a.moved = a.moved || due;
            anyDue = anyDue || due;
        }
        if (anyDue) UpdateSome(farDt, [&](const Agent& a) { return a.far && Turn(a) == turn; });
        const bool wantFar = WantsFar();
        const float out = detail.farDistance + std::max(detail.hysteresis, 0.0f);
        for (Agent& a : agents) {
            if (!a.alive || a.crowdIndex < 0 || Turn(a) != turn) continue;
            const dtCrowdAgent* ag = CrowdAgent(a);
            const float dx = ag->npos[0] - focus.x, dz = ag->npos[2] - focus.z;
            const float d2 = dx * dx + dz * dz;
            const bool nearItsEnd = NearItsEnd(a, *ag);
            if (!a.far && wantFar && !nearItsEnd && ag->state == DT_CROWDAGENT_STATE_WALKING && d2 > out * out) SetFar(a, true);
            else if (a.far && (!wantFar || nearItsEnd || d2 < detail.farDistance * detail.farDistance)) SetFar(a, false);
        }
    }

    static float AllowedSpeed(const Agent& a) { return a.stopped ? 0.0f : std::min(a.params.speed, a.brakeSpeed); }

    void ApplySpeed(const Agent& a) {
        dtCrowdAgent* ag = CrowdAgent(a);
        if (!ag) return;
        const float speed = AllowedSpeed(a);
        if (ag->params.maxSpeed == speed) return;
        dtCrowdAgentParams p = ag->params;
        p.maxSpeed = speed;
        crowd->updateAgentParameters(a.crowdIndex, &p);
    }

    // --- paths ------------------------------------------------------------------------------
    // Length of the corridor's straight path from the agent to the corridor's end. Exact when it
    // is at most limit; otherwise some value above limit (only the next corners are measured).
    float CorridorLength(const dtCrowdAgent& ag, float limit) const {
        const dtPathCorridor& c = ag.corridor;
        if (c.getPathCount() == 0) return 0.0f;
        auto measure = [&](int maxCorners, bool* reachedEnd) {
            int n = 0;
            unsigned char flags[CorridorMax + 2];
            const dtStatus s = query->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(),
                                                       straight.data(), flags, nullptr, &n, maxCorners, 0);
            if (dtStatusFailed(s) || n == 0) {
                *reachedEnd = true;
                return dtVdist(c.getPos(), c.getTarget());
            }
            float length = 0.0f;
            const float* prev = c.getPos();
            for (int i = 0; i < n; ++i) {
                length += dtVdist(prev, &straight[3 * i]);
                prev = &straight[3 * i];
            }
            *reachedEnd = (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
            return length;
        };
        bool end = false;
        const float near = measure(DT_CROWDAGENT_MAX_CORNERS + 1, &end);
        if (end || near > limit) return near;
        return measure(CorridorMax + 2, &end);
    }

    // The same through the corners the crowd found in its last update (from where the agent
    // stood before it moved): the whole length when the last of them is the path's end.
    static float CornerLength(const dtCrowdAgent& ag, bool* reachesEnd) {
        if (ag.ncorners == 0) {
            *reachesEnd = true;
            return dtVdist(ag.npos, ag.corridor.getTarget());
        }
        float length = 0.0f;
        const float* prev = ag.npos;
        for (int i = 0; i < ag.ncorners; ++i) {
            length += dtVdist(prev, &ag.cornerVerts[3 * i]);
            prev = &ag.cornerVerts[3 * i];
        }
        *reachesEnd = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
        return length;
    }

    // Hands the crowd a planned corridor. The crowd's target is the corridor's own end, so it
    // never replans by itself (its queue could overfill a corridor); long paths are replanned here.
    void SetCorridor(dtCrowdAgent& ag, const float* end, const dtPolyRef* polys, int n, bool partial) {
        ag.corridor.setCorridor(end, polys, n);
        ag.boundary.reset();
        ag.partial = partial;
        ag.targetRef = polys[n - 1];
        dtVcopy(ag.targetPos, end);
        ag.targetPathqRef = DT_PATHQ_INVALID;
        ag.targetReplan = false;
        ag.targetReplanTime = 0.0f;
        ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    }

    // Plans from where the agent stands to the walkable target point. False when no path starts.
    bool Plan(Agent& a, dtCrowdAgent& ag, dtPolyRef targetRef, glm::vec3 target) {
        nav::PathSearch search;
        if (!searcher->Search(*query, ag.corridor.getFirstPoly(), ag.corridor.getPos(), targetRef, &target.x, path, &search))
            return false;
        int n = search.count;
        const bool partial = search.partial;
        const float* end = search.end;

        a.beyondStretch = 0.0f;
        a.stretched = n > CorridorMax;
        float stretchEnd[3];
        dtVcopy(stretchEnd, end);
        if (a.stretched) {
            query->closestPointOnPoly(path[CorridorMax - 1], end, stretchEnd, nullptr);
            int m = 0;
            const int rest = n - (CorridorMax - 1);
            if (dtStatusSucceed(query->findStraightPath(stretchEnd, end, &path[CorridorMax - 1], rest, straight.data(),
                                                        nullptr, nullptr, &m, static_cast<int>(straight.size() / 3), 0))) {
                const float* prev = stretchEnd;
                for (int i = 0; i < m; ++i) {
                    a.beyondStretch += dtVdist(prev, &straight[3 * i]);
                    prev = &straight[3 * i];
                }
            }
            n = CorridorMax;
        }
        SetCorridor(ag, stretchEnd, path.data(), n, partial);
        a.targetRef = targetRef;
        a.destination = target;
        a.pathEnd = ToVec(end);
        a.partial = partial;
        a.hasPath = true;
        a.arrived = false;
        a.remainingFresh = false;
        return true;
    }

    void Arrive(Agent& a, const dtCrowdAgent& ag) {
        crowd->resetMoveTarget(a.crowdIndex);
        a.arrived = true;
        a.brakeSpeed = Infinity;
        a.remaining = glm::distance(ToVec(ag.npos), a.pathEnd);
        a.remainingFresh = true;
        ApplySpeed(a);
    }

    // After a move or a new path: stop at the stopping distance, or brake towards it. With
    // fresh crowd corners the common case (far from the end) costs no path query at all.
    void Settle(Agent& a, dtCrowdAgent& ag, bool cornersFresh) {
        const AgentParams& p = a.params;
        const float stopAt = std::max(p.stoppingDistance, ArriveTolerance);
        const bool braking = p.autoBraking && p.acceleration > 0.0f && !a.stretched;
        const float brakeRange = braking ? p.speed * p.speed / (2.0f * p.acceleration) : 0.0f;
        const float limit = (a.stretched ? 0.0f : stopAt) + brakeRange;
        bool reachesEnd = false;
        float r = cornersFresh ? CornerLength(ag, &reachesEnd) : 0.0f;
        if (!cornersFresh || (!reachesEnd && r <= limit)) {
            r = CorridorLength(ag, limit);
            if (!a.stretched && r <= limit) {
                a.remaining = r;
                a.remainingFresh = true;
            }
        }
        if (!a.stretched && r <= stopAt) {
            Arrive(a, ag);
            return;
        }
        a.brakeSpeed = Infinity;
        if (braking && r < limit) {
            // Come to rest at the stopping distance: v = sqrt(2 a d). The crowd itself scales speed
            // by distance over the last two radii; divide that back out so the two do not compound.
            const float want = std::sqrt(2.0f * p.acceleration * std::max(r - p.stoppingDistance, 0.0f));
            const float slowRadius = 2.0f * p.radius;
            const float crowdScale = std::clamp(r / slowRadius, 1e-3f, 1.0f);
            a.brakeSpeed = want / crowdScale;
        }
        ApplySpeed(a);
    }
};

NavCrowd::NavCrowd(NavMesh* mesh, const NavCrowdSettings& settings) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.mesh = mesh;
    m.settings = settings;
    if (settings.maxAgents < 1 || settings.maxAgents > SlotMask) {
        Log::Error(Format("NavCrowd: NavCrowdSettings::maxAgents is %d; it must be 1 to %d. Using %d.",
                          settings.maxAgents, SlotMask, std::clamp(settings.maxAgents, 1, SlotMask)));
        m.settings.maxAgents = std::clamp(settings.maxAgents, 1, SlotMask);
    }
    if (!(settings.maxAgentRadius > 0.0f) || !std::isfinite(settings.maxAgentRadius)) {
        Log::Error(Format("NavCrowd: NavCrowdSettings::maxAgentRadius is %g; it must be > 0. Using 1.",
                          settings.maxAgentRadius));
        m.settings.maxAgentRadius = 1.0f;
    }
    m.settings.destinationHalfExtents = glm::abs(settings.destinationHalfExtents);
    if (!nav::SanePoint(m.settings.destinationHalfExtents)) m.settings.destinationHalfExtents = NavCrowdSettings{}.destinationHalfExtents;
    m.straight.resize(3 * (CorridorMax + 2));
    if (!mesh) return;

    dtNavMesh* nav = mesh->Detour();
    const int nodes = std::clamp(mesh->PolyCount() + 1, 2048, 65534);
    m.crowd = dtAllocCrowd();
    m.query = dtAllocNavMeshQuery();
    m.capacity = std::min(m.settings.maxAgents, FirstCapacity);
    if (!m.crowd || !m.query || !m.crowd->init(m.capacity, m.settings.maxAgentRadius, nav) ||
        dtStatusFailed(m.query->init(nav, nodes))) {
        Log::Error("NavCrowd: DetourCrowd could not start on the mesh (out of memory?); agents will stay where they are.");
        dtFreeCrowd(m.crowd);
        m.crowd = nullptr;
        return;
    }
    m.searcher = std::make_unique<nav::PathSearcher>(*nav);
    m.path.resize(static_cast<std::size_t>(nodes));
    m.straight.resize(3 * (static_cast<std::size_t>(nodes) + 1));
}

NavCrowd::~NavCrowd() = default;

AgentId NavCrowd::AddAgent(glm::vec3 feet, const AgentParams& params) {
    Impl& m = *impl_;
    if (!nav::SaneQueryPoint(feet, "NavCrowd::AddAgent")) return {};
    auto free = std::find_if(m.agents.begin(), m.agents.end(), [](const Agent& a) { return !a.alive; });
    if (free == m.agents.end()) {
        if (static_cast<int>(m.agents.size()) >= m.settings.maxAgents) {
            Log::Error(Format("NavCrowd::AddAgent: the crowd is full (%d agents); raise NavCrowdSettings::maxAgents.",
                              m.settings.maxAgents));
            return {};
        }
        m.agents.emplace_back();
        free = std::prev(m.agents.end());
    }
    Agent& a = *free;
    const int generation = a.generation;
    a = Agent{};
    a.generation = generation;
    a.alive = true;
    a.params = Impl::Sanitize(params);
    a.position = feet;
    ++m.count;
    if (m.crowd) {
        const dtCrowdAgentParams dp = m.DetourParams(a);
        a.crowdIndex = m.crowd->addAgent(&feet.x, &dp);
        if (a.crowdIndex < 0 && m.Grow()) a.crowdIndex = m.crowd->addAgent(&feet.x, &dp);
        if (a.crowdIndex < 0)
            Log::Error(Format("NavCrowd::AddAgent: DetourCrowd could not make room for agent %d (out of memory?); it "
                              "stays where it is.",
                              m.IdOf(a).value));
    }
    if (!m.Walking(a)) m.WarnPlacement(a, feet);
    return m.IdOf(a);
}

void NavCrowd::RemoveAgent(AgentId id) {
    Impl& m = *impl_;
    Agent* a = m.Find(id, "RemoveAgent");
    if (!a) return;
    if (m.crowd && a->crowdIndex >= 0) m.crowd->removeAgent(a->crowdIndex);
    if (a->far) --m.farCount;
    a->far = false;
    a->alive = false;
    a->generation = a->generation == MaxGeneration ? 1 : a->generation + 1;
    --m.count;
}

bool NavCrowd::IsAgent(AgentId id) const {
    const int slot = id.value & SlotMask;
    if (id.value <= 0 || slot >= static_cast<int>(impl_->agents.size())) return false;
    const Agent& a = impl_->agents[static_cast<std::size_t>(slot)];
    return a.alive && a.generation == id.value >> SlotBits;
}

int NavCrowd::AgentCount() const { return impl_->count; }
int NavCrowd::MaxAgents() const { return impl_->settings.maxAgents; }

bool NavCrowd::SetDestination(AgentId id, glm::vec3 target) {
    Impl& m = *impl_;
    Agent* a = m.Find(id, "SetDestination");
    if (!a || !nav::SaneQueryPoint(target, "NavCrowd::SetDestination")) return false;
    dtCrowdAgent* ag = m.Walking(*a);
    if (!ag) {
        m.WarnPlacement(*a, Position(id));
        return false;
    }
    dtPolyRef targetRef = 0;
    float snapped[3];
    if (a->askedRef && std::memcmp(&a->askedFor, &target, sizeof target) == 0) {
        targetRef = a->askedRef;
        std::copy_n(a->askedSnapped, 3, snapped);
    } else {
        m.query->findNearestPoly(&target.x, &m.settings.destinationHalfExtents.x, &m.filter, &targetRef, snapped);
        a->askedFor = target;
        a->askedRef = targetRef;
        std::copy_n(snapped, 3, a->askedSnapped);
    }
    if (!targetRef) {
        m.WarnDestination(*a, target, "there is no navigation mesh near it; move the destination onto a walkable floor");
        return false;
    }
    const glm::vec3 goal = ToVec(snapped);

    // A chased target that stays on the last polygon of a complete path only moves the end point.
    const bool samePolygon = a->hasPath && !a->arrived && !a->partial && !a->stretched &&
                             ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == targetRef;
    if (samePolygon) {
        const int n = ag->corridor.getPathCount();
        std::copy_n(ag->corridor.getPath(), n, m.path.begin());
        m.SetCorridor(*ag, snapped, m.path.data(), n, false);
        a->destination = goal;
        a->pathEnd = goal;
        a->remainingFresh = false;
    } else if (!m.Plan(*a, *ag, targetRef, goal)) {
        m.WarnDestination(*a, target, "no path leads there from where it stands");
        return false;
    }
    m.Settle(*a, *ag, /*cornersFresh=*/false);
    return true;
}

void NavCrowd::ResetPath(AgentId id) {
    Impl& m = *impl_;
    Agent* a = m.Find(id, "ResetPath");
    if (!a) return;
    if (m.CrowdAgent(*a)) m.crowd->resetMoveTarget(a->crowdIndex);
    a->hasPath = a->arrived = a->partial = a->stretched = false;
    a->brakeSpeed = Infinity;
    a->remainingFresh = false;
    m.ApplySpeed(*a);
}

void NavCrowd::SetSpeed(AgentId id, float speed) {
    Impl& m = *impl_;
    Agent* a = m.Find(id, "SetSpeed");
    if (!a) return;
    if (!(speed >= 0.0f) || !std::isfinite(speed)) {
        Log::Error(Format("NavCrowd::SetSpeed: speed %g for agent %d is not a speed >= 0; using 0.", speed, id.value));
        speed = 0.0f;
    }
    a->params.speed = speed;
    m.ApplySpeed(*a);
}

float NavCrowd::Speed(AgentId id) const {
    const Agent* a = impl_->Find(id, "Speed");
    return a ? a->params.speed : 0.0f;
}

void NavCrowd::SetStoppingDistance(AgentId id, float distance) {
    Impl& m = *impl_;
    Agent* a = m.Find(id, "SetStoppingDistance");
    if (!a) return;
    if (!(distance >= 0.0f) || !std::isfinite(distance)) {
        Log::Error(Format("NavCrowd::SetStoppingDistance: %g for agent %d is not a distance >= 0; using 0.", distance,
                          id.value));
        distance = 0.0f;
    }
    a->params.stoppingDistance = distance;
    // Stopped short of a nearer stopping point: walk on.
    dtCrowdAgent* ag = m.Walking(*a);
    if (ag && a->hasPath && a->arrived && a->remaining > std::max(distance, ArriveTolerance) &&
        m.Plan(*a, *ag, a->targetRef, a->destination))
        m.Settle(*a, *ag, /*cornersFresh=*/false);
}

float NavCrowd::StoppingDistance(AgentId id) const {
    const Agent* a = impl_->Find(id, "StoppingDistance");
    return a ? a->params.stoppingDistance : 0.0f;
}

void NavCrowd::SetStopped(AgentId id, bool stopped) {
    Impl& m = *impl_;
    Agent* a = m.Find(id, "SetStopped");
    if (!a) return;
    a->stopped = stopped;
    m.ApplySpeed(*a);
}

bool NavCrowd::IsStopped(AgentId id) const {
    const Agent* a = impl_->Find(id, "IsStopped");
    return a && a->stopped;
}

bool NavCrowd::Warp(AgentId id, glm::vec3 feet) {
    Impl& m = *impl_;
    Agent* a = m.Find(id, "Warp");
    if (!a || !nav::SaneQueryPoint(feet, "NavCrowd::Warp")) return false;
    if (!m.crowd) {
        m.WarnPlacement(*a, a->position);
        return false;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    m.query->findNearestPoly(&feet.x, m.crowd->getQueryHalfExtents(), &m.filter, &ref, nearest);
    if (!ref) {
        Log::Error(Format("NavCrowd::Warp: agent %d cannot be put at (%.2f, %.2f, %.2f): it is not on the navigation "
                          "mesh; it stays where it is.",
                          id.value, feet.x, feet.y, feet.z));
        return false;
    }
    // The crowd owns agent positions: a teleport is a removal and a new agent in the same slot.
    m.crowd->removeAgent(a->crowdIndex);
    if (a->far) --m.farCount;
    a->far = false;
    a->sinceMoved = 0.0f;
    a->hasPath = a->arrived = a->partial = a->stretched = false;
    a->brakeSpeed = Infinity;
    a->remainingFresh = false;
    a->position = feet;
    const dtCrowdAgentParams dp = m.DetourParams(*a);
    a->crowdIndex = m.crowd->addAgent(&feet.x, &dp);
    assert(a->crowdIndex >= 0 && "the slot just freed is free");
    return true;
}

glm::vec3 NavCrowd::Position(AgentId id) const {
    const Agent* a = impl_->Find(id, "Position");
    if (!a) return glm::vec3(0.0f);
    const dtCrowdAgent* ag = impl_->CrowdAgent(*a);
    return ag ? ToVec(ag->npos) : a->position;
}

glm::vec3 NavCrowd::Velocity(AgentId id) const {
    const Agent* a = impl_->Find(id, "Velocity");
    const dtCrowdAgent* ag = a ? impl_->Walking(*a) : nullptr;
    return ag ? ToVec(ag->vel) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::DesiredVelocity(AgentId id) const {
    const Agent* a = impl_->Find(id, "DesiredVelocity");
    const dtCrowdAgent* ag = a ? impl_->Walking(*a) : nullptr;
    return ag ? ToVec(ag->nvel) : glm::vec3(0.0f);
}

glm::vec3 NavCrowd::Destination(AgentId id) const {
    const Agent* a = impl_->Find(id, "Destination");
    return a ? a->destination : glm::vec3(0.0f);
}

float NavCrowd::RemainingDistance(AgentId id) const {
    const Impl& m = *impl_;
    const Agent* a = m.Find(id, "RemainingDistance");
    if (!a || !a->hasPath) return 0.0f;
    const dtCrowdAgent* ag = m.Walking(*a);
    if (!ag) return 0.0f;
    if (a->arrived) return glm::distance(ToVec(ag->npos), a->pathEnd);
    if (!a->remainingFresh) {
        a->remaining = m.CorridorLength(*ag, Infinity);
        a->remainingFresh = true;
    }
    return a->remaining + (a->stretched ? a->beyondStretch : 0.0f);
}

bool NavCrowd::RemainingDistanceBelow(AgentId id, float distance) const {
    const Impl& m = *impl_;
    const Agent* a = m.Find(id, "RemainingDistanceBelow");
    if (!a) return 0.0f < distance;
    const dtCrowdAgent* ag = a->hasPath && !a->arrived && !a->stretched && !a->remainingFresh ? m.Walking(*a) : nullptr;
    // The margin covers the rounding of a sum of segments against the one line.
    if (ag && glm::distance(ToVec(ag->npos), a->pathEnd) >= distance + 1e-3f) return false;
    return RemainingDistance(id) < distance;
}

bool NavCrowd::HasPath(AgentId id) const {
    const Agent* a = impl_->Find(id, "HasPath");
    return a && a->hasPath;
}

bool NavCrowd::PathPending(AgentId id) const {
    impl_->Find(id, "PathPending");
    return false;
}

PathStatus NavCrowd::CurrentPathStatus(AgentId id) const {
    const Agent* a = impl_->Find(id, "CurrentPathStatus");
    if (!a || !a->hasPath) return PathStatus::Invalid;
    return a->partial ? PathStatus::Partial : PathStatus::Complete;
}

bool NavCrowd::IsOnMesh(AgentId id) const {
    const Agent* a = impl_->Find(id, "IsOnMesh");
    return a && impl_->Walking(*a);
}

void NavCrowd::Advance(float dt) {
    Impl& m = *impl_;
    if (!m.crowd) return;
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        Log::Error(Format("NavCrowd::Advance: dt %g is not a time step >= 0; moving nobody this frame.", dt));
        dt = 0.0f;
    }
    if (m.farCount > 0 || m.WantsFar()) {
        m.AdvanceWithDetail(dt);
    } else {
        m.crowd->update(dt, nullptr);
        for (Agent& a : m.agents) a.moved = true;
    }
    for (Agent& a : m.agents) {
        if (!a.alive || a.crowdIndex < 0) continue;
        a.sinceMoved = a.moved ? 0.0f : a.sinceMoved + dt;
        if (!a.moved) continue;
        a.remainingFresh = false;
        dtCrowdAgent* ag = m.CrowdAgent(a);
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
            if (a.hasPath) {
                a.hasPath = false;
                m.WarnPlacement(a, ToVec(ag->npos));
            }
            continue;
        }
        if (!a.hasPath || a.arrived) continue;
        // The next stretch of a long path, planned before the current one runs out.
        const bool replan = a.stretched && ag->corridor.getPathCount() < StretchReplanPolys;
        if (replan) m.Plan(a, *ag, a.targetRef, a.destination);
        m.Settle(a, *ag, /*cornersFresh=*/!replan && ag->targetState == DT_CROWDAGENT_TARGET_VALID);
    }
}

void NavCrowd::SetDetail(const NavCrowdDetail& detail) {
    NavCrowdDetail d = detail;
    if (d.farInterval < 1 || d.farInterval > MaxFarInterval || !(d.farDistance >= 0.0f) || !std::isfinite(d.farDistance)) {
        Log::Error(Format("NavCrowd::SetDetail: farInterval %d must be 1 to %d and farDistance %g a distance >= 0; "
                          "keeping the detail as it was.",
                          d.farInterval, MaxFarInterval, d.farDistance));
        return;
    }
    // Far agents' turns follow the interval: with a new one they all turn near first.
    if (d.farInterval != impl_->detail.farInterval)
        for (Agent& a : impl_->agents)
            if (a.alive) impl_->SetFar(a, false);
    impl_->detail = d;
}

const NavCrowdDetail& NavCrowd::Detail() const { return impl_->detail; }

void NavCrowd::SetDetailFocus(glm::vec3 focus) {
    if (!nav::SanePoint(focus)) return;
    impl_->focus = focus;
    impl_->hasFocus = true;
}

void NavCrowd::ClearDetailFocus() { impl_->hasFocus = false; }

bool NavCrowd::IsFar(AgentId id) const {
    const Agent* a = impl_->Find(id, "IsFar");
    return a && a->far;
}

int NavCrowd::FarAgentCount() const { return impl_->farCount; }

float NavCrowd::SinceMoved(AgentId id) const {
    const Agent* a = impl_->Find(id, "SinceMoved");
    return a ? a->sinceMoved : 0.0f;
}

dtCrowd* NavCrowd::Detour() const { return impl_->crowd; }

namespace nav {

void CopyCrowdAgent(const dtCrowdAgent& from, dtCrowdAgent& to) {
    to.active = from.active;
    if (!from.active) return;
    assert(from.state != DT_CROWDAGENT_STATE_OFFMESH && "the meshes built here have no off-mesh links");
    to.state = from.state;
    to.partial = from.partial;
    to.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
    if (from.corridor.getPathCount() > 0)
        to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    // Plain arrays, but Detour declares no copy for it.
    std::memcpy(static_cast<void*>(&to.boundary), &from.boundary, sizeof from.boundary);
    to.topologyOptTime = from.topologyOptTime;
    std::copy(std::begin(from.neis), std::end(from.neis), std::begin(to.neis));
    to.nneis = from.nneis;
    to.desiredSpeed = from.desiredSpeed;
    dtVcopy(to.npos, from.npos);
    dtVcopy(to.disp, from.disp);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    dtVcopy(to.vel, from.vel);
    to.params = from.params;
    std::copy(std::begin(from.cornerVerts), std::end(from.cornerVerts), std::begin(to.cornerVerts));
    std::copy(std::begin(from.cornerFlags), std::end(from.cornerFlags), std::begin(to.cornerFlags));
    std::copy(std::begin(from.cornerPolys), std::end(from.cornerPolys), std::begin(to.cornerPolys));
    to.ncorners = from.ncorners;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetPathqRef = from.targetPathqRef;
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE || to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        to.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
        to.targetPathqRef = DT_PATHQ_INVALID;
    }
}

}  // namespace nav
}  // namespace engine
