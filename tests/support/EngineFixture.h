#pragma once
// A fresh engine world per test: a quiet log, no objects, the scene manager installed and
// empty, and helpers to step frames, load a scene from text and make a folder of the test's
// own. Fixtures call EngineFixture::SetUp() first, then register their types and systems.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"

namespace enginetest {

// What the fixtures' recording components heard, in order ("label.OnCreate", "p.Down"...).
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> v;
    return v;
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStdout(false);
        engine::World::Get().Reset();
        engine::Scenes::Get().Install();
        engine::Scenes::Get().Reset();
    }
    void TearDown() override { engine::World::Get().Reset(); }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(engine::World::kHeadlessFrame);
    }
    static void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
    static void LoadText(const std::string& json, const char* sceneName = "test") {
        std::string err;
        ASSERT_TRUE(engine::Scenes::Get().LoadSceneFromText(sceneName, json, &err)) << err;
    }
    // An empty folder under the temp folder named after this process and test.
    static std::filesystem::path FreshFolder(const std::string& prefix) {
        namespace fs = std::filesystem;
        fs::path p = fs::temp_directory_path() /
                     (prefix + "_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }
};

}  // namespace enginetest
