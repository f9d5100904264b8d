/*
 * Tests loading a scene in the background from start to switch: each test writes a small project
 * to a temporary directory, calls LoadInBackground and runs frames until the operation is done or
 * a limit is reached. Two process-wide objects carry the evidence. The loaders log the thread of
 * each load, and a gate decides when an extra load task counts as finished. Both outlive the
 * fixture, so SetUp resets them before each test writes its own New scene.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "tests/engine/core/CoreFixture.h"

namespace enginetest {
namespace fs = std::filesystem;

// Two kinds of asset: one whose loader may run on a worker, one whose loader may not. Each
// load writes down the thread it ran on.
struct Blob : Asset {};
struct Plain : Asset {};
struct LoaderLog {
    // Blob loads can run on several workers at once, so Add takes the lock. The tests read and
    // clear the map without it, which they may do only while no load is running.
    std::mutex m;
    std::map<std::string, std::vector<std::thread::id>> threads;  // name -> one entry per load
    void Add(const std::string& name) {
        std::lock_guard<std::mutex> lock(m);
        threads[name].push_back(std::this_thread::get_id());
    }
};
// The static is built on first use, which the language makes thread-safe, so a worker may be the
// first caller.
LoaderLog& Loads() {
    static LoaderLog log;
    return log;
}

class Holder : public Behaviour {
public:
    std::shared_ptr<Blob> blob;
    std::vector<std::shared_ptr<Blob>> blobs;
    std::shared_ptr<Plain> plain;
    static void Reflect(TypeBuilder<Holder>& t) {
        t.Field("blob", &Holder::blob);
        t.Field("blobs", &Holder::blobs);
        t.Field("plain", &Holder::plain);
    }
};

// A load task the test finishes by hand (or that a wait finishes).
struct Gate {
    // While false, the factory gives no task, so tests that never touch the gate switch scenes as
    // soon as the build is done.
    bool enabled = false;
    bool open = false;
    // Set only by Wait, to tell a load that blocked from one that got through by polling.
    bool waited = false;
};
Gate& TheGate() {
    static Gate g;
    return g;
}
// Keeps no state of its own: the load owns the task through a unique_ptr, and the test steers it
// through the gate without holding a pointer. Wait opens the gate, so a Poll after it returns
// true.
class GateTask : public SceneLoadTask {
public:
    bool Poll() override { return TheGate().open; }
    void Wait() override {
        TheGate().waited = true;
        TheGate().open = true;
    }
    float Progress() const override { return TheGate().open ? 1.0f : 0.25f; }
};

class AsyncLoadTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Registry::Get().Register<Holder>("Holder");
        // Makes one loader per directory. The inner lambda keeps the raw pointer, so dir has to
        // outlive the registration, as string literals do.
        auto loader = [](const char* dir) {
            return [dir](const std::string& name, const std::string& root, std::string& error) -> std::shared_ptr<Asset> {
                // Logged before the file is looked up, so a failed load counts too.
                Loads().Add(name);
                if (!fs::exists(fs::path(root) / dir / name)) {
                    // Only the loader's part of the message, such as "blobs 'missing' not found";
                    // the scene puts its file, object and field in front.
                    error = std::string(dir) + " '" + name + "' not found";
                    return nullptr;
                }
                if (std::string(dir) == "blobs") return std::make_shared<Blob>();
                return std::make_shared<Plain>();
            };
        };
        Assets::Get().RegisterLoader<Blob>("blob", loader("blobs"), /*anyThread=*/true);
        Assets::Get().RegisterLoader<Plain>("plain", loader("plains"));
        // The tests count loads per name, so the assets and the log both start empty.
        Assets::Get().Clear();
        Loads().threads.clear();
        static bool factoryAdded = false;  // factories stay for the process
        // SetUp runs for every test; without the flag each run would add one more factory, and an
        // enabled gate would yield several tasks per load.
        if (!factoryAdded) {
            factoryAdded = true;
            Scenes::Get().AddLoadTaskFactory([](const Scene&) -> std::unique_ptr<SceneLoadTask> {
                if (!TheGate().enabled) return nullptr;
                return std::make_unique<GateTask>();
            });
        }
        TheGate() = Gate{};
        // Process id and test name keep test processes running side by side out of each other's
        // files.
        root = fs::temp_directory_path() / ("sd_async_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* d : {"scenes", "blobs", "plains"}) fs::create_directories(root / d);
        for (const char* b : {"a", "b", "c"}) Write(std::string("blobs/") + b, "");
        Write("plains/p", "");
        // New is listed but has no file yet; each test writes the one it needs.
        Write("scenes/build.json", R"({"scenes": ["Old", "New"]})");
        Write("scenes/Old.json", R"({"objects": [{"name": "Old"}]})");
        Assets::SetRoot(root.string());
        ASSERT_TRUE(Scenes::Get().LoadBuildList());
        ASSERT_TRUE(Scenes::Get().LoadSceneNow("Old"));
        Scenes::Get().headlessLoadsWait = false;  // as in a window
    }
    void TearDown() override {
        Scenes::Get().headlessLoadsWait = true;
        TheGate() = Gate{};
        CoreTest::TearDown();
        Assets::SetRoot("");
        fs::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    static std::string Active() { return Scenes::Get().GetActiveScene().name; }
    static void RunUntilDone(const LoadProgress& op) {
        // The sleep gives workers real time to finish. 3000 rounds of at least 1 ms allow three
        // seconds or more before the check below fails.
        for (int i = 0; i < 3000 && !op.isDone(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(op.isDone());
    }
    fs::path root;
};

TEST_F(AsyncLoadTest, ABadSceneFileIsReportedOnceFramesLater) {
    Write("scenes/New.json", R"({"objects": [ {"name": "Broken" ]})");
    LogCapture log;
    auto op = Scenes::Get().LoadInBackground("New");
    EXPECT_FALSE(op->failed()) << "the file is not even read yet";
    RunUntilDone(*op);
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("scenes/New.json: malformed JSON"));
    EXPECT_EQ(Active(), "Old");
}

TEST_F(AsyncLoadTest, AssetsDecodeOnWorkersWhenTheirLoaderAllowsIt) {
    // Five references to three blobs: "a" twice within H1, and "b" in both objects. Each must
    // still be loaded once.
    Write("scenes/New.json", R"({"objects": [
      {"name": "H1", "components": [{"type": "Holder", "blob": "a", "blobs": ["b", "c", "a"], "plain": "p"}]},
      {"name": "H2", "components": [{"type": "Holder", "blob": "b"}]} ]})");
    auto op = Scenes::Get().LoadInBackground("New");
    RunUntilDone(*op);
    ASSERT_FALSE(op->failed());
    const auto main = std::this_thread::get_id();
    for (const char* b : {"a", "b", "c"}) {
        ASSERT_EQ(Loads().threads[b].size(), 1u) << b << " is loaded once";
        EXPECT_NE(Loads().threads[b][0], main) << b;
    }
    ASSERT_EQ(Loads().threads["p"].size(), 1u);
    EXPECT_EQ(Loads().threads["p"][0], main) << "a loader not marked for workers stays on the main thread";
    Holder* h = SceneObject::Find("H1")->Get<Holder>();
    ASSERT_TRUE(h->blob && h->blobs.size() == 3u && h->plain);
    EXPECT_EQ(h->blobs[2], h->blob) << "one asset per name";
    // The loader returns a Blob without setting a name, so the name is filled in after it returns.
    EXPECT_EQ(h->blob->name, "a");
}

