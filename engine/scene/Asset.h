#pragma once
// Assets shared by scenes (audio clips, sprites, fonts, animators): loaded once by name and kept
// in a registry. Each asset kind registers a loader; scene fields then name assets by path.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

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

    template <class T>
    void RegisterLoader(std::string kind, Loader loader) {
        loaders_[std::type_index(typeid(T))] = {std::move(kind), std::move(loader)};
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
    size_t CachedCount() const { return cache_.size(); }

private:
    std::shared_ptr<Asset> LoadAny(std::type_index type, const std::string& name, std::string& error);
    struct Entry {
        std::string kind;
        Loader loader;
    };
    std::map<std::type_index, Entry> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
};

}  // namespace engine
