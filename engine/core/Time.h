#pragma once
namespace engine {
// Game time and frame time, read by behaviours. Inside OnPhysicsStep, DeltaTime() is the fixed step.
struct Time {
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float TimeScale();
    static void SetTimeScale(float s);  // negative values are refused with a log line
    static double GameTime();           // scaled seconds since the run began
    static double UnscaledTime();
    static double RealtimeSinceStartup() { return UnscaledTime(); }
    static long FrameCount();
};
}  // namespace engine
