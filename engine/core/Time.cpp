/*
 * Answers time queries straight from the fields of the one World and keeps no state of its own.
 * DeltaTime and GameTime switch to the physics clock while World::RunPhysicsStep has inPhysicsStep
 * set. The setters refuse negative values with a warning and leave the old value in force.
 */
#include "engine/core/Time.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
float Time::DeltaTime() {
    World& w = World::Get();
    return w.inPhysicsStep ? w.physicsStep : w.deltaTime;
}
float Time::UnscaledDeltaTime() { return World::Get().realDeltaTime; }
float Time::FixedDeltaTime() { return World::Get().physicsStep; }
void Time::SetFixedDeltaTime(float dt) {
    if (dt <= 0) { Log::Warning("Time: fixed delta time must be above 0, kept " + std::to_string(World::Get().physicsStep)); return; }
    World::Get().physicsStep = dt;
}
float Time::TimeScale() { return World::Get().timeScale; }
void Time::SetTimeScale(float s) {
    // Written as a negated comparison so that NaN is refused too; 0 passes and stops game time.
    if (!(s >= 0)) { Log::Warning("Time: time scale must be 0 or more, kept " + std::to_string(World::Get().timeScale)); return; }
    World::Get().timeScale = s;
}
double Time::GameTime() {
    World& w = World::Get();
    return w.inPhysicsStep ? w.physicsTime : w.time;
}
double Time::UnscaledTime() { return World::Get().realTime; }
long Time::FrameCount() { return World::Get().frameCount; }
}  // namespace engine
