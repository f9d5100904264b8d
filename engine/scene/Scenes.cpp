#include "engine/core/JsonDepth.h"
#include "engine/scene/Scenes.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

struct Scenes::FileRead {
    std::future<SceneBuild::SceneText> text;
};

Scenes& Scenes::Get() {
    static Scenes m;
    return m;
}

Scenes::Scenes() : active_(std::make_unique<Scene>()) { active_->name = "Untitled"; }

void Scenes::Install() {
    World& w = World::Get();
    w.AddSystem(this);
    w.activeScene = active_.get();
}

void Scenes::Reset() {
    pending_.reset();
    lastError_.clear();
    retired_.clear();
    active_ = std::make_unique<Scene>();
    active_->name = "Untitled";
    World::Get().activeScene = active_.get();
}

bool Scenes::LoadBuildList(std::string* error) {
    std::string path = Assets::Root() + "/scenes/build.json";
    std::ifstream f(path);
    auto fail = [&](const std::string& m) {
        std::string e = "scenes/build.json: " + m;
        if (error) *error = e;
        Log::Error(e);
        return false;
    };
    if (!f) return fail("cannot open the build list");
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    if (JsonNestedDeeperThan(text)) return fail(JsonTooDeepMessage());
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return fail("expected {\"scenes\": [\"Name\", ...]}");
    std::vector<std::string> names;
    for (auto& n : j["scenes"]) {
        if (!n.is_string()) return fail("scene names must be strings");
        names.push_back(n.get<std::string>());
    }
    build_ = std::move(names);
    return true;
}

int Scenes::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return int(i);
    return -1;
}

std::string Scenes::ScenePath(const std::string& name) const { return Assets::Root() + "/scenes/" + name + ".json"; }

void Scenes::ReportError(const std::string& e) {
    lastError_ = e;
    Log::Error(e);
    if (onSceneError) onSceneError(e);
}

void Scenes::LoadScene(const std::string& name) {
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list (assets/scenes/build.json)");
        return;
    }
    auto p = std::make_unique<Pending>();
    p->name = name;
    p->index = idx;
    pending_ = std::move(p);
}

void Scenes::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(build_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build list has " +
                   std::to_string(build_.size()) + " scenes");
        return;
    }
    LoadScene(build_[size_t(buildIndex)]);
}

std::shared_ptr<LoadProgress> Scenes::LoadInBackground(const std::string& name) {
    auto op = std::make_shared<LoadProgress>();
    int idx = BuildIndexOf(name);
    if (idx < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list (assets/scenes/build.json)");
        op->failed_ = true;
        return op;
    }
    auto p = std::make_unique<Pending>();
    p->name = name;
    p->index = idx;
    p->async = true;
    p->op = op;
    p->scene = std::make_unique<Scene>();
    p->scene->name = name;
    p->scene->path = ScenePath(name);
    p->scene->buildIndex = idx;
    p->build = std::make_unique<SceneBuild>("scenes/" + name + ".json", p->scene.get());
    if (LoadWaits()) {
        if (!p->build->StartFile(p->scene->path)) {
            ReportError(p->build->Error());
            op->failed_ = true;
            return op;
        }
    } else {
        // Reading and parsing a big scene is longer than a frame, and so is decoding its sounds
        // and pictures: workers do both.
        p->build->prefetchThreads = WorkerThreads();
        p->read = std::make_shared<FileRead>();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        // A page has no threads: the file is read now, and the load's frames go on from there.
        std::promise<SceneBuild::SceneText> now;
        now.set_value(SceneBuild::ReadFile(p->scene->path));
        p->read->text = now.get_future();
#else
        p->read->text = std::async(std::launch::async, [path = p->scene->path] { return SceneBuild::ReadFile(path); });
#endif
    }
    pending_ = std::move(p);
    return op;
}

std::shared_ptr<LoadProgress> Scenes::LoadInBackground(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(build_.size())) {
        auto op = std::make_shared<LoadProgress>();
        op->failed_ = true;
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return op;
    }
    return LoadInBackground(build_[size_t(buildIndex)]);
}

void Scenes::UnloadCurrent(const Scene* next) {
    World& w = World::Get();
    std::vector<SceneObject*> doomed;
    // The next scene is already built (not yet playing): it must not go with the old one.
    w.ForEachObject([&](SceneObject* go) {
        if (!go->transform()->parent() && !go->KeptAcrossScenes() && go->scene() != next) doomed.push_back(go);
    });
    for (SceneObject* go : doomed) w.DestroyNow(go);
    // Survivors keep pointing at their old scene record; keep it alive.
    retired_.push_back(std::move(active_));
    if (retired_.size() > 8) retired_.erase(retired_.begin());
}

