/*
 * Turns a list of waypoints into a polyline of samples, each tagged with its distance from the
 * start, and slides the object along it by distance. StartMove resets the state, and OnFrame then
 * spends the frame's time from waypoint to waypoint. Both call RefreshPath before using the
 * samples, because it rebuilds them when a waypoint has changed. Place turns the current distance
 * into a position and heading, and Reached fires the waypoint's events. Those events may call back
 * into this object, so callers must check its result before going on.
 */
#include "engine/path/PathMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Samples per curved segment: enough that a bus on a bend looks round, few on short steps.
int SubSamples(float chord) { return std::clamp(int(chord / 0.25f), 8, 64); }

// Centripetal Catmull-Rom between p1 and p2 (no cusps or self-loops on uneven spacing).
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
    // The square root of the leg length makes the spacing centripetal: legs of 4 and 16 give knots
    // of 2 and 4. The floor keeps two waypoints on one spot from causing a division by zero below.
    auto knot = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
    float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    float t = t1 + (t2 - t1) * u;
    Vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
    Vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
    Vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
    Vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
    Vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
    return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}
}  // namespace

void PathMover::OnFirstFrame() {
    if (onStart) StartMove();
}

void PathMover::StartMove() {
    ++serial_;
    moving_ = false;
    ended_ = false;
    paused_ = false;
    if (!RefreshPath()) return;
    if (!warnedEvents_ && events.size() > used_.size()) {
        warnedEvents_ = true;
        Log::Warning("PathMover on '" + name() + "': 'events' has " + std::to_string(events.size()) + " entries for " +
                     std::to_string(used_.size()) + " waypoints; the extra ones never fire");
    }
    distance_ = 0;
    cur_ = 0;
    moving_ = true;
    Place();
    // Comes last because an event may stop or restart the move, and nothing after it may overwrite
    // that state.
    Reached();
}

void PathMover::Stop() {
    // A changed serial also makes an OnFrame loop that is waiting on an event quit when the event
    // returns.
    ++serial_;
    moving_ = false;
}

int PathMover::CurrentPoint() const {
    if (cur_ < 0 || cur_ >= int(pointIndex_.size())) return -1;
    return pointIndex_[size_t(cur_)];
}

void PathMover::OnFrame() {
    if (!moving_ || paused_) return;
    if (!RefreshPath()) {
        moving_ = false;
        return;
    }
    const int count = int(pointDistance_.size());
    // A rebuild may have left fewer points than the index reached so far.
    cur_ = std::min(cur_, count - 1);
    if (!loop && cur_ == count - 1) {  // the path was cut short under it
        moving_ = false;
        ended_ = true;
        Place();
        return;
    }
    float timeLeft = Time::DeltaTime();
    if (speed <= 0 || timeLeft <= 0) return;  // held where it stands
    // Time, not distance, is carried past each waypoint: an event there may change the speed.
    while (timeLeft > 0 && speed > 0) {
        const int next = cur_ + 1;  // == count: the closing stretch of a loop
        const float target = next < count ? pointDistance_[size_t(next)] : Length();
        // If the path shrank, the distance may lie beyond the target, which would make the
        // remaining need negative.
        distance_ = std::min(distance_, target);
        const float need = target - distance_;
        if (speed * timeLeft < need) {
            distance_ += speed * timeLeft;
            break;
        }
        // At speed 6 with 0.5 s left and 2 units to go, reaching the waypoint costs 0.33 s; the
        // other 0.17 s is spent on the next leg at whatever speed the event leaves.
        timeLeft -= need / speed;
        if (next == count) {
            cur_ = 0;
            distance_ = 0;
        } else {
            cur_ = next;
            distance_ = target;
        }
        if (!loop && cur_ == count - 1) {
            moving_ = false;
            ended_ = true;
            Place();
            Reached();
            return;
        }
        Place();
        // No Place here: a restart inside the event has already placed the object, and a stop
        // leaves it at the waypoint.
        if (!Reached()) return;
    }
    Place();
}

bool PathMover::Reached() {
    const int listIndex = CurrentPoint();
    if (listIndex < 0 || listIndex >= int(events.size()) || events[size_t(listIndex)].Count() == 0) return true;
    const unsigned serial = serial_;
    events[size_t(listIndex)].Fire();
    return serial == serial_ && moving_ && IsRunning();
}

Transform* PathMover::WaypointAt(size_t i) const {
    if (!waypoints.empty()) return waypoints[i].Get();
    Transform* p = path.Get();
    return p && int(i) < p->childCount() ? p->children()[i] : nullptr;
}

size_t PathMover::WaypointCount() const {
    if (!waypoints.empty()) return waypoints.size();
    Transform* p = path.Get();
    return p ? size_t(p->childCount()) : 0;
}

bool PathMover::RefreshPath() {
    const size_t n = WaypointCount();
    // Empty samples force a rebuild, so a path that was too short is tried again on the next call.
    bool same = !samples_.empty() && n == used_.size();
    for (size_t i = 0; same && i < n; ++i) {
        Transform* t = WaypointAt(i);
        if (t != used_[i].Get() || (t && t->Version() != versions_[i])) same = false;
    }
    if (same) return true;

    used_.resize(n);
    versions_.resize(n);
    points_.clear();
    pointIndex_.clear();
    int missing = -1;
    for (size_t i = 0; i < n; ++i) {
        Transform* t = WaypointAt(i);
        used_[i] = t;
        versions_[i] = t ? t->Version() : 0;
        if (!t) {
            if (missing < 0) missing = int(i);
            continue;
        }
        points_.push_back(t->position());
        // With the second of three waypoints empty this holds 0 and 2, so the last point still
        // fires events[2].
        pointIndex_.push_back(int(i));
    }
    if (missing >= 0)
        Log::Warning("PathMover on '" + name() + "': waypoint " + std::to_string(missing) +
                     " is empty; it is left out of the path (set it or remove the entry)");
    if (points_.size() < 2) {
        samples_.clear();
        pointDistance_.clear();
        if (!warnedShort_) {
            warnedShort_ = true;
            Log::Warning("PathMover on '" + name() + "': a path needs at least two waypoints (it has " +
                         std::to_string(points_.size()) + "); set 'waypoints' or give 'path' children");
        }
        return false;
    }
    BuildSamples();
    return true;
}