TEST_F(AsyncLoadTest, AnAssetTheWorkerCannotLoadIsReportedOnceByTheScene) {
    Write("scenes/New.json", R"({"objects": [{"name": "H", "components": [{"type": "Holder", "blob": "missing"}]}]})");
    LogCapture log;
    auto op = Scenes::Get().LoadInBackground("New");
    RunUntilDone(*op);
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("scenes/New.json: H: Holder.blob: blobs 'missing' not found"));
    EXPECT_EQ(Active(), "Old");
}

TEST_F(AsyncLoadTest, TheSwitchWaitsForLoadTasks) {
    Write("scenes/New.json", R"({"objects": [{"name": "New"}]})");
    TheGate().enabled = true;
    auto op = Scenes::Get().LoadInBackground("New");
    // Fifty frames over at least 50 ms let the build finish; from then on only the closed gate
    // holds the switch back.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Active(), "Old") << "the task is not done";
    EXPECT_FALSE(op->isDone());
    EXPECT_GT(op->progress(), 0.5f) << "the build's share is done";
    EXPECT_LT(op->progress(), 1.0f);
    TheGate().open = true;
    // One frame is enough: it polls the open gate and switches at once.
    Frames(1);
    EXPECT_EQ(Active(), "New");
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_FALSE(TheGate().waited);
}

TEST_F(AsyncLoadTest, AHeadlessLoadWaitsForLoadTasks) {
    // First a windowed switch to New through an opened task, as a game would have done before.
    Write("scenes/New.json", R"({"objects": [{"name": "New"}]})");
    TheGate().enabled = true;
    auto op = Scenes::Get().LoadInBackground("New");
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TheGate().open = true;
    Frames(1);

    // Headless: the frame that finishes the build waits for the task and switches.
    Scenes::Get().headlessLoadsWait = true;
    // Nothing in the test opens the gate again, so this load can finish only through Wait.
    TheGate().open = false;
    op = Scenes::Get().LoadInBackground("Old");
    for (int i = 0; i < 100 && !op->isDone(); ++i) Frames(1);
    EXPECT_TRUE(TheGate().waited);
    EXPECT_EQ(Active(), "Old");
}

}  // namespace enginetest
