// Steady frames of the game, headless at the fixed 1/60 s frame:
//   BM_LevelFrameFreezeTag  the level scene during freeze tag, beside Bullet's step and
//                           DetourCrowd's update called directly on the same data;
//   BM_SteadyFrame/<case>   heap allocations per frame in the level, the menus and each mini-game;
//   BM_BackgroundChildren/N the level with N more background children walking their circuits;
//                           per_child_ns is what each adds to the level's frame, growth_from_100
//                           (on /1000) that over the same at /100. Past 64 agents the crowd's
//                           level of detail is on: children more than 12 m from the camera
//                           move on their turn (far_agents counts them).
//
// Bullet's step and casts and DetourCrowd's update are interposed in this executable (defined
// here, forwarding to the shared libraries' own through dlsym(RTLD_NEXT)). That times them inside
// the frame without touching the engine, and hands over the scene's own btDiscreteDynamicsWorld.
// Timings on a busy machine vary from run to run: compare runs with --benchmark_repetitions.
//
// SD_ALLOC_TRACE=N prints the call stacks of the first N allocations counted (to find them).
// SD_BENCH_FRAMES=N measures exactly N frames in the freeze-tag and crowd cases (for callgrind).
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/common/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavCrowdAgentCopy.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/minigames/EndPoint.h"
#include "game/core/TimeController.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/Puzzle.h"
#include "game/minigames/Testing.h"
#include "game/world/Lunch.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/world/StopBus.h"
#include "tests/support/AllocationCounter.h"

// ---- allocations ---------------------------------------------------------------------------

namespace {
// SD_ALLOC_TRACE=N prints the stacks of the first N allocations made inside counted frames.
long g_traceLeft = 0;
}  // namespace

// ---- the two library calls, timed where the engine makes them --------------------------------

namespace {
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

template <class Fn>
Fn Next(const char* symbol) {
    void* f = dlsym(RTLD_NEXT, symbol);
    if (!f) {
        std::fprintf(stderr, "bench_frames: %s is not in the shared libraries\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Fn>(f);
}

using StepFn = int (*)(btDiscreteDynamicsWorld*, btScalar, int, btScalar);
using CrowdFn = void (*)(dtCrowd*, float, dtCrowdAgentDebugInfo*);
using RayFn = void (*)(const btCollisionWorld*, const btVector3&, const btVector3&, btCollisionWorld::RayResultCallback&);
using SweepFn = void (*)(const btCollisionWorld*, const btConvexShape*, const btTransform&, const btTransform&,
                         btCollisionWorld::ConvexResultCallback&, btScalar);
StepFn RealStep() {
    static const StepFn f = Next<StepFn>("_ZN23btDiscreteDynamicsWorld14stepSimulationEfif");
    return f;
}
CrowdFn RealCrowdUpdate() {
    static const CrowdFn f = Next<CrowdFn>("_ZN7dtCrowd6updateEfP21dtCrowdAgentDebugInfo");
    return f;
}

// Seconds spent inside the library calls, and Bullet steps made, while `on` (the frames measured).
struct LibraryTimes {
    bool on = false;
    double bullet = 0, crowd = 0, casts = 0;
    long bulletCalls = 0;
    btDiscreteDynamicsWorld* world = nullptr;  // the scene's, as last stepped
};
LibraryTimes g_lib;

// Runs a library call, timed while the frame is measured.
template <class F>
auto Timed(double& into, F&& call) {
    if (!g_lib.on) return call();
    const auto t0 = Clock::now();
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        into += Since(t0);
    } else {
        auto r = call();
        into += Since(t0);
        return r;
    }
}
}  // namespace

int btDiscreteDynamicsWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    g_lib.world = this;
    ++g_lib.bulletCalls;
    return Timed(g_lib.bullet, [&] { return RealStep()(this, timeStep, maxSubSteps, fixedTimeStep); });
}

