#pragma once
// Detour turns query positions into tile coordinates with unchecked float-to-int casts, so a
// position that is not a number or absurdly far away must never reach it.
#include <cmath>
#include <cstdio>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"

namespace engine::nav {

inline constexpr float MaxCoordinate = 1.0e6f;

inline bool SanePoint(glm::vec3 p) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(p[i]) <= MaxCoordinate)) return false;  // also false for NaN
    return true;
}

// False, with one log line naming the caller, for a point Detour must not see.
inline bool SaneQueryPoint(glm::vec3 p, const char* who) {
    if (SanePoint(p)) return true;
    char line[200];
    std::snprintf(line, sizeof line, "%s: position (%g, %g, %g) is not a finite world position within %g m; pass a real position.",
                  who, p.x, p.y, p.z, double(MaxCoordinate));
    Log::Error(line);
    return false;
}

}  // namespace engine::nav
