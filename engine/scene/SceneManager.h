#pragma once
// Scenes by name or build index. A load replaces the scene at the end of the frame; objects
// marked DontDestroyOnLoad stay. An asynchronous load builds the next scene over several frames
// (a slice of a few milliseconds each) and switches when it is complete.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

class SceneBuild;

class AsyncOperation {
public:
    float progress() const { return progress_; }  // 0..1, real fraction of the build
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager : public System {
public:
    static SceneManager& Get();

    // The build list: assets/scenes/build.json, {"scenes": ["Consent", "Splash", ...]}.
    bool LoadBuildList(std::string* error = nullptr);
    void SetBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& BuildList() const { return build_; }
    int BuildIndexOf(const std::string& name) const;
    std::string ScenePath(const std::string& name) const;

    // Deferred to the end of the frame. Unknown names or indices log one line and do nothing.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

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

    void Reset() override;
    void EndOfFrame() override;
    void Install();  // hooks into the world

private:
    SceneManager();
    bool Activate(std::unique_ptr<SceneBuild> build, std::unique_ptr<Scene> scene);
    void UnloadCurrent(const Scene* next);
    void ReportError(const std::string& e);

    std::vector<std::string> build_;
    std::unique_ptr<Scene> active_;
    std::vector<std::unique_ptr<Scene>> retired_;  // scenes whose survivors still point at them
    std::string lastError_;
    struct Pending {
        std::string name;
        int index = -1;
        bool async = false;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<SceneBuild> build;
        std::unique_ptr<Scene> scene;
    };
    std::unique_ptr<Pending> pending_;
};

}  // namespace engine
