/*
 * Starts, steps and stops a run of the engine, and parses the options that describe one. Types and
 * systems are registered once per process, while each Init resets the world and reopens the saved
 * settings, so several runs can follow one another. CommandLine::Parse fills the RuntimeOptions
 * that Init takes; StepFrames then advances the world and Shutdown ends the run. The order inside
 * Init matters: the data folder is chosen before anything is opened in it, and the assets root
 * before settings and scenes are read.
 */
#include <cstdio>
#include "app/common/Runtime.h"

#include <cctype>
#include <cerrno>
#include <malloc.h>
#include <climits>
#include <cstdlib>

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualControls.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDraw.h"
#include "engine/scene/Asset.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Scenes.h"
#include "engine/services/DataDir.h"
#if !SCHOOLDAY_KIDS_EDITION
#include "engine/services/AdSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/InterstitialSdk.h"
#endif
#include "engine/services/PrefsStore.h"
#include "game/core/Language.h"
#include "engine/services/Settings.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"

namespace schoolday {
using namespace engine;

namespace {
// The SDK stand-ins advance in real time, once per frame.
class SdkSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Services; }
    // In the kids edition the body is empty, but the system is still installed, so RegisterAll
    // needs no edition check.
    void EndOfFrame() override {
#if !SCHOOLDAY_KIDS_EDITION  // the kids edition has no SDK at all
        double dt = World::Get().realDeltaTime;
        AdSdk::Tick(dt);
        InterstitialSdk::Tick(dt);
#endif
    }
};

// The guard makes repeated Init calls harmless: types and systems are registered the first time
// only. Init resets the world right after this call, so whatever is installed here must survive
// World::Reset.
void RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterAnimTypes();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterRenderTypes();
    RegisterRenderComponentTypes();
    RegisterUiTypes();
    RegisterInputTypes();
    game::RegisterGameTypes();
    World& w = World::Get();
    Scenes::Get().Install();
    InputSystem::Install();
    InstallUi();
    InstallPhysics();
    NavSystem::Install();
    NavSystem::Get().geometryProvider = [](std::vector<Vec3>& v, std::vector<int>& t) { CollectStaticGeometry(v, t); };
    // Crowd detail follows the camera; the camera found is kept while it stays the main one.
    NavSystem::Get().detailFocus = [](Vec3& at) {
        static Ref<Camera> kept;
        Camera* c = kept.Get();
        // The main camera is looked up again only when the kept one is gone, disabled, inactive in
        // the tree or no longer tagged. With no camera at all the function returns false and
        // leaves `at` untouched.
        if (!c || !c->enabled() || !c->object()->IsActiveInTree() || c->object()->tag != "MainCamera") kept = c = Camera::main();
        if (!c) return false;
        at = c->transform()->position();
        return true;
    };
    NavSystem::Get().loadingGeometryProvider = [](const Scene& s, std::vector<Vec3>& v, std::vector<int>& t) {
        CollectStaticGeometry(s, v, t);
    };
    AnimationSystem::Install();
    AudioSystem::Install();
    // Static because the world holds on to its address after this function returns.
    static SdkSystem sdk;
    w.AddSystem(&sdk);
}
}  // namespace

bool Runtime::Init(const RuntimeOptions& o, std::string* error) {
#if defined(__GLIBC__)
    // The process's allocator policy, set once here. Spoken lines decode into blocks of their
    // own size, freed when the next lines come; blocks this large are mapped and go back to the
    // system whole. Left to glibc's moving threshold they would come from the heap and, over
    // hundreds of days, leave it ever more fragmented.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    RegisterAll();
    World& w = World::Get();
    w.Reset();
    Application::ResetQuit();
    w.SetHeadless(o.headless);
    // Only the exact word android selects Android; an empty value, desktop and linux all mean
    // Desktop.
    Application::SetPlatform(o.platform == "android" ? PlatformKind::Android : PlatformKind::Desktop);
    if (!o.assets.empty()) Assets::SetRoot(o.assets);
    // Cleared once the root is set, so that a run does not reuse assets loaded by the run before
    // it.
    Assets::Get().Clear();

    // The store may still be open in the previous run's folder, so it is closed before the data
    // folder changes and opened again below.
    Prefs().Close();
#if !SCHOOLDAY_KIDS_EDITION
    AdSdk::ResetForTests();
    InterstitialSdk::ResetForTests();
    AnalyticsSdk::ResetForTests();
#endif
    // The reset comes before the override, so that a folder chosen for an earlier run does not
    // carry over and the new choice is the one that holds.
    DataDir::ResetForTests();
    if (!o.dataDir.empty()) DataDir::SetOverride(o.dataDir);
    Prefs().Open(DataDir::Path().string());
    // Baked navigation meshes live beside the saved settings, never among the assets.
    NavSystem::Get().cacheFolder = (DataDir::Path() / "navmesh").string();
    SettingsFile::ResetForTests();
    Settings().Load(Assets::Root() + "/settings.json");
    game::Language::Start(o.lang);
    std::string e;
    if (!Scenes::Get().LoadBuildList(&e)) {
        if (error) *error = e;
        return false;
    }
    return true;
}