void dtCrowd::update(const float dt, dtCrowdAgentDebugInfo* debug) {
    Timed(g_lib.crowd, [&] { RealCrowdUpdate()(this, dt, debug); });
}

// Bullet's casts, which the game's behaviours ask for (a character's ground and headroom checks):
// library time too, though not part of the step.
void btCollisionWorld::rayTest(const btVector3& from, const btVector3& to, RayResultCallback& cb) const {
    static const RayFn real = Next<RayFn>("_ZNK16btCollisionWorld7rayTestERK9btVector3S2_RNS_17RayResultCallbackE");
    Timed(g_lib.casts, [&] { real(this, from, to, cb); });
}

void btCollisionWorld::convexSweepTest(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                                       ConvexResultCallback& cb, btScalar penetration) const {
    static const SweepFn real =
        Next<SweepFn>("_ZNK16btCollisionWorld15convexSweepTestEPK13btConvexShapeRK11btTransformS5_RNS_20ConvexResultCallbackEf");
    Timed(g_lib.casts, [&] { real(this, shape, from, to, cb, penetration); });
}

namespace {
using namespace engine;
using namespace game;

// ---- the same data for the direct calls --------------------------------------------------------

// Every rigid body's motion state in the scene's Bullet world, so that steps taken outside the
// frame can be undone. Contact caches are left as the extra steps made them; the next real step
// refreshes them.
class BulletSnapshot {
public:
    void Take(btDiscreteDynamicsWorld& w) {
        bodies_.clear();
        const btCollisionObjectArray& objects = w.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (btRigidBody* b = btRigidBody::upcast(objects[i]))
                bodies_.push_back({b, b->getWorldTransform(), b->getInterpolationWorldTransform(), b->getLinearVelocity(),
                                   b->getAngularVelocity(), b->getInterpolationLinearVelocity(),
                                   b->getInterpolationAngularVelocity(), b->getTotalForce(), b->getTotalTorque(),
                                   b->getActivationState(), b->getDeactivationTime()});
    }
    void Restore(btDiscreteDynamicsWorld& w) {
        for (const Saved& s : bodies_) {
            btRigidBody* b = s.body;
            b->setWorldTransform(s.pose);
            b->setInterpolationWorldTransform(s.interpolated);
            b->setLinearVelocity(s.linear);
            b->setAngularVelocity(s.angular);
            b->setInterpolationLinearVelocity(s.interpolatedLinear);
            b->setInterpolationAngularVelocity(s.interpolatedAngular);
            b->clearForces();
            // Bullet scales what it is given by the body's factors; the totals are already scaled.
            b->applyCentralForce(Unscaled(s.force, b->getLinearFactor()));
            b->applyTorque(Unscaled(s.torque, b->getAngularFactor()));
            b->forceActivationState(s.activation);
            b->setDeactivationTime(s.deactivation);
        }
        w.updateAabbs();
    }
    size_t Bodies() const { return bodies_.size(); }

private:
    static btVector3 Unscaled(const btVector3& v, const btVector3& f) {
        auto div = [](btScalar a, btScalar b) { return b != 0 ? a / b : btScalar(0); };
        return {div(v.x(), f.x()), div(v.y(), f.y()), div(v.z(), f.z())};
    }
    struct Saved {
        btRigidBody* body;
        btTransform pose, interpolated;
        btVector3 linear, angular, interpolatedLinear, interpolatedAngular, force, torque;
        int activation;
        btScalar deactivation;
    };
    std::vector<Saved> bodies_;
};

// A DetourCrowd of its own on the scene's navigation mesh whose agents are made, before each
// timed update, exact copies of the scene crowd's: positions, velocities, paths, corners, local
// boundaries and neighbours.
class CrowdTwin {
public:
    CrowdTwin() = default;
    CrowdTwin(const CrowdTwin&) = delete;
    CrowdTwin& operator=(const CrowdTwin&) = delete;
    ~CrowdTwin() { dtFreeCrowd(twin_); }
    // The scene's crowd must stay the same one (no agents added past its slots) while it is followed.
    bool Follow(dtCrowd* real, dtNavMesh* nav) {
        source_ = real;
        if (!real || !nav) return false;
        twin_ = dtAllocCrowd();
        // The crowd sizes its placement box from its largest agent radius: 2 r across.
        const float maxRadius = real->getQueryHalfExtents()[0] / 2.0f;
        if (!twin_->init(real->getAgentCount(), maxRadius, nav)) {
            dtFreeCrowd(twin_);
            twin_ = nullptr;
        }
        return twin_ != nullptr;
    }
    void Sync() {
        for (int i = 0; i < source_->getAgentCount(); ++i)
            nav::CopyCrowdAgent(*source_->getEditableAgent(i), *twin_->getEditableAgent(i));
    }
    dtCrowd* crowd() const { return twin_; }

private:
    dtCrowd* source_ = nullptr;
    dtCrowd* twin_ = nullptr;
};

// ---- driving the game ------------------------------------------------------------------------

constexpr float kFrame = static_cast<float>(World::kHeadlessFrame);

void Frames(long n) { schoolday::Runtime::StepFrames(n); }
void Seconds(double s) { schoolday::Runtime::StepSeconds(s); }

SceneObject* Named(const std::string& name) { return SceneObject::Find(name); }
bool Active(const std::string& name) { return Named(name) != nullptr; }

Vec2 ScreenOf(SceneObject* go) {
    Canvas* c = CanvasOf(go);
    return c ? CanvasToScreen(c, Vec2(go->transform()->position())) : Vec2(0);
}

std::filesystem::path DataDir() {
    return std::filesystem::temp_directory_path() / ("sd_bench_frames_" + std::to_string(getpid()));
}

// A fresh run of the game on its real assets, in a data folder of its own.
void StartRun() {
    Log::SetStdout(false);
    Joystick::SetAxis("Horizontal", 0);
    Joystick::SetAxis("Vertical", 0);
    schoolday::RuntimeOptions o;
    o.assets = SD_ASSETS_DIR;
    o.dataDir = DataDir().string();
    std::filesystem::remove_all(o.dataDir);
    std::filesystem::create_directories(o.dataDir);
    std::string err;
    if (!schoolday::Runtime::Init(o, &err)) {
        std::fprintf(stderr, "bench_frames: %s\n", err.c_str());
        std::abort();
    }
}

bool LoadScene(const char* scene) {
    std::string err;
    if (!Scenes::Get().LoadSceneNow(scene, &err)) {
        std::fprintf(stderr, "bench_frames: %s\n", err.c_str());
        return false;
    }
    return true;
}

Transform* Player() { return Manager::manager ? Manager::manager->Player() : nullptr; }

// The level scene (already loaded) past its bus, as the cut scene's Skip button does.
bool SkipBus() {
    Frames(1);
    if (SceneObject* stop = Named("BusStopZone"))
        if (auto* s = stop->Get<StopBus>()) s->EndCutScene();
    Seconds(2);
    return Player() && LevelManager::levelManager;
}

bool StartDay(int day) {
    StartRun();
    Global::Level = day;
    return LoadScene("SchoolSceneDay") && SkipBus();
}

// Walks the day's chain by putting the player on each open point (and tapping the buttons a
// point's task shows) up to the point called `name`, which is reached and left to run its task.
bool ReachPoint(const std::string& name) {
    for (int guard = 0; guard < 60 * 300; ++guard) {
        LevelManager* lm = LevelManager::levelManager.Get();
        Transform* player = Player();
        if (!lm || !player || lm->index >= int(lm->ProgressingPositions.size())) return false;
        PositioningEventTrigger* p = lm->ProgressingPositions[size_t(lm->index)].Get();
        if (!p) return false;
        if (!p->firstTriggered) player->SetPosition(p->transform()->position());
        Frames(1);
        if (p->name() == name && p->firstTriggered) return true;
        if (SceneObject* b = Named("AssignmentButton"); b && guard % 30 == 0) UiSystem::Get().Tap(b);
    }
    return false;
}

// The player walks a slow circle: the stick turns a full round every 12 s.
void WalkInCircles(long frame) {
    const float a = 2.0f * 3.14159265f * float(frame) * kFrame / 12.0f;
    Joystick::SetAxis("Horizontal", std::sin(a));
    Joystick::SetAxis("Vertical", std::cos(a));
}

// ---- one counted frame -------------------------------------------------------------------------

struct FrameCost {
    double seconds = 0, bullet = 0, crowd = 0, casts = 0;
    long allocations = 0, frames = 0, steps = 0;
    double PerFrameUs(double total) const { return 1e6 * total / double(frames); }
};

// One frame, timed, its allocations counted and the library calls in it timed. Returns the
// frame's seconds and leaves its Bullet steps in *steps.
double CountedFrame(FrameCost& cost, long* steps = nullptr) {
    const LibraryTimes before = g_lib;
    sd::alloc::TraceNext(g_traceLeft);
    const long allocations = sd::alloc::Count();
    g_lib.on = true;
    const auto t0 = Clock::now();
    World::Get().Frame(World::kHeadlessFrame);
    const double s = Since(t0);
    g_lib.on = false;
    const long made = sd::alloc::Count() - allocations;
    sd::alloc::TraceNext(0);
    g_traceLeft = std::max(0L, g_traceLeft - made);
    cost.allocations += made;
    cost.seconds += s;
    cost.bullet += g_lib.bullet - before.bullet;
    cost.crowd += g_lib.crowd - before.crowd;
    cost.casts += g_lib.casts - before.casts;
    cost.steps += g_lib.bulletCalls - before.bulletCalls;
    if (steps) *steps = g_lib.bulletCalls - before.bulletCalls;
    ++cost.frames;
    return s;
}

// ---- the cases -------------------------------------------------------------------------------

// A screen or mini-game in its steady state: how to get there, what the player does meanwhile
// (between frames, not counted), how many frames stay within that state, and whether it held.
struct SteadyCase {
    const char* name;
    std::function<bool()> setUp;
    std::function<void(long frame)> drive;
    long frames;
    std::function<bool()> stillRunning;
};

bool FreezeTagRunning() {
    if (!StartDay(6) || !ReachPoint("FreezeTag")) return false;
    Seconds(12);  // the intro fades (about 8 s), then the friends run between reshuffled spots
    // Minutes of measured frames would run the day's clock out: its time-up panel is a one-off
    // event, not the steady frame.
    if (GamePlayUIController* hud = GamePlayUIController::Instance.Get()) hud->isTime = false;
    return FreezeTagGame::GameStarted && !FreezeTagGame::ab;
}
bool FreezeTagStillRunning() {
    LevelManager* lm = LevelManager::levelManager.Get();
    return lm && lm->freezeGame && !lm->freezeGame->AllPlayersCaught;
}

// A seated task: its seat reached and the player sat down; then `ready` must hold.
bool SeatedTask(int day, const char* seat, const std::function<bool()>& ready) {
    if (!StartDay(day) || !ReachPoint(seat)) return false;
    for (int f = 0; f < 60 * 15 && !ready(); ++f) Frames(1);
    Seconds(1);
    return ready();
}

MyQuiz_Handler* Quiz() { return FindFirst<MyQuiz_Handler>(); }
bool QuizAsking() { return Active("QuizScreen") && Quiz() && !Quiz()->Quizecompleted; }

bool BalloonsRising() { return Testing::Instance && Active("BalloonQuiz") && !Testing::Instance->Quiz_Completed &&
                               !(EndPoint::Instance && EndPoint::Instance->RewardedPanel &&
                                 EndPoint::Instance->RewardedPanel->IsActiveInTree()); }

Puzzle* Board() {
    for (Puzzle* p : FindAll<Puzzle>())
        if (p->PuzzleCanvasScreen && p->PuzzleCanvasScreen->IsActiveInTree() && !p->PuzzleCompleted) return p;
    return nullptr;
}
DragElement* FirstPiece() {
    Puzzle* b = Board();
    if (!b) return nullptr;
    for (auto& piece : b->UperElements)
        if (piece && piece->enabled() && piece->object()->IsActiveInTree()) return piece.Get();
    return nullptr;
}
bool PuzzleUp() {
    if (SceneObject* go = Named("PuzzleGo")) UiSystem::Get().Tap(go);
    return FirstPiece() != nullptr;
}

// A piece held and moved round a small circle, never let go over its place.
Vec2 g_dragFrom{0};
void DragAPiece(long frame) {
    UiSystem& ui = UiSystem::Get();
    if (frame == 0) {
        if (DragElement* piece = FirstPiece()) g_dragFrom = ScreenOf(piece->object());
        ui.PointerDown(0, g_dragFrom);
        return;
    }
    const float a = float(frame) * 0.05f;
    ui.PointerMove(0, g_dragFrom + Vec2(40.0f * std::sin(a), 40.0f - 40.0f * std::cos(a)));
}

NamePictureQuiz* NameQuiz() { return NamePictureQuiz::Instance.Get(); }
bool NameQuizUp() { return NameQuiz() && Active("NamePictureQuiz") && !NameQuiz()->Quizecompleted; }

// A child typing into the first slot: a letter every half second, rubbed out again.
void TypeAndRubOut(long frame) {
    UiSystem& ui = UiSystem::Get();
    if (frame == 0)
        if (SceneObject* f = Named("Field0")) ui.Tap(f);
    if (frame % 30 == 10) ui.TypeText("a");
    if (frame % 30 == 25) ui.Key(UiKey::Backspace);
}

Lunch* TheLunch() { return FindFirst<Lunch>(); }
bool FoodOffered() { return Active("LunchFood"); }
bool LunchEating() { return TheLunch() && !TheLunch()->LunchCompleted; }
// A food tapped at the start: it flies to the player and the next one is offered.
void EatOne(long frame) {
    if (frame == 0)
        if (SceneObject* food = Named("LunchFood")) UiSystem::Get().Tap(food);
}

bool SceneIs(const char* name) { return Scenes::Get().GetActiveScene().name == name; }
bool MenuScreen(const char* scene) {
    StartRun();
    if (!LoadScene(scene)) return false;
    Seconds(5);  // its entrance effects are over
    return true;
}
bool WalkingStretch() {
    if (!StartDay(1)) return false;
    Seconds(1);
    return true;
}

const std::vector<SteadyCase>& Cases() {
    static const std::vector<SteadyCase> cases = {
        {"LevelWalking", WalkingStretch, WalkInCircles, 0, [] { return Player() != nullptr; }},
        {"LevelFreezeTag", FreezeTagRunning, WalkInCircles, 0, FreezeTagStillRunning},
        {"MainMenu", [] { return MenuScreen("MainMenu"); }, nullptr, 0, [] { return SceneIs("MainMenu"); }},
        {"LevelSelection", [] { return MenuScreen("LevelSelection"); }, nullptr, 0, [] { return SceneIs("LevelSelection"); }},
        {"MultipleChoiceQuiz", [] { return SeatedTask(3, "QuizSeat", QuizAsking); }, nullptr, 0, QuizAsking},
        {"NamePictureQuiz", [] { return SeatedTask(7, "NameSeat", NameQuizUp); }, TypeAndRubOut, 0, NameQuizUp},
        {"BalloonQuiz", [] { return SeatedTask(5, "BalloonSeat", BalloonsRising); }, nullptr, 240, BalloonsRising},
        {"PicturePuzzle", [] { return SeatedTask(4, "PuzzleSeat", PuzzleUp); }, DragAPiece, 600, [] { return Board() != nullptr; }},
        {"Lunch", [] { return SeatedTask(2, "LunchSeat", FoodOffered); }, EatOne, 120, LunchEating},
    };
    return cases;
}

// The scene a case runs in is prepared once and kept while the same case asks for more frames.
std::string g_prepared;
long g_caseFrame = 0;

bool Prepare(const std::string& name, const std::function<bool()>& setUp) {
    if (g_prepared == name) return true;
    g_prepared.clear();
    g_caseFrame = 0;
    if (!setUp()) return false;
    g_prepared = name;
    return true;
}

void BM_SteadyFrame(benchmark::State& state, const SteadyCase& c) {
    if (!Prepare(c.name, c.setUp)) {
        state.SkipWithError("the case's steady state was not reached");
        return;
    }
    FrameCost cost;
    for (auto _ : state) {
        if (c.drive) c.drive(g_caseFrame);
        ++g_caseFrame;
        state.SetIterationTime(CountedFrame(cost));
    }
    if (!c.stillRunning()) state.SkipWithError("the case left its steady state while measured");
    state.counters["allocs_per_frame"] = double(cost.allocations) / double(cost.frames);
    if (c.frames > 0) g_prepared.clear();  // a state that lasts only so long: the next run starts it again
}

// ---- the freeze-tag frame beside its library calls ----------------------------------------------

// The reported time is the whole frame. After each frame, on the same data and outside its
// timing: as many Bullet steps as the frame made (0.02 s each, as the engine steps) on the
// scene's own world, whose bodies are then put back, and one DetourCrowd update of 1/60 s on a
// twin of the scene's crowd synced just before.
void BM_LevelFrameFreezeTag(benchmark::State& state) {
    if (!Prepare("LevelFreezeTag", FreezeTagRunning)) {
        state.SkipWithError("freeze tag did not start");
        return;
    }
    NavCrowd* crowd = NavSystem::Get().Crowd();
    NavMesh* mesh = NavSystem::Get().Mesh();
    CrowdTwin twin;
    if (!crowd || !mesh || !twin.Follow(crowd->Detour(), mesh->Detour())) {
        state.SkipWithError("no crowd to copy");
        return;
    }
    BulletSnapshot snapshot;
    FrameCost cost;
    double direct = 0, directCrowd = 0;
    const float fixedDt = World::Get().physicsStep;
    for (auto _ : state) {
        WalkInCircles(g_caseFrame++);
        long k = 0;
        state.SetIterationTime(CountedFrame(cost, &k));

        if (k > 0 && g_lib.world) {
            snapshot.Take(*g_lib.world);
            const auto t0 = Clock::now();
            for (long i = 0; i < k; ++i) RealStep()(g_lib.world, fixedDt, 0, btScalar(1) / 60);
            direct += Since(t0);
            snapshot.Restore(*g_lib.world);
        }
        twin.Sync();
        const auto t1 = Clock::now();
        RealCrowdUpdate()(twin.crowd(), kFrame, nullptr);
        directCrowd += Since(t1);
    }
    if (!FreezeTagStillRunning()) state.SkipWithError("freeze tag ended while measured");
    const double n = double(cost.frames);
    state.counters["frame_us"] = cost.PerFrameUs(cost.seconds);
    state.counters["bullet_us"] = cost.PerFrameUs(direct);
    state.counters["crowd_us"] = cost.PerFrameUs(directCrowd);
    state.counters["engine_share_pct"] = 100.0 * (cost.seconds - direct - directCrowd) / cost.seconds;
    // The frame over its libraries' floor: Bullet's steps and the crowd update on the same data.
    state.counters["floor_ratio"] = cost.seconds / (direct + directCrowd);
    state.counters["inframe_bullet_us"] = cost.PerFrameUs(cost.bullet);
    state.counters["inframe_crowd_us"] = cost.PerFrameUs(cost.crowd);
    state.counters["inframe_casts_us"] = cost.PerFrameUs(cost.casts);
    state.counters["steps_per_frame"] = double(cost.steps) / n;
    state.counters["allocs_per_frame"] = double(cost.allocations) / n;
    state.counters["bodies"] = double(snapshot.Bodies());
    state.counters["agents"] = crowd->AgentCount();
}

// ---- many background children --------------------------------------------------------------------

// Points on the level's walkable floor, all reachable from the school entrance.
std::vector<Vec3> WalkablePoints(int count) {
    std::vector<Vec3> points;
    NavMesh* mesh = NavSystem::Get().Mesh();
    if (!mesh) return points;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh->Detour(), 4096);
    dtQueryFilter filter;
    const float entrance[3] = {0, 0, -14}, extents[3] = {2, 2, 2};
    dtPolyRef start = 0;
    float snapped[3];
    query->findNearestPoly(entrance, extents, &filter, &start, snapped);
    static unsigned seed = 12345u;  // the same circuits on every run
    auto frand = [] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count * 4 && int(points.size()) < count; ++i) {
        dtPolyRef ref = 0;
        float p[3];
        if (start && dtStatusSucceed(query->findRandomPointAroundCircle(start, snapped, 200.0f, &filter, frand, &ref, p)) && ref)
            points.push_back({p[0], p[1], p[2]});
    }
    dtFreeNavMeshQuery(query);
    return points;
}

