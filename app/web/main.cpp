// The game in a web page: the same runtime, window and frames as the desktop game, one frame per
// browser frame (the window waits for the browser after each). The page passes the options:
// --data-dir names the folder it keeps in the browser's storage; --autoplay lets the desktop's
// autoplay player play each school day the child starts, through the same inputs.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay/Player.h"
#include "app/common/AdLayer.h"
#include "app/common/Display.h"
#include "app/common/Runtime.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"

using namespace engine;

EM_JS(void, sd_page_ready, (), { if (Module.sdReady) Module.sdReady(); });
EM_JS(void, sd_page_quit, (), { if (Module.sdQuit) Module.sdQuit(); });

namespace {
std::string gAnswer;  // the last answer handed to the page; it copies it at once

const char* Answer(std::string s) {
    gAnswer = std::move(s);
    return gAnswer.c_str();
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}
}  // namespace

// What the page (and its test) may ask of the running game.
extern "C" {

static void PushEscape(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
}
static int gBackReleaseIn = 0;  // frames until the back key pressed by the gesture is let go

// The system back gesture: the back key, as Escape is on a keyboard: pressed now, let go two
// frames later, so the game sees it go down as it would a real key.
EMSCRIPTEN_KEEPALIVE void sd_web_back() {
    PushEscape(true);
    gBackReleaseIn = 2;
}

// {"scene": name, "frame": n, "level": day, "ad": [x, y] or null}: where the game is, and where
// the close button of an ad stand-in covering it is (screen pixels from the lower left).
EMSCRIPTEN_KEEPALIVE const char* sd_web_state() {
    std::string ad = "null";
    if (schoolday::AdOverlayShowing()) {  // never in the kids edition
        const Window& win = Window::Get();
        const Vec4 r = schoolday::AdOverlayCloseRect(win.Width(), win.Height());
        ad = "[" + std::to_string(r.x + r.z / 2) + "," + std::to_string(float(win.Height()) - (r.y + r.w / 2)) + "]";
    }
    return Answer("{\"scene\":" + Quoted(Scenes::Get().GetActiveScene().name) + ",\"frame\":" + std::to_string(Time::FrameCount()) +
                  ",\"level\":" + std::to_string(game::Global::Level) + ",\"ad\":" + ad + "}");
}

// A UI object by path ("LevelCanvas/Days/Day2/Lock"): whether it is shown, its centre in
// screen pixels from the lower left, and its words if it is a text. {"found": false} when
// there is no such object.
EMSCRIPTEN_KEEPALIVE const char* sd_web_find(const char* path) {
    SceneObject* go = UiSystem::FindPath(path ? path : "");
    if (!go) return Answer("{\"found\":false}");
    const Vec2 c = ScreenCentreOf(go);
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"found\":true,\"active\":%s,\"x\":%.1f,\"y\":%.1f", go->IsActiveInTree() ? "true" : "false",
                  double(c.x), double(c.y));
    std::string out = buf;
    if (const Text* t = go->Get<Text>()) out += ",\"text\":" + Quoted(t->text);
    return Answer(out + "}");
}

// A saved value, as the game reads it.
EMSCRIPTEN_KEEPALIVE int sd_web_saved(const char* key) { return Prefs().GetInt(key ? key : ""); }
}

int main(int argc, char** argv) {
    std::vector<char*> args;
    bool autoplay = false;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--autoplay") autoplay = true;
        else args.push_back(argv[i]);
    }
    schoolday::CommandLine cl;
    std::string err;
    if (!cl.Parse(int(args.size()), args.data(), &err)) {
        std::printf("schoolday: %s\n", err.c_str());
        return 64;
    }
    cl.runtime.headless = false;
    if (!schoolday::Runtime::Init(cl.runtime, &err)) {
        std::printf("schoolday: %s\n", err.c_str());
        return 2;
    }
    std::printf("web: saved keys at start: CompletedLevels=%d Cash=%d TotalCash=%d TermsShown=%d\n", Prefs().GetInt("CompletedLevels"),
                Prefs().GetInt("Cash"), Prefs().GetInt("TotalCash"), Prefs().GetInt("TermsShown"));
    // The canvas fills the page: the window takes its size in device pixels.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    schoolday::DisplayOptions d;
    if (cssW > 0 && cssH > 0) {
        d.width = int(std::lround(cssW * ratio));
        d.height = int(std::lround(cssH * ratio));
    }
    if (!schoolday::OpenDisplay(d, &err)) {
        std::printf("schoolday: no window (%s)\n", err.c_str());
        return 3;
    }
    Scenes& sm = Scenes::Get();
    const std::string first = cl.scene.empty() ? (sm.BuildList().empty() ? std::string() : sm.BuildList().front()) : cl.scene;
    if (first.empty() || !sm.LoadSceneNow(first)) return 2;
    sd_page_ready();

    World& w = World::Get();
    schoolday::AutoPlayer player;
    player.settings.every = cl.settingsEvery;
    Ref<game::Manager> played;  // the level the autoplay last played; empty once its scene is gone
    while (!Application::QuitRequested()) {
        w.Frame(schoolday::DisplayFrameSeconds());
        if (gBackReleaseIn > 0 && --gBackReleaseIn == 0) PushEscape(false);
        if (!autoplay) continue;
        // Each school day the child starts (or the panel's next day starts) is played through.
        game::Manager* level = game::Manager::manager.Get();
        if (level && level != played.Get() && sm.GetActiveScene().name == "SchoolSceneDay") {
            played = game::Manager::manager;
            const int day = game::Global::Level;
            std::printf("autoplay: playing day %d\n", day);
            const schoolday::DayResult r = player.PlayDay(day, false);
            if (r.completed)
                std::printf("autoplay: day %d complete: %.1f s of game time, %.3f s wall\n", day, r.gameSeconds, r.wallSeconds);
            else
                std::printf("autoplay: FAILED: %s\n", r.reason.c_str());
            std::printf("autoplay: day %d keys: CompletedLevels=%d Cash=%d TotalCash=%d\n", day, Prefs().GetInt("CompletedLevels"),
                        Prefs().GetInt("Cash"), Prefs().GetInt("TotalCash"));
            played = game::Manager::manager;
        }
    }
    std::printf("schoolday: the game was left\n");
    sd_page_quit();
    return Application::ExitCode();
}
