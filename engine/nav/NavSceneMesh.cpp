// The navigation mesh of each scene start: from an asynchronous load's worker, from the cache,
// or baked there and then.
#include <algorithm>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/scene/Scenes.h"

namespace engine {
namespace {

// A mesh with the log lines its making owes; the lines are written on the main thread.
struct Obtained {
    std::unique_ptr<NavMesh> mesh;
    NavSystem::MeshSource source = NavSystem::MeshSource::None;
    std::vector<std::pair<LogLevel, std::string>> lines;

    void WriteLog() {
        for (auto& [level, line] : lines) Log::Write(level, line);
        lines.clear();
    }
};

// Reads the cache (when there is a folder and a scene file), else bakes and rewrites the cache.
// Never logs, so a worker thread may run it.
Obtained ObtainMesh(const std::string& cacheFolder, const std::string& sceneName, std::uint64_t key,
                    std::span<const Vec3> verts, std::span<const int> tris, const NavMeshBuildSettings& settings,
                    NavBuildControl* control) {
    Obtained out;
    bool cached = !cacheFolder.empty() && !sceneName.empty();
    const NavMeshCache cache(cacheFolder);
    if (cached) {
        NavMeshCache::Found found = cache.Find(sceneName, key);
        const std::string file = cache.FileFor(sceneName).string();
        switch (found.outcome) {
            case NavMeshCache::Outcome::Hit:
                out.mesh = std::move(found.mesh);
                out.source = NavSystem::MeshSource::Cached;
                return out;
            case NavMeshCache::Outcome::NoFile:
                break;
            case NavMeshCache::Outcome::Stale:
                out.lines.emplace_back(LogLevel::Info, "NavMesh cache " + file + " was " + found.why + "; baking it again");
                break;
            case NavMeshCache::Outcome::Damaged:
                out.lines.emplace_back(LogLevel::Warning, "NavMesh cache " + file + " is damaged (" + found.why +
                                                              "); baking it again and rewriting it");
                break;
            case NavMeshCache::Outcome::Blocked:
                // A write would fail on it every start: one line, and no second one for the write.
                out.lines.emplace_back(LogLevel::Warning, "NavMesh cache " + file + " is " + found.why +
                                                              "; baking the mesh without caching it (remove it to cache again)");
                cached = false;
                break;
        }
    }
    std::string error;
    out.mesh = NavMesh::BuildQuiet(verts, tris, settings, &error, control);
    if (!out.mesh) {
        if (!(control && control->cancel)) out.lines.emplace_back(LogLevel::Error, error);
        return out;
    }
    out.source = NavSystem::MeshSource::Baked;
    if (cached && !cache.Store(sceneName, key, *out.mesh, &error))
        out.lines.emplace_back(LogLevel::Warning, "NavMesh cache: " + error + "; the mesh will be baked again next time");
    return out;
}

std::string CacheName(const Scene* scene) { return scene && !scene->path.empty() ? scene->name : std::string(); }

}  // namespace

// Bakes (or reads) the mesh of a scene being loaded on a thread of its own; the result waits
// in the nav system for that scene's start.
class NavLoadTask : public SceneLoadTask {
public:
    NavLoadTask(std::vector<Vec3> verts, std::vector<int> tris, NavMeshBuildSettings settings, std::string cacheFolder,
                std::string sceneName)
        : verts_(std::move(verts)), tris_(std::move(tris)), settings_(settings), folder_(std::move(cacheFolder)),
          scene_(std::move(sceneName)) {
        key_ = NavMesh::BakeKey(verts_, tris_, settings_);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // A page without threads: bake (or read the cache) now; the load's next poll delivers it.
        result_ = ObtainMesh(folder_, scene_, key_, verts_, tris_, settings_, &control_);
        finished_ = true;
        delivered_ = false;
#else
        worker_ = std::thread([this] {
            result_ = ObtainMesh(folder_, scene_, key_, verts_, tris_, settings_, &control_);
            finished_ = true;
        });
#endif
    }
    ~NavLoadTask() override {
        // A dropped load: skip the tiles not begun and wait for those under way.
        control_.cancel = true;
        if (worker_.joinable()) worker_.join();
    }

