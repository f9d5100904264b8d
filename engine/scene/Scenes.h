#pragma once
// Scenes by name or build index. A load replaces the scene at the end of the frame; objects
// marked KeepAcrossScenes stay. An asynchronous load builds the next scene over several frames
// (a slice of a few milliseconds each), then waits for the load tasks of other layers (the
// navigation mesh) and switches in a frame of its own once everything is ready.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

class SceneBuild;

class LoadProgress {
public:
    float progress() const { return progress_; }  // 0..1, real fraction of the build
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    bool failed() const { return failed_; }

private:
    friend class Scenes;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

// Work another layer does for a scene before it starts (the navigation mesh bakes on a worker
// thread), during an asynchronous load: made once the scene's objects are built, polled once a
// frame on the main thread, and the scene switches only when every task is done. A dropped load
// destroys its unfinished tasks, which must then stop their work.
class SceneLoadTask {
public:
    virtual ~SceneLoadTask() = default;
    virtual bool Poll() = 0;              // true once done
    virtual void Wait() = 0;              // blocks until Poll would say done
    virtual float Progress() const = 0;   // 0..1
};
// Null when the layer has nothing to do for the scene. `scene` is built, not yet playing.
using SceneLoadTaskFactory = std::function<std::unique_ptr<SceneLoadTask>(const Scene& scene)>;

class Scenes : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Scenes; }
    static Scenes& Get();

    // The build list: assets/scenes/build.json, {"scenes": ["Consent", "Splash", ...]}.
    bool LoadBuildList(std::string* error = nullptr);
    void SetBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& BuildList() const { return build_; }
    int BuildIndexOf(const std::string& name) const;
    std::string ScenePath(const std::string& name) const;

    // Deferred to the end of the frame. Unknown names or indices log one line and do nothing.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    std::shared_ptr<LoadProgress> LoadInBackground(const std::string& name);
    std::shared_ptr<LoadProgress> LoadInBackground(int buildIndex);

    // Loads at once (program start, tests): false with the error line on a bad scene file.
    bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
    // A scene from JSON text, not in the build list (tests).
    bool LoadSceneFromText(const std::string& name, const std::string& jsonText, std::string* error = nullptr);

    const Scene& GetActiveScene() const { return *active_; }
    // The scene a load has asked for and that has not taken effect yet ("" when none).
    std::string PendingSceneName() const { return pending_ ? pending_->name : std::string(); }
    // The last scene error (empty when none); the game exits with status 2 on one.
    const std::string& LastError() const { return lastError_; }
    std::function<void(const std::string&)> onSceneError;
    std::function<void(const Scene&)> onSceneLoaded;

    // Time budget of one asynchronous build slice, in seconds.
    double asyncSliceSeconds = 0.004;
    // A windowed game reads and parses the scene file and decodes its assets on workers, and
    // lets the load tasks run, while its frames go on. A headless run (tests, the autoplay) steps frames as fast as it
    // can and counts them, so there the load does that work within its frames instead, and takes
    // as many frames on a slow machine as on a fast one. False: headless loads behave as
    // windowed ones (benchmarks that pace their frames).
    bool headlessLoadsWait = true;
    // For the engine's layers, once per process (like systems; Reset keeps them).
    void AddLoadTaskFactory(SceneLoadTaskFactory factory) { taskFactories_.push_back(std::move(factory)); }

    void Reset() override;
    void EndOfFrame() override;
    void Install();  // hooks into the world

private:
    Scenes();
    bool Activate(std::unique_ptr<SceneBuild> build, std::unique_ptr<Scene> scene);
    void UnloadCurrent(const Scene* next);
    void ReportError(const std::string& e);
    void StepAsync();
    bool LoadWaits() const;
    static int WorkerThreads();
    struct FileRead;

    std::vector<std::string> build_;
    std::unique_ptr<Scene> active_;
    std::vector<std::unique_ptr<Scene>> retired_;  // scenes whose survivors still point at them
    std::string lastError_;
    struct Pending {
        std::string name;
        int index = -1;
        bool async = false;
        std::shared_ptr<LoadProgress> op;
        std::shared_ptr<FileRead> read;  // the scene file on its worker, until parsed
        std::unique_ptr<SceneBuild> build;
        std::unique_ptr<Scene> scene;
        bool tasksMade = false;
        // Declared after the scene, so destroyed before it: a task may still read it.
        std::vector<std::unique_ptr<SceneLoadTask>> tasks;
    };
    std::unique_ptr<Pending> pending_;
    std::vector<SceneLoadTaskFactory> taskFactories_;
};

}  // namespace engine
