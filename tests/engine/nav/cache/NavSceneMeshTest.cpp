// The mesh a scene starts with: baked, read from the cache, or made during its asynchronous load.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Switches a piece of static scenery off when it wakes, as a day's setup may.
class HideOnCreate : public Behaviour {
public:
    Ref<SceneObject> target;
    // The wall is part of the scene as loaded, so hiding it here changes the static geometry after
    // a background load may already have baked it.
    void OnCreate() override {
        if (target) target->SetActive(false);
    }
    static void Reflect(TypeBuilder<HideOnCreate>& t) { t.Field("target", &HideOnCreate::target); }
};

// A 20 x 10 m floor and a wall at x = `wallX` from z = 0 to 8, leaving a gap at z 8..10.
std::string Level(float wallX, const std::string& extra = "") {
    // The floor's box is centred at y = -0.5 and 1 m high, so its top lies at y = 0. With wallX =
    // 7 the wall's faces are at x = 6.8 and 7.2. The extra text goes straight after the last
    // object, so it must bring its own leading comma.
    return R"({"objects": [
      {"name": "Floor", "static": true, "transform": {"position": [10, -0.5, 5]},
       "components": [{"type": "BoxShape", "size": [20, 1, 10]}]},
      {"id": "wall", "name": "Wall", "static": true, "transform": {"position": [)" +
           std::to_string(wallX) + R"(, 1, 4]},
       "components": [{"type": "BoxShape", "size": [0.4, 2, 8]}]})" +
           extra + "]}";
}

