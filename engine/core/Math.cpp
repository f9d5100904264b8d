#include "engine/core/Math.h"

namespace engine {
Quat EulerDegrees(Vec3 deg) {
    Vec3 r = glm::radians(deg);
    // z first, then x, then y (yaw last), as the scenes expect.
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(Quat q) {
    // Inverse of EulerDegrees (y * x * z).
    Mat4 m = glm::mat4_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 d = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}
}  // namespace engine