// The level scene as its file has it, with `children` more background children from the scene's
// own prefab, each walking a circuit of four waypoints spread over the school.
std::string LevelWithChildren(int children) {
    std::ifstream in(Assets::Root() + "/scenes/SchoolSceneDay.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json scene = nlohmann::json::parse(text.str());
    if (children == 0) return scene.dump();
    // The mesh comes from the level as it is: the children stand on it and are not part of it.
    StartRun();
    Global::Level = 1;
    if (!LoadScene("SchoolSceneDay")) return {};
    Frames(1);
    const std::vector<Vec3> points = WalkablePoints(children * 4);
    if (points.size() < size_t(children) * 4) return {};
    nlohmann::json& objects = scene["objects"];
    for (int i = 0; i < children; ++i) {
        nlohmann::json targets = nlohmann::json::array();
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = points[size_t(i) * 4 + size_t(k)];
            const std::string id = "benchKid" + std::to_string(i) + "w" + std::to_string(k);
            objects.push_back({{"id", id}, {"name", id}, {"transform", {{"position", {p.x, p.y, p.z}}}}});
            targets.push_back("@" + id);
        }
        const Vec3 p = points[size_t(i) * 4];
        objects.push_back({{"prefab", "prefabs/background_child.json"},
                           {"name", "BenchChild" + std::to_string(i)},
                           {"transform", {{"position", {p.x, p.y, p.z}}}},
                           {"components", {{{"type", "WanderingKids"}, {"targets", targets}}}}});
    }
    return scene.dump();
}

