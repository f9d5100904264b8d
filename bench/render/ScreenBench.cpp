// Drawing each screen of the game as a player sees it, through the offscreen GL ES window: the
// front-end screens, and the level scene while walking and with each task's panel open. The
// game is brought to each state by its own inputs (taps, the joystick toward the arrow) with
// drawing off, then a fixed number of frames is drawn and measured.
//
// SD_SCREEN_SHOTS=DIR writes the last measured frame of each screen there.
//
// Counters: draw_calls and triangles (the most in any measured frame; the goal is what the
// worst frame needs) and submit_us (mean CPU time of the renderer's hooks per frame: collecting,
// batching, uploading, issuing draws). submit_us is the thread's CPU clock, not the wall clock:
// with Mesa's software GL the copy to the window waits for the rasteriser threads, and that wait
// (like the swap, which is outside the hooks) is not submission.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ctime>
#include <string>
#include <unistd.h>

#include "app/common/Display.h"
#include "app/common/Runtime.h"
#include "app/common/Steering.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/UiSystem.h"
#include "engine/video/VideoPlayer.h"
#include "game/core/DirectionArrow.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/Testing.h"

namespace {
using namespace engine;
namespace fs = std::filesystem;

constexpr int kMeasuredFrames = 120;
constexpr long kReachBudget = 60L * 300;  // frames of game allowed to reach a state
constexpr int kSettleFrames = 120;        // open tweens and fades end before measuring
constexpr int kWarmFrames = 10;           // first drawn frames upload textures and glyphs

SceneObject* FindActive(const char* name) { return SceneObject::Find(name); }

void Tap(const char* name) {
    if (SceneObject* go = FindActive(name)) UiSystem::Get().Tap(go);
}

bool ControlsUp() {
    game::Manager* m = game::Manager::manager.Get();
    game::DirectionArrow* a = game::DirectionArrow::arrow.Get();
    return m && m->EndCutScene && m->Player() && a && a->object()->IsActiveInTree() && a->target;
}

// The stick toward the next path corner to what the arrow shows, camera-relative as the
// player's input reads it.
void SteerToArrow() {
    game::Manager* m = game::Manager::manager.Get();
    game::DirectionArrow* a = game::DirectionArrow::arrow.Get();
    Transform* player = m ? m->Player() : nullptr;
    Vec2 axes(0);
    if (player && a && a->object()->IsActiveInTree() && a->target)
        axes = schoolday::StickToward(player->position(), a->target->position());
    Joystick::SetAxis("Horizontal", axes.x);
    Joystick::SetAxis("Vertical", axes.y);
}

double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Stands in for the renderer in the frame and times its two hooks.
class TimedRenderer : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Render; }
    void Draw() override {
        const double t0 = ThreadCpuMicroseconds();
        Renderer::Get().Draw();
        micros += ThreadCpuMicroseconds() - t0;
    }
    void EndGui() override {
        const double t0 = ThreadCpuMicroseconds();
        Renderer::Get().EndGui();
        micros += ThreadCpuMicroseconds() - t0;
    }
    double micros = 0;
};

void StopStick() {
    Joystick::SetAxis("Horizontal", 0);
    Joystick::SetAxis("Vertical", 0);
}

struct ScreenCase {
    const char* name;
    const char* scene;
    int day = 0;                   // the level scene: the day played
    std::function<bool()> ready;   // the state to measure is on screen
    std::function<void()> act;     // each frame, while reaching the state (taps, steering)
    std::function<void()> during;  // each frame while measuring
    int settle = kSettleFrames;
};

fs::path DataRoot() { return fs::temp_directory_path() / ("sd_bench_screens_" + std::to_string(::getpid())); }