    bool Poll() override {
        if (!finished_) return false;
        if (Pending()) Deliver();
        return true;
    }
    void Wait() override {
        if (Pending()) Deliver();
    }
    float Progress() const override {
        if (finished_) return 1.0f;
        const int total = control_.tilesTotal;
        return total > 0 ? float(control_.tilesDone) / float(total) : 0.0f;
    }

private:
    // On the main thread, once: the log lines, and the mesh to the nav system.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    bool Pending() const { return !delivered_; }
    void Deliver() {
        delivered_ = true;
#else
    bool Pending() const { return worker_.joinable(); }
    void Deliver() {
        worker_.join();
#endif
        result_.WriteLog();
        auto prepared = std::make_unique<NavSystem::Prepared>();
        prepared->key = key_;
        prepared->source = result_.mesh ? NavSystem::MeshSource::Prepared : NavSystem::MeshSource::None;
        prepared->mesh = std::move(result_.mesh);
        NavSystem::Get().prepared_ = std::move(prepared);
    }

    std::vector<Vec3> verts_;
    std::vector<int> tris_;
    NavMeshBuildSettings settings_;
    std::string folder_, scene_;
    std::uint64_t key_ = 0;
    NavBuildControl control_;
    Obtained result_;
    std::atomic<bool> finished_{false};
    std::thread worker_;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    bool delivered_ = true;
#endif
};

void NavSystem::Install() {
    World::Get().AddSystem(&Get());
    static bool factoryAdded = false;
    if (factoryAdded) return;
    factoryAdded = true;
    Scenes::Get().AddLoadTaskFactory([](const Scene& scene) -> std::unique_ptr<SceneLoadTask> {
        NavSystem& nav = Get();
        if (!nav.loadingGeometryProvider) return nullptr;
        std::vector<Vec3> verts;
        std::vector<int> tris;
        nav.loadingGeometryProvider(scene, verts, tris);
        if (tris.empty()) return nullptr;  // the scene start says so
        NavMeshBuildSettings settings = nav.buildSettings;
        const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
        settings.buildThreads = nav.loadThreads > 0 ? nav.loadThreads : std::clamp(hardware - 1, 1, 8);
        return std::make_unique<NavLoadTask>(std::move(verts), std::move(tris), settings, nav.cacheFolder, CacheName(&scene));
    });
}

void NavSystem::Reset() {
    crowd_.reset();
    mesh_.reset();
    prepared_.reset();
    meshSource_ = MeshSource::None;
    builtFor_ = nullptr;
    agents_.clear();
}

bool NavSystem::BuildForActiveScene() {
    World& w = World::Get();
    builtFor_ = w.activeScene;
    // Agents hold ids of the old crowd: take them off it before it goes.
    for (auto& r : agents_)
        if (NavAgent* a = r.Get()) a->id_ = {};
    crowd_.reset();
    mesh_.reset();
    meshSource_ = MeshSource::None;
    scratchVerts_.clear();
    scratchTris_.clear();
    if (geometryProvider) geometryProvider(scratchVerts_, scratchTris_);
    // A mesh prepared by a load is this scene's only if the geometry is still what the load saw
    // (OnCreate and OnFirstFrame may have switched static scenery on or off).
    std::unique_ptr<Prepared> prepared = std::move(prepared_);
    if (scratchTris_.empty()) {
        // Menu scenes have no ground and no agents: only a scene whose agents will stand still
        // is worth a line.
        const bool anyAgent = std::any_of(agents_.begin(), agents_.end(), [](Ref<NavAgent>& r) {
            NavAgent* a = r.Get();
            return a && a->IsRunning();
        });
        if (anyAgent) Log::Warning("NavMesh: the scene has no static walkable geometry; agents will stand still");
    } else {
        const std::uint64_t key = NavMesh::BakeKey(scratchVerts_, scratchTris_, buildSettings);
        if (prepared && prepared->key == key) {
            mesh_ = std::move(prepared->mesh);
            meshSource_ = prepared->source;
        } else {
            Obtained got = ObtainMesh(cacheFolder, CacheName(w.activeScene), key, scratchVerts_, scratchTris_, buildSettings, nullptr);
            got.WriteLog();
            mesh_ = std::move(got.mesh);
            meshSource_ = got.source;
        }
    }
    NavCrowdSettings cs;
    cs.maxAgents = 1024;
    crowd_ = std::make_unique<NavCrowd>(mesh_.get(), cs);
    crowd_->SetDetail(crowdDetail);
    for (auto& r : agents_)
        if (NavAgent* a = r.Get(); a && a->IsRunning()) Register(a);
    return mesh_ != nullptr;
}

}  // namespace engine
