#pragma once
// Moves its object along a list of waypoints at a speed in units per second, on straight lines
// or on a smooth curve through every waypoint, once or round and round.
//
//   { "type": "PathMover", "waypoints": ["@w0", "@w1", "@w2"], "speed": 6, "curved": true,
//     "events": [[], [{"target": "@kid", "component": "BusKidsController",
//                      "method": "ChangeSpeed", "arg": 0}]] }
//
// - The path is read from `waypoints`, or, when that list is empty, from the children of `path`
//   in sibling order. Waypoints are world positions; moving one bends the path at once.
// - Moving starts on the first frame (`onStart`) or on StartMove(), at the first waypoint.
// - `speed` may be read and changed at any time (ChangeSpeed is the bindable form). At 0 the
//   object stays where it is on its path and carries on once the speed rises again; a speed
//   below 0 holds it the same way (it never runs backwards).
// - `events[i]` is invoked each time the object reaches waypoint i, the first one included
//   when the move starts there. Several waypoints passed in one frame fire in path order, and
//   a speed changed by an event applies to the rest of that frame.
// - Once: the move ends at the last waypoint. Loop: the last waypoint leads back to the first.
// - With orientToPath the object faces its direction of travel.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflection.h"

namespace engine {

class PathMover : public Behaviour {
public:
    std::vector<Ref<Transform>> waypoints;
    Ref<Transform> path;
    float speed = 5;
    bool curved = false;
    bool loop = false;
    bool orientToPath = true;
    bool onStart = true;
    std::vector<EventList> events;

    void OnFirstFrame() override;
    void OnFrame() override;

    // Places the object at the first waypoint and moves from there.
    void StartMove();
    // Ends the move where the object stands.
    void Stop();
    // Holds the move without ending it; Resume carries on.
    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    void ChangeSpeed(float s) { speed = s; }

    bool IsMoving() const { return moving_ && !paused_; }
    bool HasEnded() const { return ended_; }
    // The index in the waypoint list of the last waypoint reached (-1 before the move starts).
    int CurrentPoint() const;
    // Distance travelled along the current lap, and the length of one lap.
    float Distance() const { return distance_; }
    float Length() const { return samples_.empty() ? 0 : samples_.back().distance; }
    // A point of the path and its direction at a distance from the first waypoint.
    Vec3 PointAt(float distance) const;
    Vec3 DirectionAt(float distance) const;

    static void Reflect(TypeBuilder<PathMover>& t);

private:
    struct Sample {
        Vec3 position;
        float distance;
    };
    // Rebuilds the samples when a waypoint moved or went away; false when there is no path.
    bool RefreshPath();
    Transform* WaypointAt(size_t i) const;
    size_t WaypointCount() const;
    void BuildSamples();
    int SampleIndexAt(float distance) const;
    void Place();
    // Invokes the event of the waypoint just reached; false when it ended, restarted or
    // switched off this move.
    bool Reached();

    std::vector<Sample> samples_;
    std::vector<Vec3> points_;          // the waypoints in use, in path order
    std::vector<int> pointIndex_;       // their indices in the waypoint list
    std::vector<float> pointDistance_;  // distance of each along the lap
    std::vector<Ref<Transform>> used_;  // the list the samples were built from (empties kept)
    std::vector<uint32_t> versions_;
    float distance_ = 0;
    int cur_ = -1;  // index into points_ of the last waypoint reached
    unsigned serial_ = 0;  // counts StartMove and Stop, so events can tell a restart
    bool moving_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool warnedShort_ = false;
    bool warnedEvents_ = false;
};

// Registers PathMover with the reflection registry (idempotent).
void RegisterPathTypes();

}  // namespace engine