struct Baseline {
    double frameUs = 0, crowdUs = 0, bulletUs = 0;
};
Baseline g_base;
double g_perChildAt100 = 0;  // ns a child costs with 100 of them, for the growth to 1000

// How many others each walking agent steers round (DetourCrowd keeps at most six).
double MeanNeighbours(dtCrowd* crowd) {
    if (!crowd) return 0;
    long agents = 0, neighbours = 0;
    for (int i = 0; i < crowd->getAgentCount(); ++i)
        if (const dtCrowdAgent* a = crowd->getAgent(i); a->active) {
            ++agents;
            neighbours += a->nneis;
        }
    return agents ? double(neighbours) / double(agents) : 0;
}

// Arg: background children added to the level (0: the level as it is, the baseline).
void BM_BackgroundChildren(benchmark::State& state) {
    const int children = int(state.range(0));
    const std::string key = "BackgroundChildren/" + std::to_string(children);
    auto setUp = [children] {
        const std::string text = LevelWithChildren(children);
        StartRun();
        Global::Level = 1;
        std::string err;
        if (text.empty() || !Scenes::Get().LoadSceneFromText("SchoolSceneDay", text, &err)) return false;
        if (!SkipBus()) return false;
        Seconds(5);  // every child on its way
        return true;
    };
    if (!Prepare(key, setUp)) {
        state.SkipWithError("the children could not be placed");
        return;
    }
    FrameCost cost;
    for (auto _ : state) state.SetIterationTime(CountedFrame(cost));
    const double frameUs = cost.PerFrameUs(cost.seconds), crowdUs = cost.PerFrameUs(cost.crowd);
    const double bulletUs = cost.PerFrameUs(cost.bullet);
    // The level as it is, the fastest of its runs: what each child adds is measured from it.
    if (children == 0 && (g_base.frameUs == 0 || frameUs < g_base.frameUs)) g_base = {frameUs, crowdUs, bulletUs};
    NavCrowd* crowd = NavSystem::Get().Crowd();
    state.counters["agents"] = crowd ? crowd->AgentCount() : 0;
    state.counters["inframe_crowd_us"] = crowdUs;
    state.counters["inframe_bullet_us"] = bulletUs;
    state.counters["neighbours"] = MeanNeighbours(crowd ? crowd->Detour() : nullptr);
    state.counters["far_agents"] = crowd ? crowd->FarAgentCount() : 0;
    if (children > 0) {
        const double perChild = 1e3 * (frameUs - g_base.frameUs) / children;
        const double crowdPerChild = 1e3 * (crowdUs - g_base.crowdUs) / children;
        const double bulletPerChild = 1e3 * (bulletUs - g_base.bulletUs) / children;
        state.counters["per_child_ns"] = perChild;
        state.counters["crowd_per_child_ns"] = crowdPerChild;
        state.counters["bullet_per_child_ns"] = bulletPerChild;
        state.counters["engine_per_child_ns"] = perChild - crowdPerChild - bulletPerChild;
        if (children == 100) g_perChildAt100 = perChild;
        // What each child costs among 1,000 over what it costs among 100 (same run).
        if (children == 1000 && g_perChildAt100 > 0) state.counters["growth_from_100"] = perChild / g_perChildAt100;
    }
    state.counters["allocs_per_frame"] = double(cost.allocations) / double(cost.frames);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* t = std::getenv("SD_ALLOC_TRACE")) g_traceLeft = std::atol(t);
    // SD_BENCH_FRAMES=N measures exactly N frames in the freeze-tag and crowd cases, so that two
    // builds' instruction counts (callgrind) cover the same frames.
    const long fixedFrames = std::getenv("SD_BENCH_FRAMES") ? std::atol(std::getenv("SD_BENCH_FRAMES")) : 0;
    auto* freezeTag = benchmark::RegisterBenchmark("BM_LevelFrameFreezeTag", BM_LevelFrameFreezeTag);
    auto* crowd = benchmark::RegisterBenchmark("BM_BackgroundChildren", BM_BackgroundChildren);
    crowd->Arg(0)->Arg(10)->Arg(100)->Arg(1000);
    for (auto* b : {freezeTag, crowd}) {
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
        if (fixedFrames > 0) b->Iterations(fixedFrames);
    }
    for (const SteadyCase& c : Cases()) {
        auto* b = benchmark::RegisterBenchmark(("BM_SteadyFrame/" + std::string(c.name)).c_str(),
                                               [&c](benchmark::State& st) { BM_SteadyFrame(st, c); });
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
        if (c.frames > 0) b->Iterations(c.frames);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    schoolday::Runtime::Shutdown();
    std::filesystem::remove_all(DataDir());
    return 0;
}