// The quit request is looked at before each frame, so a frame that asks to quit still finishes.
// Zero or a negative count runs nothing.
void Runtime::StepFrames(long n) {
    World& w = World::Get();
    for (long i = 0; i < n && !Application::QuitRequested(); ++i) w.Frame(World::kHeadlessFrame);
}

void Runtime::Shutdown() {
    // The world goes first, so anything torn down with it still finds the saved settings open.
    World::Get().Reset();
    Prefs().Close();
}

// Reads the flags from left to right, skipping the program name. The first error returns at once
// and leaves the fields set so far, so the struct is meant for use only after true. When a value
// option is repeated, the last one wins.
bool CommandLine::Parse(int argc, char** argv, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking the value also moves the loop past it. The next
        // argument is taken as it stands, even when it begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) { if (error) *error = a + " needs a value"; return false; }
            out = argv[++i];
            return true;
        };
        // end must reach the end of the text, so "12x" is refused, as are an empty text and "-3".
        // errno is cleared first because strtol sets it on overflow but does not clear it on
        // success. A number too large comes back as LONG_MAX, passes the first test and is caught
        // by ERANGE.
        auto number = [&](long& out) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            errno = 0;
            out = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || !end || *end || out < 0) { if (error) *error = a + " needs a whole number, got '" + v + "'"; return false; }
            if (errno == ERANGE) { if (error) *error = a + " is out of range (at most " + std::to_string(LONG_MAX) + ")"; return false; }
            return true;
        };
        if (a == "--headless") runtime.headless = true;
        else if (a == "--window") { window = true; runtime.headless = false; }
        else if (a == "--scene") { if (!value(scene)) return false; }
        else if (a == "--frames") { if (!number(frames)) return false; }
        else if (a == "--data-dir") { if (!value(runtime.dataDir)) return false; }
        else if (a == "--platform") {
            if (!value(runtime.platform)) return false;
            if (runtime.platform != "android" && runtime.platform != "desktop" && runtime.platform != "linux") {
                if (error) *error = "--platform takes android or desktop";
                return false;
            }
        }
        else if (a == "--assets") { if (!value(runtime.assets)) return false; }
        else if (a == "--lang") {
            if (!value(runtime.lang)) return false;
            // islower is undefined for negative char values, hence the casts. Only the shape is
            // checked, so "xx" passes here whether or not the game has such a language.
            if (runtime.lang.size() != 2 || !std::islower((unsigned char)runtime.lang[0]) || !std::islower((unsigned char)runtime.lang[1])) {
                if (error) *error = "--lang takes a two-letter language code (en, es), got '" + runtime.lang + "'";
                return false;
            }
        }
        else if (a == "--shots") { if (!value(shots)) return false; }
        else if (a == "--screenshot") { if (!value(screenshot)) return false; }
        else if (a == "--at-frame") { if (!number(atFrame)) return false; }
        else if (a == "--days") { if (!value(days)) return false; }
        else if (a == "--from-start") fromStart = true;
        else if (a == "--fail-day") { if (!number(failDay)) return false; }
        else if (a == "--skip-day") { if (!number(skipDay)) return false; }
        else if (a == "--trace-writes") traceWrites = true;
        else if (a == "--grown-ups") grownUps = true;
        else if (a == "--settings-every") { if (!number(settingsEvery)) return false; }
        else if (a == "--continue") continueDays = true;
        else if (a == "--soak") { if (!number(soakDays)) return false; }
        else if (a == "--size") {
            std::string v;
            if (!value(v)) return false;
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: "1280x720" fills two fields and passes,
            // "1280x720p" fills three and "1280" only one, so both are refused. width and height
            // change only after the bounds hold too.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 320 || h < 240 || w > 7680 || h > 4320) {
                if (error) *error = "--size takes WIDTHxHEIGHT, from 320x240 to 7680x4320, got '" + v + "'";
                return false;
            }
            width = w;
            height = h;
        }
        else if (a == "--dev") dev = true;
        else if (a == "--watch-camera") watchCamera = true;
        else if (a == "--no-reading") noReading = true;
        else if (a == "--difficulty") {
            if (!value(difficulty)) return false;
            if (difficulty != "auto" && difficulty != "easy" && difficulty != "middle" && difficulty != "hard") {
                if (error) *error = "--difficulty takes auto, easy, middle or hard, got '" + difficulty + "'";
                return false;
            }
        }
        else if (a == "--help" || a == "-h") help = true;
        else { if (error) *error = "unknown option " + a; return false; }
    }
    if (!scene.empty() && !engine::Assets::ValidName(scene)) {
        if (error) *error = "--scene takes a scene name of the assets folder, not a path ('" + scene + "')";
        return false;
    }
    // Checked after the loop because the two options may come in either order. Frames count from
    // 0, so with --frames 100, --at-frame 99 passes and 100 is refused. A negative frames means no
    // limit was given, and then any frame is accepted.
    if (!screenshot.empty() && frames >= 0 && atFrame >= frames) {
        if (error) *error = "--at-frame " + std::to_string(atFrame) + " is past the last frame (--frames " + std::to_string(frames) + " runs frames 0 to " + std::to_string(frames - 1) + ")";
        return false;
    }
    return true;
}

}  // namespace schoolday
