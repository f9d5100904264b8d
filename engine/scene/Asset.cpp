#include "engine/scene/Asset.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::string& RootOverride() {
    static std::string r;
    return r;
}
}  // namespace

Assets& Assets::Get() {
    static Assets a;
    return a;
}

// The first folder of these that holds a build list: ./assets (a run from the source tree), the
// installed folder beside the executable's bin/, an assets folder next to the executable, and
// the source tree's (a build run from any folder). None: "assets", so the line names what is missing.
std::string FindRoot() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates{"assets"};
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        candidates.push_back(exe.parent_path() / SD_INSTALLED_ASSETS_REL);
        candidates.push_back(exe.parent_path() / "assets");
    }
    candidates.push_back(SD_SOURCE_ASSETS_DIR);
    for (const fs::path& c : candidates)
        if (fs::is_regular_file(c / "scenes" / "build.json", ec)) return c.lexically_normal().string();
    return "assets";
}

std::string Assets::Root() {
    if (!RootOverride().empty()) return RootOverride();
    if (const char* e = std::getenv("SD_ASSETS_DIR"); e && *e) return e;
    static const std::string found = FindRoot();
    return found;
}

void Assets::SetRoot(std::string root) { RootOverride() = std::move(root); }

// Names are paths inside the assets folder; nothing may climb out of it.
bool Assets::ValidName(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name[0] != '/' && name.find('\\') == std::string::npos;
}

std::shared_ptr<Asset> Assets::LoadAny(std::type_index type, const std::string& name, std::string& error) {
    if (auto it = cache_.find({type, name}); it != cache_.end()) return it->second;
    auto l = loaders_.find(type);
    if (l == loaders_.end()) {
        error = "no loader for this kind of asset ('" + name + "')";
        return nullptr;
    }
    if (!ValidName(name)) {
        error = l->second.kind + " '" + name + "' is not a valid asset name";
        return nullptr;
    }
    std::shared_ptr<Asset> a = l->second.loader(name, Root(), error);
    if (!a) {
        if (error.empty()) error = l->second.kind + " '" + name + "' not found";
        return nullptr;
    }
    if (!error.empty()) {
        Log::Warning(error);
        error.clear();
    }
    a->name = name;
    cache_[{type, name}] = a;
    return a;
}

std::unique_ptr<Assets::Prefetch> Assets::StartPrefetch(const std::vector<std::pair<std::type_index, std::string>>& typeAndName,
                                                        int threads) {
    auto p = std::make_unique<Prefetch>();
    std::set<std::pair<std::type_index, std::string>> queued;
    for (const auto& [type, name] : typeAndName) {
        auto l = loaders_.find(type);
        if (l == loaders_.end() || !l->second.anyThread || !ValidName(name) || cache_.count({type, name})) continue;
        if (queued.insert({type, name}).second) p->jobs_.push_back({type, name, l->second.loader, nullptr});
    }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads decodes them now, on the main thread.
    for (Prefetch::Job& j : p->jobs_) {
        std::string error;
        j.asset = j.loader(j.name, Root(), error);
        if (!error.empty()) j.asset = nullptr;
    }
    return p;
#endif
    // Each worker takes every n-th job; none when everything is loaded already.
    const size_t n = std::min(p->jobs_.size(), size_t(std::max(threads, 1)));
    for (size_t first = 0; first < n; ++first)
        p->done_.push_back(std::async(std::launch::async, [jobs = &p->jobs_, first, n, root = Root()] {
            for (size_t i = first; i < jobs->size(); i += n) {
                Prefetch::Job& j = (*jobs)[i];
                std::string error;
                j.asset = j.loader(j.name, root, error);
                if (!error.empty()) j.asset = nullptr;  // a stand-in: the main thread's Load logs why
            }
        }));
    return p;
}

bool Assets::Prefetch::Ready() const {
    for (auto& d : done_)
        if (d.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    return true;
}

void Assets::Prefetch::Take() {
    for (auto& d : done_) d.wait();
    Assets& a = Assets::Get();
    for (auto& j : jobs_) {
        if (!j.asset) continue;
        j.asset->name = j.name;
        a.cache_.emplace(std::make_pair(j.type, j.name), std::move(j.asset));  // an asset loaded meanwhile stays
    }
    jobs_.clear();
}

}  // namespace engine
