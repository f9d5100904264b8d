// The game: a window by default; --headless runs without window or sound at a fixed frame.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/common/Display.h"
#include "app/common/Runtime.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Inspector.h"
#include "engine/scene/Scenes.h"

using namespace engine;

// Runs one session of the game, from options to exit code. The options start the runtime, then a
// display is opened if a window or a screenshot needs one, then the first scene is loaded, and the
// loop steps the world until a frame limit, a quit request or a scene error ends it. The display
// is closed before the runtime shuts down. Bad options return 64, and a failed runtime start or
// scene returns 2.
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
            "          [--screenshot FILE --at-frame N] [--size WIDTHxHEIGHT] [--dev] [--lang en|es]\n");
        return 0;
    }
    bool headless = false;
    // Matches the raw arguments, so --headless counts wherever it stands after the program name.
    for (int i = 1; i < argc; ++i) headless |= std::string(argv[i]) == "--headless";
    cl.runtime.headless = headless;
    if (!schoolday::Runtime::Init(cl.runtime, &err)) {
        std::fprintf(stderr, "schoolday: %s\n", err.c_str());
        return 2;
    }
    // A window unless headless; a headless screenshot draws into an offscreen window.
#ifdef SD_DEVELOPER_BUILD
    cl.dev = true;
#endif
    if (cl.dev) Inspector::Get().SetAllowed(true);
    bool wantScreenshot = !cl.screenshot.empty();
    if (!headless || wantScreenshot) {
        schoolday::DisplayOptions d;
        d.hidden = headless;
        d.sound = !headless;
        d.width = cl.width;
        d.height = cl.height;
        // Must be set before the display opens, and a driver already chosen in the environment is
        // kept.
        if (headless && !std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!schoolday::OpenDisplay(d, &err)) {
            std::fprintf(stderr, "schoolday: no window (%s)\n", err.c_str());
            if (!headless) return 3;
            // A headless run goes on without a display and just drops the picture; a windowed run
            // has already returned 3.
            wantScreenshot = false;
        }
    }
    Scenes& sm = Scenes::Get();
    bool sceneError = false;
    sm.onSceneError = [&](const std::string&) { sceneError = true; };
    // --scene wins; otherwise the first entry of the build list is used, and an empty list leaves
    // the name empty, which ends the run below.
    std::string first = cl.scene.empty() ? (sm.BuildList().empty() ? std::string() : sm.BuildList().front()) : cl.scene;
    if (first.empty() || !sm.LoadSceneNow(first)) {
        schoolday::Runtime::Shutdown();
        return 2;
    }
    World& w = World::Get();
    bool shotFailed = false;
    // -1 means no limit. Headless without --frames stops after 216,000 frames, an hour of game
    // time at 60 frames a second.
    long frames = cl.frames >= 0 ? cl.frames : (headless ? 60L * 60 * 60 : -1);
    // Frames count from 0, so --frames 120 without --at-frame takes the picture at frame 119, the
    // last one run; with no limit it is frame 0.
    long shotAt = cl.atFrame >= 0 ? cl.atFrame : (frames > 0 ? frames - 1 : 0);
    for (long i = 0; (frames < 0 || i < frames) && !Application::QuitRequested() && !sceneError; ++i) {
        double dt = headless || !schoolday::DisplayOpen() ? World::kHeadlessFrame : schoolday::DisplayFrameSeconds();
        w.Frame(dt);
        if (wantScreenshot && i == shotAt) {
            if (!schoolday::Screenshot(cl.screenshot)) {
                std::fprintf(stderr, "schoolday: could not write the screenshot %s\n", cl.screenshot.c_str());
                shotFailed = true;
            }
            std::printf("%s\n", schoolday::RenderStatsLine().c_str());
            // Without --frames the picture was the goal, so the run ends here.
            if (cl.frames < 0) break;
        }
    }
    if (schoolday::DisplayOpen()) schoolday::CloseDisplay();
    schoolday::Runtime::Shutdown();
    // A scene error outranks a failed screenshot, and both outrank the game's own exit code.
    if (sceneError) return 2;
    if (shotFailed) return 1;
    return Application::ExitCode();
}