void PathMover::BuildSamples() {
    const std::vector<Vec3>& p = points_;
    const int n = int(p.size());
    const int segments = loop ? n : n - 1;
    samples_.clear();
    pointDistance_.assign(size_t(n), 0);
    float dist = 0;
    auto add = [&](Vec3 q) {
        // Distances add up the straight steps between samples, which keeps the speed even along a
        // curve.
        if (!samples_.empty()) dist += glm::length(q - samples_.back().position);
        samples_.push_back({q, dist});
    };
    // Past the ends of an open path the curve leans on mirrored points, so it leaves the first
    // waypoint and meets the last one heading along the first and last legs.
    auto at = [&](int i) -> Vec3 {
        // The double modulo wraps negative indices too: -1 of 4 points gives 3.
        if (loop) return p[size_t(((i % n) + n) % n)];
        if (i < 0) return 2.0f * p[0] - p[1];
        if (i >= n) return 2.0f * p[size_t(n - 1)] - p[size_t(n - 2)];
        return p[size_t(i)];
    };
    for (int s = 0; s < segments; ++s) {
        pointDistance_[size_t(s)] = dist;
        const Vec3 a = at(s), b = at(s + 1);
        // Later segments begin on the sample that ended the one before, so only the first adds its
        // start.
        if (samples_.empty()) add(a);
        if (!curved) {
            add(b);
            continue;
        }
        const Vec3 before = at(s - 1), after = at(s + 2);
        // A chord of 6 gives 24 steps; a chord of 1 is raised to 8 and one of 20 is capped at 64.
        const int k = SubSamples(glm::length(b - a));
        for (int j = 1; j < k; ++j) add(CatmullRom(before, a, b, after, float(j) / float(k)));
        add(b);
    }
    if (!loop) pointDistance_[size_t(n - 1)] = dist;
}

int PathMover::SampleIndexAt(float d) const {
    // Finds the last sample at or before d. With distances 0, 2 and 5, d = 2 gives index 1; d = 5
    // gives 2, which the clamp lowers to 1 so that a following sample exists.
    auto it = std::upper_bound(samples_.begin(), samples_.end(), d, [](float v, const Sample& s) { return v < s.distance; });
    int i = int(it - samples_.begin()) - 1;
    return std::clamp(i, 0, int(samples_.size()) - 2);
}

Vec3 PathMover::PointAt(float d) const {
    if (samples_.empty()) return transform()->position();
    if (samples_.size() == 1) return samples_[0].position;
    const int i = SampleIndexAt(d);
    const Sample& a = samples_[size_t(i)];
    const Sample& b = samples_[size_t(i + 1)];
    const float len = b.distance - a.distance;
    // Distances outside the path clamp to its ends, and a zero-length step yields its first point.
    const float u = len > 1e-6f ? std::clamp((d - a.distance) / len, 0.0f, 1.0f) : 0.0f;
    return a.position + (b.position - a.position) * u;
}

Vec3 PathMover::DirectionAt(float d) const {
    if (samples_.size() < 2) return Vec3(0);
    int i = SampleIndexAt(d);
    // Skip zero-length steps (two waypoints on one spot) to find where the path heads.
    for (int k = i; k + 1 < int(samples_.size()); ++k) {
        Vec3 v = samples_[size_t(k + 1)].position - samples_[size_t(k)].position;
        if (glm::length(v) > 1e-6f) return glm::normalize(v);
    }
    // Nothing ahead has length, as at a doubled last waypoint, so the last real step behind gives
    // the heading.
    for (int k = i; k > 0; --k) {
        Vec3 v = samples_[size_t(k)].position - samples_[size_t(k - 1)].position;
        if (glm::length(v) > 1e-6f) return glm::normalize(v);
    }
    return Vec3(0);
}

void PathMover::Place() {
    Transform* t = transform();
    const Vec3 pos = PointAt(distance_);
    t->SetPosition(pos);
    if (!orientToPath) return;
    const Vec3 dir = DirectionAt(distance_);
    // The direction is either unit length or zero; on zero the object keeps its rotation.
    if (glm::length(dir) > 0.5f) t->LookAt(pos + dir);
}

// Scene data and event bindings refer to these strings, so renaming one breaks existing scenes.
void PathMover::Reflect(TypeBuilder<PathMover>& t) {
    t.Field("waypoints", &PathMover::waypoints);
    t.Field("path", &PathMover::path);
    t.Field("speed", &PathMover::speed);
    t.Field("curved", &PathMover::curved);
    t.Field("loop", &PathMover::loop);
    t.Field("orientToPath", &PathMover::orientToPath);
    t.Field("onStart", &PathMover::onStart);
    t.Field("events", &PathMover::events);
    t.Method("StartMove", &PathMover::StartMove);
    t.Method("Stop", &PathMover::Stop);
    t.Method("Pause", &PathMover::Pause);
    t.Method("Resume", &PathMover::Resume);
    t.Method("ChangeSpeed", &PathMover::ChangeSpeed);
}

void RegisterPathTypes() { Registry::Get().Register<PathMover>("PathMover"); }

}  // namespace engine
