/*
 * Keeps the camera, light and quality settings and moves the orbit camera after each frame.
 * Ambient light and the quality level are shared by the whole program, so RegisterRenderTypes adds
 * their resets to World's static reset as well as registering the components. OrbitCamera carries
 * its yaw and its pulled-in distance from frame to frame, and rebuilds its position from them and
 * the target.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

Color SceneLighting::ambientLight{0.45f, 0.45f, 0.5f, 1};
void SceneLighting::Reset() { ambientLight = {0.45f, 0.45f, 0.5f, 1}; }

namespace {
int gQuality = 2;
}
int QualityLevels::GetQualityLevel() { return gQuality; }
void QualityLevels::SetQualityLevel(int level, bool) {
    if (level < 0 || level >= LevelCount()) {
        Log::Warning("QualityLevels: level " + std::to_string(level) + " out of range 0.." + std::to_string(LevelCount() - 1) + ", kept " +
                     std::to_string(gQuality));
        return;
    }
    gQuality = level;
}
void QualityLevels::Reset() { gQuality = 2; }

Camera* Camera::main() {
    Camera* found = nullptr;
    World::Get().ForEachObject([&](SceneObject* go) {
        // Once a camera is found the remaining visits return at once. A tagged object whose camera
        // is missing or disabled does not end the search.
        if (found || !go->IsActiveInTree() || go->tag != "MainCamera") return;
        if (Camera* c = go->Get<Camera>(); c && c->enabled()) found = c;
    });
    return found;
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
}

void OrbitCamera::OnAfterFrame() {
    Transform* target = player.Get();
    if (!target) return;
    // Orbit behind the target's facing, smoothed so turns do not jerk the view.
    float targetYaw = target->eulerAngles().y;
    // Takes the shorter way round: from yaw 10 to target 350 the difference is -20, not 340.
    float dy = std::remainder(targetYaw - yaw, 360.0f);
    // The exponential makes the smoothing independent of the frame rate: at sharpness 8, one frame
    // of 0.1 s covers about 55% of the turn, and so do two of 0.05 s.
    float k = 1 - std::exp(-followSharpness * std::max(Time::DeltaTime(), 0.0f));
    yaw += dy * k;
    float yr = glm::radians(yaw), pr = glm::radians(pitch);
    // The negated view direction: at yaw 0 and pitch 0 it is (0, 0, -1), and a positive pitch
    // raises the camera.
    Vec3 back = -Vec3(std::sin(yr) * std::cos(pr), -std::sin(pr), std::cos(yr) * std::cos(pr));
    Vec3 focus = target->position() + Vec3(0, lookHeight, 0);
    Vec3 want = focus + back * distance + Vec3(0, height - lookHeight, 0);
    // Never behind a wall or a door: pull in along a sphere cast from the child's head at once,
    // and ease back out once the way is clear. Moving bodies (other children, balls) do not count.
    Vec3 toCam = want - focus;
    const float full = glm::length(toCam);
    float allowed = full;
    // A camera wanted right at the focus has no direction to normalise or cast along.
    if (full > 1e-4f) {
        toCam /= full;
        CastHit hit;
        if (Physics::CastSphere(focus, wallMargin, toCam, &hit, full) &&
            (!hit.body || hit.body->isKinematic()))
            allowed = std::max(0.0f, hit.distance - 0.02f);
    }
    // A negative distance marks the first frame, which takes the allowed one directly. Easing out
    // from 2 towards 5 over 0.1 s reaches about 2.78.
    if (pulledDistance_ < 0 || allowed < pulledDistance_) pulledDistance_ = allowed;
    else pulledDistance_ += (allowed - pulledDistance_) * (1 - std::exp(-3.0f * std::max(Time::DeltaTime(), 0.0f)));
    want = focus + toCam * pulledDistance_;
    // The position comes first, because the view direction depends on where the camera stands.
    transform()->SetPosition(want);
    transform()->LookAt(focus);
}

void OrbitCamera::Reflect(TypeBuilder<OrbitCamera>& t) {
    t.Field("player", &OrbitCamera::player);
    t.Field("distance", &OrbitCamera::distance);
    t.Field("height", &OrbitCamera::height);
    t.Field("lookHeight", &OrbitCamera::lookHeight);
    t.Field("pitch", &OrbitCamera::pitch);
    t.Field("followSharpness", &OrbitCamera::followSharpness);
    t.Field("wallMargin", &OrbitCamera::wallMargin);
}

void RegisterRenderTypes() {
    Registry& r = Registry::Get();
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<OrbitCamera>("OrbitCamera");
    World::AddStaticReset([] {
        SceneLighting::Reset();
        QualityLevels::Reset();
    });
}

}  // namespace engine
