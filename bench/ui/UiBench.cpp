// The UI pass for a canvas of 500 elements: layout, hit tests and tween updates in a whole
// frame, and each part alone; heap allocations per steady frame are counted by a global
// operator new hook and reported as allocs_per_frame (the goal is 0).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectShape.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {
UiRect* Child(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject* go = SceneObject::Create(name, true);
    go->transform()->SetParent(parent, false);
    UiRect* rt = go->uiRect();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeBeyondAnchors = size;
    return rt;
}

// 50 panels of 9 elements each (images, labels, buttons) under a scaled canvas: 500 in all,
// 100 of them riding ping-pong position tweens.
std::vector<Button*> BuildCanvas() {
    Log::SetStdout(false);
    RegisterUiTypes();
    World::Get().Reset();
    InstallUi();
    Screen::SetSize(1920, 1080);
    SceneObject* root = SceneObject::Create("Canvas", true);
    root->Add<Canvas>();
    root->Add<CanvasScale>()->referenceResolution = {1280, 720};
    std::vector<Button*> buttons;
    int tweens = 0;
    for (int p = 0; p < 50; ++p) {
        UiRect* panel = Child("Panel" + std::to_string(p), root->transform(), {0, 0}, {float(p % 10) * 128 + 64, float(p / 10) * 144 + 72}, {120, 136});
        panel->object()->Add<Image>();
        for (int k = 0; k < 9; ++k) {
            UiRect* e = Child("E" + std::to_string(k), panel, {float(k % 3) / 2, float(k / 3) / 2}, {0, 0}, {36, 40});
            SceneObject* go = e->object();
            if (k % 3 == 0) {
                go->Add<Image>();
                buttons.push_back(go->Add<Button>());
            } else if (k % 3 == 1) {
                go->Add<Text>()->text = "label";
            } else {
                go->Add<Image>();
            }
            if (k % 9 == 1 || k % 9 == 5) {
                auto* tw = go->Add<MoveTween>();
                tw->to = Vec3(0, 20, 0);
                tw->loop = Loop::PingPong;
                tw->duration = 1.0f + float(tweens % 7) * 0.1f;
                ++tweens;
            }
        }
    }
    return buttons;
}

void Report(benchmark::State& st, long allocs) {
    st.counters["allocs_per_frame"] = double(allocs) / double(st.iterations());
}

// A whole frame with the UI system: two layout passes, a hover, a tap on a button (three hit
// tests and a click) and 100 tween updates.
void BM_UiFrame500(benchmark::State& st) {
    std::vector<Button*> buttons = BuildCanvas();
    World& w = World::Get();
    UiSystem& ui = UiSystem::Get();
    for (int i = 0; i < 120; ++i) w.Frame(World::kHeadlessFrame);  // warm up every buffer
    size_t b = 0;
    const long before = sd::alloc::Count();
    for (auto _ : st) {
        const Vec4 r = buttons[b++ % buttons.size()]->object()->uiRect()->canvasRect;
        const Vec2 at = (Vec2(r.x, r.y) + Vec2(r.z, r.w) * 0.5f) * 1.5f;
        ui.PointerMove(0, at + Vec2(3, 3));
        ui.PointerDown(0, at);
        ui.PointerUp(0, at);
        w.Frame(World::kHeadlessFrame);
    }
    Report(st, sd::alloc::Count() - before);
    World::Get().Reset();
}
BENCHMARK(BM_UiFrame500)->Unit(benchmark::kMicrosecond);

// One layout pass over 500 unchanged elements (the common frame).
void BM_LayoutPassSteady500(benchmark::State& st) {
    BuildCanvas();
    UiSystem& ui = UiSystem::Get();
    for (int i = 0; i < 3; ++i) ui.UpdateLayout();
    const long before = sd::alloc::Count();
    for (auto _ : st) ui.UpdateLayout();
    Report(st, sd::alloc::Count() - before);
    World::Get().Reset();
}
BENCHMARK(BM_LayoutPassSteady500)->Unit(benchmark::kMicrosecond);

// One layout pass after every panel moved: all 500 rectangles are computed again.
void BM_LayoutPassAllMoved500(benchmark::State& st) {
    BuildCanvas();
    UiSystem& ui = UiSystem::Get();
    ui.UpdateLayout();
    std::vector<UiRect*> panels;
    for (Transform* t : UiSystem::FindPath("Canvas")->transform()->children()) panels.push_back(dynamic_cast<UiRect*>(t));
    float dx = 0;
    const long before = sd::alloc::Count();
    for (auto _ : st) {
        dx = dx > 10 ? 0 : dx + 1;
        for (UiRect* p : panels) p->anchoredPosition.x += dx;
        ui.UpdateLayout();
    }
    Report(st, sd::alloc::Count() - before);
    World::Get().Reset();
}
BENCHMARK(BM_LayoutPassAllMoved500)->Unit(benchmark::kMicrosecond);

// A hit test at a random screen point.
void BM_CastRay500(benchmark::State& st) {
    BuildCanvas();
    UiSystem& ui = UiSystem::Get();
    ui.UpdateLayout();
    std::mt19937 rng(3);
    const long before = sd::alloc::Count();
    for (auto _ : st) benchmark::DoNotOptimize(ui.CastRay(Vec2(float(rng() % 1920), float(rng() % 1080))));
    Report(st, sd::alloc::Count() - before);
    World::Get().Reset();
}
BENCHMARK(BM_CastRay500)->Unit(benchmark::kMicrosecond);

// The 2D trigger pass after a physics step for 200 rectangles, 20 of them moving every step.
void BM_Triggers200(benchmark::State& st) {
    BuildCanvas();
    Transform* root = UiSystem::FindPath("Canvas")->transform();
    std::mt19937 rng(5);
    std::vector<UiRect*> movers;
    for (int i = 0; i < 200; ++i) {
        UiRect* rt = Child("C" + std::to_string(i), root, {0, 0}, {float(rng() % 1200), float(rng() % 700)}, {40, 40});
        rt->object()->Add<RectTrigger>()->isTrigger = true;
        if (i < 20) movers.push_back(rt);
    }
    UiSystem& ui = UiSystem::Get();
    ui.UpdateLayout();  // the frame's pass, which gives the rectangles their sizes
    for (int i = 0; i < 50; ++i) ui.PhysicsStep(0.02f);
    int step = 0;
    const long before = sd::alloc::Count();
    for (auto _ : st) {
        ++step;
        for (UiRect* m : movers) SetAnchoredPosition(m, m->anchoredPosition + Vec2(step % 40 < 20 ? 3.0f : -3.0f, 0));
        ui.PhysicsStep(0.02f);
    }
    Report(st, sd::alloc::Count() - before);
    st.counters["touching_pairs"] = double(ui.TouchingPairCount());
    World::Get().Reset();
}
BENCHMARK(BM_Triggers200)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