// Gives each test its own asset folder with two scenes: Empty, which has no shapes to walk on, and
// Level, with the wall at x = 7. Scenes, assets and navigation are reached through process-wide
// state, so SetUp points that state at the folder and TearDown resets it.
class NavSceneMeshTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        Registry::Get().Register<HideOnCreate>("HideOnCreate");
        root = FreshFolder("sd_navscene");
        fs::create_directories(root / "assets" / "scenes");
        Assets::SetRoot((root / "assets").string());
        Write("build.json", R"({"scenes": ["Empty", "Level"]})");
        Write("Empty.json", R"({"objects": [{"name": "Nothing"}]})");
        Write("Level.json", Level(7));
        // Comes after the asset root is set and build.json is written, since both are needed to
        // read the list.
        ASSERT_TRUE(Scenes::Get().LoadBuildList());
        InstallPhysics();
        NavSystem::Install();
        NavSystem& nav = NavSystem::Get();
        // Navigation gets its triangles through these two hooks. The first takes no scene and
        // serves a mesh made at start; the second is handed the scene that is still loading.
        nav.geometryProvider = [](std::vector<Vec3>& v, std::vector<int>& t) { CollectStaticGeometry(v, t); };
        nav.loadingGeometryProvider = [](const Scene& s, std::vector<Vec3>& v, std::vector<int>& t) { CollectStaticGeometry(s, v, t); };
        nav.cacheFolder = (root / "data" / "navmesh").string();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Tests turn this off to act like a windowed run, so it is put back for the tests that
        // follow.
        Scenes::Get().headlessLoadsWait = true;
        // The navigation system outlives the test and must not keep a cache path inside the folder
        // removed below.
        NavSystem::Get().cacheFolder.clear();
        Assets::SetRoot("");
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / "assets" / "scenes" / name) << text; }
    static void Frame() { World::Get().Frame(World::kHeadlessFrame); }
    static void LoadAndStart(const char* name) {
        ASSERT_TRUE(Scenes::Get().LoadSceneNow(name));
        // The tests read the mesh source only after this frame has run.
        Frame();
    }
    // Frames at a real pace, as a window gives them, until the load is done.
    static void RunUntilDone(const LoadProgress& op) {
        // The limit makes a stuck load fail instead of hanging. With the 1 ms sleep it allows at
        // least 3 seconds of real time for work done in the background.
        for (int i = 0; i < 3000 && !op.isDone(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(op.isDone());
    }
    // Both ends count as corners, so 2 means a straight walk and more means a way round something.
    static size_t Corners(Vec3 from, Vec3 to) {
        NavPath path;
        EXPECT_TRUE(NavQuery::CalculatePath(from, to, path));
        return path.corners.size();
    }
    // Asks the cache for the name, so the tests do not depend on how file names are formed.
    fs::path CacheFile() const { return NavMeshCache(NavSystem::Get().cacheFolder).FileFor("Level"); }
    fs::path root;
};

TEST_F(NavSceneMeshTest, StartBakesOnceThenReadsTheCacheUntilItIsStale) {
    NavSystem& nav = NavSystem::Get();
    // The folder is fresh, so there is nothing to read and the first start has to bake and store.
    LoadAndStart("Level");
    EXPECT_EQ(nav.meshSource(), NavSystem::MeshSource::Baked);
    EXPECT_TRUE(fs::exists(CacheFile()));
    {
        LogCapture log;
        LoadAndStart("Level");
        EXPECT_EQ(nav.meshSource(), NavSystem::MeshSource::Cached);
        // A cache hit is silent; the later blocks each expect exactly one line.
        EXPECT_FALSE(log.Contains("NavMesh"));
    }
    // The straight line at z = 2 runs into the wall, which covers z 0 to 8, so the path has to go
    // out to the gap and back.
    EXPECT_GT(Corners({3, 0, 2}, {15, 0, 2}), 2u) << "round the wall at x = 7";

    // Only the scene changes. The cache file still holds the mesh with the wall at x = 7.
    Write("Level.json", Level(12));
    {
        LogCapture log;
        LoadAndStart("Level");
        EXPECT_EQ(nav.meshSource(), NavSystem::MeshSource::Baked);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("was baked from other geometry or settings; baking it again"));
        // The old mesh would still bend this path round x = 7, so a straight one shows that the
        // new bake is in use.
        EXPECT_EQ(Corners({3, 0, 2}, {10, 0, 2}), 2u) << "the wall moved to x = 12";
    }

    std::vector<char> bytes;
    {
        std::ifstream in(CacheFile(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One flipped bit leaves the length as it was, so the file's size cannot give the damage away.
    bytes[bytes.size() / 2] ^= 0x10;
    std::ofstream(CacheFile(), std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    {
        LogCapture log;
        LoadAndStart("Level");
        EXPECT_EQ(nav.meshSource(), NavSystem::MeshSource::Baked);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("is damaged")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    }
    LoadAndStart("Level");
    EXPECT_EQ(nav.meshSource(), NavSystem::MeshSource::Cached) << "the damaged file was rewritten";
}

TEST_F(NavSceneMeshTest, ANonFileAtTheCachePathStillGivesAMesh) {
    struct Case {
        const char* what;
        bool isFolder;
        const char* line;
    } cases[] = {
        {"a folder", true, "is a folder, not a file; baking the mesh without caching it"},
        {"a FIFO", false, "is damaged (not a regular file but a FIFO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(CacheFile());
        // In the first case nothing has been stored yet, so the cache folder itself does not exist
        // and the next calls would fail without it.
        fs::create_directories(CacheFile().parent_path());
        if (c.isFolder) fs::create_directory(CacheFile());
        else ASSERT_EQ(::mkfifo(CacheFile().c_str(), 0600), 0);
        // The order matters for the FIFO: the headless start replaces it with a real file, which
        // the windowed start then reads without a word. A folder is never replaced, so both starts
        // report it.
        for (bool windowed : {false, true}) {
            LogCapture log;
            Scenes::Get().headlessLoadsWait = !windowed;
            if (windowed) {
                LoadAndStart("Empty");
                auto op = Scenes::Get().LoadInBackground("Level");
                RunUntilDone(*op);
                Frame();
            } else {
                LoadAndStart("Level");
            }
            // Where the mesh came from does not matter here, only that the scene has one.
            EXPECT_NE(NavSystem::Get().meshSource(), NavSystem::MeshSource::None);
            EXPECT_GT(Corners({3, 0, 2}, {15, 0, 2}), 2u);
            if (c.isFolder || !windowed) {
                ASSERT_EQ(log.Lines().size(), 1u);
                EXPECT_TRUE(log.Contains(c.line)) << log.Lines()[0];
            } else {
                EXPECT_TRUE(log.Lines().empty()) << "the FIFO was replaced by the first start's file";
            }
        }
        EXPECT_EQ(fs::is_directory(CacheFile()), c.isFolder);
    }
}

TEST_F(NavSceneMeshTest, AnAsynchronousLoadHasTheMeshReadyWhenTheSceneStarts) {
    for (bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "headless");
        Scenes::Get().headlessLoadsWait = !windowed;
        // Without this the second round would find the first round's file, and the check at the
        // end would prove nothing about its own bake.
        fs::remove(CacheFile());
        LoadAndStart("Empty");
        auto op = Scenes::Get().LoadInBackground("Level");
        RunUntilDone(*op);
        EXPECT_EQ(Scenes::Get().GetActiveScene().name, "Level");
        Frame();
        // Prepared means the mesh came with the load, so the start itself did not have to bake or
        // read one.
        EXPECT_EQ(NavSystem::Get().meshSource(), NavSystem::MeshSource::Prepared);
        EXPECT_GT(Corners({3, 0, 2}, {15, 0, 2}), 2u);
        EXPECT_TRUE(fs::exists(CacheFile())) << "the load's bake is cached too";
    }
}

TEST_F(NavSceneMeshTest, AMeshPreparedForSceneryThatAwakeChangedIsNotUsed) {
    Write("Level.json", Level(7, R"(, {"name": "Setup", "components": [{"type": "HideOnCreate", "target": "@wall"}]})"));
    Scenes::Get().headlessLoadsWait = false;
    LoadAndStart("Empty");
    auto op = Scenes::Get().LoadInBackground("Level");
    RunUntilDone(*op);
    Frame();
    // The load baked the wall in and OnCreate then hid it, so the prepared mesh no longer fits the
    // scene and the start bakes afresh.
    EXPECT_EQ(NavSystem::Get().meshSource(), NavSystem::MeshSource::Baked);
    EXPECT_EQ(Corners({3, 0, 2}, {15, 0, 2}), 2u) << "the hidden wall is not in the mesh";
}

TEST_F(NavSceneMeshTest, ADroppedLoadNeverStartsItsScene) {
    Scenes::Get().headlessLoadsWait = false;
    // With no cache the load has to bake, which leaves a stretch of time in which it can be
    // dropped.
    NavSystem::Get().cacheFolder.clear();
    LoadAndStart("Empty");
    auto op = Scenes::Get().LoadInBackground("Level");
    for (int i = 0; i < 3000 && op->progress() < 0.5f; ++i) Frame();  // the objects are built, the bake begun
    Scenes::Get().LoadScene("Empty");
    Frame();
    // A further frame gives the dropped load a chance to start its scene after the switch, which
    // it must not take.
    Frame();
    EXPECT_EQ(Scenes::Get().GetActiveScene().name, "Empty");
    // A dropped load does not count as done, so code that polls isDone cannot take it for a
    // finished one.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(NavSystem::Get().meshSource(), NavSystem::MeshSource::None) << "no mesh of the dropped scene";
    // The wall had already been built for the load, yet it must not turn up in the running world.
    EXPECT_EQ(SceneObject::Find("Wall"), nullptr);
}

}  // namespace
}  // namespace engine
