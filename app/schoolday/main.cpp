// The game. Headless for now: the window layer adds the default windowed mode.
#include <cstdio>
#include <string>

#include "app/common/Runtime.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

int main(int argc, char** argv) {
    schoolday::CommandLine cl;
    std::string err;
    if (!cl.Parse(argc, argv, &err)) {
        std::fprintf(stderr, "schoolday: %s (try --help)\n", err.c_str());
        return 64;
    }
    if (cl.help) {
        std::printf(
            "schoolday [--headless] [--scene NAME] [--frames N] [--data-dir DIR] [--platform android]\n"
            "          [--screenshot FILE --at-frame N]\n");
        return 0;
    }
    if (!schoolday::Runtime::Init(cl.runtime, &err)) {
        std::fprintf(stderr, "schoolday: %s\n", err.c_str());
        return 2;
    }
    SceneManager& sm = SceneManager::Get();
    // A bad scene file is refused with one line; the run ends with status 2.
    bool sceneError = false;
    sm.onSceneError = [&](const std::string&) { sceneError = true; };
    std::string first = cl.scene.empty() ? (sm.BuildList().empty() ? std::string() : sm.BuildList().front()) : cl.scene;
    if (first.empty()) {
        std::fprintf(stderr, "schoolday: the build list is empty\n");
        return 2;
    }
    if (!sm.LoadSceneNow(first)) return 2;
    World& w = World::Get();
    long frames = cl.frames >= 0 ? cl.frames : 60L * 60 * 60;  // headless without --frames: one hour of game
    for (long i = 0; i < frames && !Application::QuitRequested() && !sceneError; ++i) w.Frame(World::kHeadlessFrame);
    schoolday::Runtime::Shutdown();
    if (sceneError) return 2;
    return Application::ExitCode();
}