// One offscreen window for the whole run; a fresh runtime and data folder per screen.
bool OpenOnce(std::string* error) {
    static bool tried = false, ok = false;
    static std::string why;
    if (!tried) {
        tried = true;
        Log::SetStdout(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        schoolday::RuntimeOptions o;
        o.assets = SD_ASSETS_DIR;
        o.dataDir = (DataRoot() / "window").string();
        if (!schoolday::Runtime::Init(o, &why)) return false;
        schoolday::DisplayOptions d;
        d.hidden = true;
        d.sound = false;
        ok = schoolday::OpenDisplay(d, &why);
    }
    if (!ok && error) *error = why;
    return ok;
}

void RunScreen(benchmark::State& state, const ScreenCase& c) {
    std::string err;
    if (!OpenOnce(&err)) {
        state.SkipWithError(("no GL ES context: " + err).c_str());
        return;
    }
    schoolday::RuntimeOptions o;
    o.assets = SD_ASSETS_DIR;
    o.dataDir = (DataRoot() / c.name).string();  // no saved progress: day 1 open, no character chosen
    if (!schoolday::Runtime::Init(o, &err)) {
        state.SkipWithError(("the runtime did not start: " + err).c_str());
        return;
    }
    World& w = World::Get();
    game::Global::Level = c.day > 0 ? c.day : 1;
    if (!Scenes::Get().LoadSceneNow(c.scene, &err)) {
        state.SkipWithError(("scene " + std::string(c.scene) + " did not load: " + err).c_str());
        return;
    }
    // Reaching the state does not draw: on a software GL that would cost more than the game.
    schoolday::SetDrawEveryFrame(false);
    long f = 0;
    for (; f < kReachBudget && !(c.ready && c.ready()); ++f) {
        if (c.act) c.act();
        w.Frame(World::kHeadlessFrame);
    }
    if (f == kReachBudget) {
        schoolday::SetDrawEveryFrame(true);
        StopStick();
        state.SkipWithError((std::string(c.name) + ": the state to measure was not reached").c_str());
        return;
    }
    for (int i = 0; i < c.settle; ++i) {
        if (c.during) c.during();
        w.Frame(World::kHeadlessFrame);
    }
    static TimedRenderer timed;
    w.AddSystem(&timed);  // in the renderer's place
    for (int i = 0; i < kWarmFrames; ++i) w.Frame(World::kHeadlessFrame);

    int drawCalls = 0, triangles = 0;
    timed.micros = 0;
    for (auto _ : state) {
        if (c.during) c.during();
        w.Frame(World::kHeadlessFrame);
        const RenderStats& s = Renderer::Get().Stats();
        drawCalls = std::max(drawCalls, s.drawCalls);
        triangles = std::max(triangles, s.triangles);
    }
    const double submit = timed.micros;
    // SD_SCREEN_SHOTS=DIR: the last measured frame of each screen, to see what was measured.
    if (const char* dir = std::getenv("SD_SCREEN_SHOTS")) Renderer::Get().WriteScreenshot(std::string(dir) + "/" + c.name + ".png");
    w.RemoveSystem(&timed);
    schoolday::SetDrawEveryFrame(true);
    StopStick();
    const std::string& now = Scenes::Get().GetActiveScene().name;
    if (now != c.scene || (c.ready && !c.ready())) {
        state.SkipWithError((std::string(c.name) + ": the screen changed while it was measured (now " + now + ")").c_str());
        return;
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["triangles"] = triangles;
    state.counters["submit_us"] = submit / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

bool VideoPlaying() {
    for (VideoPlayer* v : FindAll<VideoPlayer>())
        if (v->isPlaying()) return true;
    return false;
}

bool Active(const char* name) { return FindActive(name) != nullptr; }
template <class T>
bool Showing(const Ref<T>& r) {
    T* t = r.Get();
    return t && t->object()->IsActiveInTree();
}

const ScreenCase kScreens[] = {
    {"Consent", "Consent", 0, [] { return Time::FrameCount() > 60; }, nullptr, nullptr},
    // The studio's video plays from the start; measured well before it ends.
    {"Splash", "Splash", 0, [] { return Time::FrameCount() > 10 && VideoPlaying(); }, nullptr, nullptr, 0},
    {"MainMenu", "MainMenu", 0, [] { return Time::FrameCount() > 60; }, nullptr, nullptr},
    {"MainMenuCharacters", "MainMenu", 0, [] { return Active("CharacterPanel") && Active("BoyPreview"); },
     [] { if (Time::FrameCount() == 30) Tap("ChooseButton"); }, nullptr},
    {"LevelSelection", "LevelSelection", 0, [] { return Time::FrameCount() > 60; }, nullptr, nullptr},
    {"LevelWalking", "SchoolSceneDay", 1, ControlsUp, nullptr, SteerToArrow},
    {"LevelBlackboardQuiz", "SchoolSceneDay", 3, [] { return Showing(game::MyQuiz_Handler::Instance); }, SteerToArrow, StopStick},
    {"LevelPuzzle", "SchoolSceneDay", 4, [] { return Active("Pieces"); },
     [] {
         SteerToArrow();
         if (Time::FrameCount() % 20 == 0) Tap("PuzzleGo");
     },
     StopStick},
    {"LevelBalloonQuiz", "SchoolSceneDay", 5, [] { return Showing(game::Testing::Instance); }, SteerToArrow, StopStick},
    {"LevelNameQuiz", "SchoolSceneDay", 7, [] { return Showing(game::NamePictureQuiz::Instance); }, SteerToArrow, StopStick},
    {"LevelComplete", "SchoolSceneDay", 1, [] {
         game::Manager* m = game::Manager::manager.Get();
         return m && m->LevelCompletePenal && m->LevelCompletePenal->IsActiveInTree();
     },
     SteerToArrow, StopStick},
};

const bool kRegistered = [] {
    for (const ScreenCase& c : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_Screen") + c.name).c_str(), [&c](benchmark::State& s) { RunScreen(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(kMeasuredFrames);
    return true;
}();
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (schoolday::DisplayOpen()) schoolday::CloseDisplay();
    schoolday::Runtime::Shutdown();
    std::error_code ec;
    fs::remove_all(DataRoot(), ec);
    return 0;
}
