#pragma once
// Assets shared by scenes (audio clips, sprites, fonts, animators): loaded once by name and kept
// in a registry. Each asset kind registers a loader; scene fields then name assets by path.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Pictures (sprites, textures) larger than this on a side are refused from their header, before
// anything is decoded: a small file can claim a picture that takes gigabytes.
inline constexpr int kMaxPictureSide = 4096;

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;  // e.g. "sounds/bell"
};

class Assets {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& name, const std::string& root, std::string& error)>;

    static Assets& Get();
    // The folder that holds scenes/, sounds/, pictures/ ... (SD_ASSETS_DIR, or ./assets).
    static std::string Root();
    static void SetRoot(std::string root);

    // A loader returns null with an error, or an asset. A file it finds but cannot use may give
    // a stand-in with the error set (a sound that plays nothing): Load logs the error once as a
    // warning and keeps the stand-in, so the scene naming it still loads.
    // anyThread: the loader touches nothing but its files and the asset it returns, so it may
    // run on a worker thread (Prefetch).
    template <class T>
    void RegisterLoader(std::string kind, Loader loader, bool anyThread = false) {
        loaders_[std::type_index(typeid(T))] = {std::move(kind), std::move(loader), anyThread};
    }
    template <class T>
    std::shared_ptr<T> Load(const std::string& name, std::string& error) {
        return std::dynamic_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), name, error));
    }
    template <class T>
    std::string KindName() const {
        auto it = loaders_.find(std::type_index(typeid(T)));
        return it == loaders_.end() ? "asset" : it->second.kind;
    }
    // Puts an asset made in code (tests, generated sprites) under a name.
    template <class T>
    void Put(const std::string& name, std::shared_ptr<T> asset) {
        asset->name = name;
        cache_[{std::type_index(typeid(T)), name}] = asset;
    }
    void Clear() { cache_.clear(); }
    bool IsLoaded(std::type_index type, const std::string& name) const { return cache_.count({type, name}) != 0; }

    // Loads ahead, on `threads` worker threads, the assets named by (type, name) that are not
    // loaded yet and whose loaders may run there (an asynchronous scene load, so that decoding
    // stays out of its frames). Take, on the main thread, puts what loaded into the registry;
    // what failed or stood in is left for the main thread's own Load, which reports it.
    // Destroying it unfinished waits.
    class Prefetch {
    public:
        bool Ready() const;
        void Take();  // waits when not Ready

    private:
        friend class Assets;
        struct Job {
            std::type_index type;
            std::string name;
            Loader loader;  // a copy: the worker never reads the registry
            std::shared_ptr<Asset> asset;
        };
        std::vector<Job> jobs_;
        std::vector<std::future<void>> done_;
    };
    std::unique_ptr<Prefetch> StartPrefetch(const std::vector<std::pair<std::type_index, std::string>>& typeAndName,
                                            int threads = 1);
    size_t CachedCount() const { return cache_.size(); }
    // A path inside the assets folder that cannot climb out of it.
    static bool ValidName(const std::string& name);

private:
    std::shared_ptr<Asset> LoadAny(std::type_index type, const std::string& name, std::string& error);
    struct Entry {
        std::string kind;
        Loader loader;
        bool anyThread = false;
    };
    std::map<std::type_index, Entry> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
};

}  // namespace engine
