#pragma once
// Ids for parameter and state names, so per-frame calls need no string compare.
#include <cstdint>
#include <string_view>

namespace engine {

// 32-bit FNV-1a: stable across runs and machines, so ids may live in statics. Id 0 means "none";
// an asset whose name hashes to 0 or collides with another is refused at load.
constexpr int32_t AnimationHashOf(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

}  // namespace engine
