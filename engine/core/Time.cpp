#include "engine/core/Time.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
float Time::DeltaTime() {
    World& w = World::Get();
    return w.inFixedStep ? w.fixedDeltaTime : w.deltaTime;
}
float Time::UnscaledDeltaTime() { return World::Get().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return World::Get().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) {
    if (dt <= 0) { Log::Warning("Time: fixed delta time must be above 0, kept " + std::to_string(World::Get().fixedDeltaTime)); return; }
    World::Get().fixedDeltaTime = dt;
}
float Time::TimeScale() { return World::Get().timeScale; }
void Time::SetTimeScale(float s) {
    if (!(s >= 0)) { Log::Warning("Time: time scale must be 0 or more, kept " + std::to_string(World::Get().timeScale)); return; }
    World::Get().timeScale = s;
}
double Time::GameTime() {
    World& w = World::Get();
    return w.inFixedStep ? w.fixedTime : w.time;
}
double Time::UnscaledTime() { return World::Get().unscaledTime; }
long Time::FrameCount() { return World::Get().frameCount; }
}  // namespace engine
