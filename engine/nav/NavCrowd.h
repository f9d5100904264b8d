#pragma once
// Agents walking one navigation mesh together (DetourCrowd underneath): each follows its own
// path, steers round the others and slows down to come to rest at its stopping distance.
//
// Agent ids: 0 is no agent; an id reads as gone once its agent is removed, and a later agent in
// the same slot gets a different id. Warp keeps the id. Misuse (a gone id, a negative speed)
// logs one line naming the fix and returns a safe value.
//
// Paths are planned at once: SetDestination has the whole path (and an exact remaining
// distance) when it returns, so PathPending is always false. Positions are feet positions.
//
// An agent with no mesh under it (no mesh given, or placed far from any walkable floor) stays
// where it is; that is logged once per agent.
//
// The mesh must outlive the crowd. One thread at a time.
#include <memory>

#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"

class dtCrowd;

namespace engine {

struct AgentParams {
    float radius = 0.35f;
    float height = 1.6f;
    float speed = 3.5f;             // top speed, m/s
    float acceleration = 8.0f;      // m/s^2, speeding up and braking alike
    float angularSpeed = 120.0f;    // degrees/s; carried for the scene's data, the crowd turns nobody
    float stoppingDistance = 0.0f;  // stop once the path left is this short
    bool obstacleAvoidance = true;  // steer round other agents and keep apart from them
    bool autoBraking = true;        // brake early so as to come to rest at the stopping distance
};

struct NavCrowdSettings {
    int maxAgents = 128;                                // 1 to 65535; room is made as agents come, up to this
    float maxAgentRadius = 1.0f;                        // sizes the neighbour grid and how far
                                                        // (2 r across, 1.5 r up) an agent may be put from the mesh
    glm::vec3 destinationHalfExtents{1.0f, 2.0f, 1.0f};  // how far a destination may be from the mesh
};

// Level of detail for big crowds. While the crowd has more than fullDetailAgents agents and a
// focus is set (where the camera is), agents farther than farDistance from the focus (flat) move
// only every farInterval-th Advance, by the time gone since their last move, so at their own
// speed; they keep apart from their nearest neighbours only, without velocity sampling or path
// shortcuts by sight. Agents near the focus move exactly as in a crowd without it. An agent turns
// far or near only on its own turn, farDistance + hysteresis out and farDistance in.
struct NavCrowdDetail {
    int fullDetailAgents = 64;  // up to this many agents, every one at full detail
    float farDistance = 12.0f;  // metres
    float hysteresis = 2.0f;    // metres
    int farInterval = 8;        // 1 to 16; 1: no agent is ever far
};

// An agent of a crowd: its slot and the slot's generation, so an id kept past RemoveAgent
// never reaches the slot's next agent. Null (value 0) when no agent was added.
struct AgentId {
    int value = 0;
    bool IsNull() const { return value == 0; }
    explicit operator bool() const { return value != 0; }
    friend bool operator==(AgentId, AgentId) = default;
};

class NavCrowd {
public:
    // mesh may be null: agents then stay where they are put.
    explicit NavCrowd(NavMesh* mesh, const NavCrowdSettings& settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // The new agent's id, or a null one when the crowd is full or feet is not a position.
    AgentId AddAgent(glm::vec3 feet, const AgentParams& params = {});
    void RemoveAgent(AgentId id);
    bool IsAgent(AgentId id) const;
    int AgentCount() const;
    int MaxAgents() const;

    // Plans a path to the walkable point nearest to target. False (the current path kept) when
    // the agent is off the mesh, the target has no mesh near it, or no path starts. An
    // unreachable target still gives true: the agent walks to the nearest reachable point and
    // CurrentPathStatus says Partial.
    bool SetDestination(AgentId id, glm::vec3 target);
    void ResetPath(AgentId id);  // forget the path; the agent brakes to a stop

    void SetSpeed(AgentId id, float speed);
    float Speed(AgentId id) const;
    void SetStoppingDistance(AgentId id, float distance);
    float StoppingDistance(AgentId id) const;
    // Stopped agents brake and wait; their path is kept and resumed on SetStopped(false).
    void SetStopped(AgentId id, bool stopped);
    bool IsStopped(AgentId id) const;

    // Teleport: the agent is put on the mesh at feet with no path and no velocity. False, and
    // nothing changes, when feet has no mesh near it.
    bool Warp(AgentId id, glm::vec3 feet);

    glm::vec3 Position(AgentId id) const;
    glm::vec3 Velocity(AgentId id) const;
    // The velocity the agent wants this frame, after steering round others.
    glm::vec3 DesiredVelocity(AgentId id) const;
    // The walkable point the last accepted SetDestination resolved to.
    glm::vec3 Destination(AgentId id) const;

    // Along the path to its end, exact (over every corner, not just the next few). Once the agent
    // has stopped at its stopping distance, the straight distance to the path's end. 0 without
    // a path. Paths of more than 255 polygons are walked in stretches; for those the part beyond
    // the current stretch is its length when it was planned.
    float RemainingDistance(AgentId id) const;
    // RemainingDistance(id) < distance; the path is measured only when the straight line to its
    // end is shorter than that (a path is never shorter than the line).
    bool RemainingDistanceBelow(AgentId id, float distance) const;
    bool HasPath(AgentId id) const;
    bool PathPending(AgentId id) const;
    PathStatus CurrentPathStatus(AgentId id) const;  // Invalid without a path
    bool IsOnMesh(AgentId id) const;

    // Moves every agent by dt seconds; dt 0 only turns them.
    void Advance(float dt);

    void SetDetail(const NavCrowdDetail& detail);
    const NavCrowdDetail& Detail() const;
    // Where detail matters, usually the camera; until one is set every agent has full detail.
    void SetDetailFocus(glm::vec3 focus);
    void ClearDetailFocus();
    // Far agents (NavCrowdDetail): moved only on their turn, with cheaper steering.
    bool IsFar(AgentId id) const;
    int FarAgentCount() const;
    // Seconds since the crowd last moved the agent: 0 after every Advance but for far agents
    // between their turns. Position + Velocity * SinceMoved is where it is heading to be now.
    float SinceMoved(AgentId id) const;

    // For code that drives DetourCrowd directly (benchmarks, debug drawing); null without a mesh.
    dtCrowd* Detour() const;

private:
    struct Agent;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
