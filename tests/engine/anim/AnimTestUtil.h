#pragma once
// Builds controllers from JSON text for the animation tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/AnimationRuntime.h"

namespace engine::anim_test {

inline std::shared_ptr<const AnimationGraph> Controller(const std::string& json) {
    std::string error;
    auto asset = AnimationGraph::Parse(json, "test.json", &error);
    EXPECT_NE(asset, nullptr) << error;
    return asset;
}

inline std::string AssetPath(const std::string& file) {
    return std::string(SD_ASSETS_DIR) + "/animators/" + file;
}

// Steps a runtime `frames` times at a fixed frame time.
inline void Step(AnimationRuntime& rt, int frames, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) rt.Advance(dt);
}

}  // namespace engine::anim_test
