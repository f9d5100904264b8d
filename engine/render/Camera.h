#pragma once
// Cameras and lighting as scenes configure them. The renderer reads these; the game only sets
// them (far clip distance, ambient light, the sun switched by quality).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60;
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    Color backgroundColor{0.53f, 0.75f, 0.95f, 1};
    int depth = 0;
    // The enabled camera on an active object tagged "MainCamera" (the first one), or null.
    static Camera* main();
    static void Reflect(TypeBuilder<Camera>& t);
};

enum class LightType { Directional = 0, Point = 1 };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    bool shadows = true;
    static void Reflect(TypeBuilder<Light>& t);
};

struct SceneLighting {
    static Color ambientLight;
    static void Reset();
};

// Quality levels 0, 1, 2 ("Low", "Medium", "High"), as the main menu's drop-down offers them.
struct QualityLevels {
    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static int LevelCount() { return 3; }
    static void Reset();
};

// The third-person orbit camera: follows `player` from behind at `distance`, orbiting with the
// look input. Enabled and disabled by the game; when disabled the camera stays where it is.
class OrbitCamera : public Behaviour {
public:
    Ref<Transform> player;
    float distance = 4.5f;
    float height = 2.2f;
    float lookHeight = 1.2f;
    float yaw = 0;        // degrees around the player
    float pitch = 12;     // degrees above the horizon
    float followSharpness = 8;
    float wallMargin = 0.3f;  // the camera keeps this far from walls
    void OnAfterFrame() override;
    void OnActivate() override { pulledDistance_ = -1; }

private:
    float pulledDistance_ = -1;  // how far out the camera stands now; -1 before its first frame
    static void Reflect(TypeBuilder<OrbitCamera>& t);
};

void RegisterRenderTypes();

}  // namespace engine
