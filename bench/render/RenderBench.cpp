// Submitting a frame of 500 objects: the CPU side alone (collecting, posing figures, batching)
// and a whole drawn frame through the offscreen GL ES context, with draw calls and triangles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Asset.h"
#include "engine/scene/EngineTypes.h"

using namespace engine;

namespace {
// A classroom-sized scene: a floor, 440 boxes and spheres (desks, books, balls), 40 cylinders
// and 20 animated children.
void BuildScene() {
    Log::SetStdout(false);
    RegisterCoreTypes();
    RegisterRenderTypes();
    RegisterRenderComponentTypes();
    RegisterAnimTypes();
    World::Get().Reset();
    Assets::SetRoot(SD_ASSETS_DIR);
    auto add = [](MeshKind k, Vec3 p, Vec3 s, Color c) {
        SceneObject* go = SceneObject::Create("o");
        go->transform()->SetPosition(p);
        go->transform()->SetLocalScale(s);
        auto* r = go->Add<MeshDraw>();
        r->mesh = k;
        r->color = c;
        return go;
    };
    add(MeshKind::Plane, Vec3(0, 0, 8), Vec3(3), {0.7f, 0.7f, 0.65f, 1});
    for (int i = 0; i < 440; ++i)
        add(i % 3 ? MeshKind::Box : MeshKind::Sphere, Vec3(float(i % 22) - 11, 0.25f, float(i / 22)), Vec3(0.4f),
            {float(i % 5) / 5, 0.5f, float(i % 7) / 7, 1});
    for (int i = 0; i < 40; ++i) add(MeshKind::Cylinder, Vec3(float(i % 20) - 10, 0.5f, 21 + float(i / 20)), Vec3(0.3f, 0.5f, 0.3f), {0.3f, 0.6f, 0.3f, 1});
    std::string err;
    auto ctrl = Assets::Get().Load<AnimationControllerFile>("animators/child", err);
    for (int i = 0; i < 20; ++i) {
        SceneObject* kid = add(MeshKind::Figure, Vec3(float(i) - 10, 0, -2), Vec3(1), {0.2f, 0.4f, 0.9f, 1});
        kid->Get<MeshDraw>()->figure = i;
        if (ctrl) {
            auto* a = kid->Add<AnimationController>();
            a->controller = ctrl;
            a->OnCreate();
            a->SetFloat("Forward", float(i % 3) * 0.5f);
        }
    }
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 8, -14});
    cam->transform()->LookAt(Vec3(0, 0, 9));
    cam->Add<Camera>();
    SceneObject* sun = SceneObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->Add<Light>();
}

void BM_BuildRenderQueue500(benchmark::State& state) {
    BuildScene();
    Camera* cam = Camera::main();
    RenderQueue q;
    for (auto _ : state) {
        q.Build(MakeView(*cam, 16.0f / 9.0f), 1.0);
        benchmark::DoNotOptimize(q.Instances().data());
    }
    state.counters["instances"] = double(q.Instances().size());
    state.counters["batches"] = double(q.Batches().size());
    World::Get().Reset();
}
BENCHMARK(BM_BuildRenderQueue500)->Unit(benchmark::kMicrosecond);

bool OpenWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (Window::Get().IsOpen()) return true;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.targetFps = 0;
    o.hidden = true;
    std::string err;
    if (!Window::Get().Open(o, &err)) {
        state.SkipWithError(("no GL ES context: " + err).c_str());
        return false;
    }
    Renderer::Install();
    return true;
}

void Report(benchmark::State& state) {
    const RenderStats& s = Renderer::Get().Stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["instances"] = s.instances;
}

// A whole frame of the world with the picture finished and presented, wall-clock time; the
// renderer's own share (collecting, batching, uploading, issuing draws; with Mesa's software
// driver that includes its vertex work) is render_cpu_ms.
void BM_WholeFrame500(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    BuildScene();
    AnimationSystem::Install();
    double cpu = 0;
    long n = 0;
    for (auto _ : state) {
        World::Get().Frame(World::kHeadlessFrame);
        cpu += Renderer::Get().Stats().cpuMilliseconds;
        ++n;
    }
    Report(state);
    state.counters["render_cpu_ms"] = n ? cpu / double(n) : 0;
    World::Get().Reset();
}
BENCHMARK(BM_WholeFrame500)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frame pacing at 60 fps: the real time between presented frames of an empty scene.
void BM_PacedFrame60(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    World::Get().Reset();
    Window::Get().SetTargetFps(60);
    double sum = 0;
    long n = 0;
    for (auto _ : state) {
        World::Get().Frame(World::kHeadlessFrame);
        sum += Window::Get().FrameSeconds();
        ++n;
    }
    Window::Get().SetTargetFps(0);
    state.counters["frame_ms"] = n ? sum / double(n) * 1000.0 : 0;
}
BENCHMARK(BM_PacedFrame60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);
}  // namespace

BENCHMARK_MAIN();