bool Scenes::Activate(std::unique_ptr<SceneBuild> build, std::unique_ptr<Scene> scene) {
    UnloadCurrent(scene.get());
    World& w = World::Get();
    // The old scene's objects must read as gone before the new ones wake ("set on creation if
    // empty" static references).
    w.FlushDestroyed();
    active_ = std::move(scene);
    w.activeScene = active_.get();
    // A scene starts in running time: a pause or a panel of the old one that stopped time must
    // not freeze the new one (a tap in its first frame would otherwise keep the stopped time
    // as the time to go back to).
    w.timeScale = 1;
    for (SceneObject* root : build->Roots()) w.EnterPlay(root);
    if (onSceneLoaded) onSceneLoaded(*active_);
    return true;
}

bool Scenes::LoadSceneNow(const std::string& name, std::string* error) {
    if (World::Get().RefuseInPhase("LoadSceneNow", "LoadScene, which switches at the end of the frame")) {
        if (error) *error = "LoadSceneNow inside a frame phase";
        return false;
    }
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->path = ScenePath(name);
    scene->buildIndex = BuildIndexOf(name);
    auto build = std::make_unique<SceneBuild>("scenes/" + name + ".json", scene.get());
    if (!build->StartFile(scene->path) || !build->RunToEnd()) {
        if (error) *error = build->Error();
        ReportError(build->Error());
        return false;
    }
    return Activate(std::move(build), std::move(scene));
}

bool Scenes::LoadSceneFromText(const std::string& name, const std::string& text, std::string* error) {
    if (World::Get().RefuseInPhase("LoadSceneFromText", "LoadScene, which switches at the end of the frame")) {
        if (error) *error = "LoadSceneFromText inside a frame phase";
        return false;
    }
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->buildIndex = BuildIndexOf(name);
    auto build = std::make_unique<SceneBuild>(name, scene.get());
    if (!build->StartText(text) || !build->RunToEnd()) {
        if (error) *error = build->Error();
        ReportError(build->Error());
        return false;
    }
    return Activate(std::move(build), std::move(scene));
}

void Scenes::EndOfFrame() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (!p.async) {
        std::string name = p.name;
        pending_.reset();
        LoadSceneNow(name);
        return;
    }
    StepAsync();
}

// Workers for decoding assets while a load's frames go on: one fewer than the hardware has, so
// that the frames keep a core; at most 4 (the files are few).
int Scenes::WorkerThreads() {
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(hardware - 1, 1, 4);
}

bool Scenes::LoadWaits() const { return headlessLoadsWait && World::Get().Headless(); }

// One step of an asynchronous load per frame: a build slice, or a poll of the load tasks, or the
// switch. Unless the load waits (headless), the switch never shares a frame with a slice.
void Scenes::StepAsync() {
    Pending& p = *pending_;
    auto fail = [&] {
        ReportError(p.build->Error());
        p.op->failed_ = true;
        p.op->done_ = true;
        pending_.reset();
    };
    if (p.read) {
        if (p.read->text.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        const bool started = p.build->StartParsed(p.read->text.get());
        p.read.reset();
        if (!started) return fail();
    }
    auto makeTasks = [&] {
        p.tasksMade = true;
        for (auto& make : taskFactories_)
            if (auto task = make(*p.scene)) p.tasks.push_back(std::move(task));
    };
    // The build and each layer's task have equal shares of the bar; a layer with nothing to do
    // has its share done. 1 only at the switch.
    auto report = [&](float buildDone) {
        const float shares = float(1 + taskFactories_.size());
        float done = buildDone;
        if (p.tasksMade) {
            done += float(taskFactories_.size() - p.tasks.size());
            for (auto& t : p.tasks) done += std::clamp(t->Progress(), 0.0f, 1.0f);
        }
        p.op->progress_ = std::max(p.op->progress_, std::min(0.999f, done / shares));
    };
    if (!p.build->Done()) {
        if (!p.build->Step(asyncSliceSeconds)) return fail();
        // Tasks start as soon as the objects exist: a worker gains the frame.
        if (p.build->Done()) makeTasks();
        report(p.build->Progress());
        if (!p.build->Done() || !LoadWaits()) return;
    }
    if (!p.tasksMade) makeTasks();
    if (LoadWaits())
        for (auto& t : p.tasks) t->Wait();
    bool ready = true;
    for (auto& t : p.tasks) ready = t->Poll() && ready;
    report(1.0f);
    if (!ready) return;
    p.op->progress_ = p.op->allowSceneActivation ? 1.0f : 0.9f;
    if (!p.op->allowSceneActivation) return;
    auto op = p.op;
    auto build = std::move(p.build);
    auto scene = std::move(p.scene);
    pending_.reset();
    Activate(std::move(build), std::move(scene));
    op->progress_ = 1;
    op->done_ = true;
}

}  // namespace engine
