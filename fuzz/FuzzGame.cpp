#include "fuzz/FuzzGame.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/common/Runtime.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/InterstitialSdk.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/UrlOpener.h"
#include "fuzz/FuzzLog.h"

namespace fuzz {
namespace fs = std::filesystem;
using namespace engine;

namespace {

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "fuzz: %s\n", why.c_str());
    std::abort();
}

fs::path DataDir() { return ScratchDir() / "data"; }

}  // namespace

const fs::path& AssetsDir() {
    static const fs::path dir = [] {
        const fs::path real = SD_ASSETS_DIR;
        const fs::path d = ScratchDir() / "assets";
        if (!fs::is_directory(real / "prefabs")) Die("no assets folder with prefabs at " + real.string());
        std::error_code ec;
        fs::create_directories(d / "prefabs", ec);
        auto link = [&](const fs::path& from, const fs::path& to) {
            fs::create_symlink(from, to, ec);
            if (ec) Die("cannot link " + from.string() + ": " + ec.message());
        };
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "prefabs") link(e.path(), d / e.path().filename());
        for (const auto& e : fs::directory_iterator(real / "prefabs")) link(e.path(), d / "prefabs" / e.path().filename());
        return d;
    }();
    return dir;
}

void StartGameOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    fuzz::LogOnlyWhenAsked();
    schoolday::RuntimeOptions o;
    o.headless = true;
    o.dataDir = DataDir().string();
    o.platform = "android";  // the Android paths are a superset: ads and analytics too
    o.assets = AssetsDir().string();
    std::string error;
    if (!schoolday::Runtime::Init(o, &error)) Die("the game does not start: " + error);
    // A fuzzed button must not start a browser.
    UrlOpener::SetBackend([](const std::string&) {});
    // Baked navigation meshes would carry over from one input to the next (and fill the disk).
    NavSystem::Get().cacheFolder.clear();
    ResetGame();
}

void ResetGame() {
    World& w = World::Get();
    w.Reset();
    Application::ResetQuit();
    // A closed store keeps keys in memory: each input starts with no saved keys and no disk.
    Prefs().Close();
    AdSdk::ResetForTests();
    InterstitialSdk::ResetForTests();
    AnalyticsSdk::ResetForTests();
    std::error_code ec;
    fs::remove(DataDir() / "analytics.jsonl", ec);
    // What a reset leaves behind would leak into the next input and hide where a fault began.
    if (w.ObjectCount() != 0 || w.RoutineCount() != 0 || w.DelayedCallCount() != 0)
        Die("World::Reset left " + std::to_string(w.ObjectCount()) + " objects, " + std::to_string(w.RoutineCount()) +
            " routines and " + std::to_string(w.DelayedCallCount()) + " delayed calls");
}

void StepFrames(int n) { schoolday::Runtime::StepFrames(n); }

}  // namespace fuzz
