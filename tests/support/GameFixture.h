#pragma once
// A fresh run per test: its own data folder, clean class-wide state, the real assets, and
// helpers to step frames and read saved keys and SDK events.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/common/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#if !SCHOOLDAY_KIDS_EDITION
#include "engine/services/AnalyticsSdk.h"
#endif
#include "engine/services/PrefsStore.h"

namespace gametest {
namespace fs = std::filesystem;
using namespace engine;

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStdout(false);
        dataDir = fs::temp_directory_path() /
                  ("sd_game_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        schoolday::RuntimeOptions o;
        o.dataDir = dataDir.string();
        o.platform = platform;
        o.lang = "en";  // the tests read English texts, whatever the machine's language
        std::string err;
        ASSERT_TRUE(schoolday::Runtime::Init(o, &err)) << err;
    }
    void TearDown() override {
        schoolday::Runtime::Shutdown();
        fs::remove_all(dataDir);
    }
    void LoadLevel() {
        std::string err;
        ASSERT_TRUE(Scenes::Get().LoadSceneNow("SchoolSceneDay", &err)) << err;
    }
    // The level scene with its bus cut scene skipped, as the cut scene's Skip button does.
    void LoadLevelSkippingTheBus() {
        LoadLevel();
        Frames(1);
        SkipBus();
    }
    static void SkipBus();
    static void Frames(long n) { schoolday::Runtime::StepFrames(n); }
    static void Seconds(double s) { schoolday::Runtime::StepSeconds(s); }
    static int Key(const char* k) { return Prefs().GetInt(k); }
    static bool Active(const char* name) {
        SceneObject* go = SceneObject::FindAny(name);
        return go && go->IsActiveInTree();
    }
    // The first object of that name, active or not, and a component of it.
    static SceneObject* Named(const std::string& name) { return SceneObject::FindAny(name); }
    template <class T>
    static T* Get(const std::string& name) {
        SceneObject* go = Named(name);
        return go ? go->Get<T>() : nullptr;
    }
#if !SCHOOLDAY_KIDS_EDITION
    static bool HasDesignEvent(const std::string& id) {
        for (auto& e : AnalyticsSdk::Events())
            if (e.kind == AnalyticsEventKind::Design && e.id == id) return true;
        return false;
    }
#endif
    fs::path dataDir;
    std::string platform;
};

inline void GameFixture::SkipBus() {
    World::Get().ForEachObject([](SceneObject* g) {
        if (g->name == "BusStopZone")
            for (auto& c : g->components())
                if (c->TypeName() == "StopBus") c->Type()->FindMethod("EndCutScene")->call(c.get(), Value{});
    });
}

}  // namespace gametest
