#include "engine/scene/Asset.h"

#include <cstdlib>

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

std::string Assets::Root() {
    if (!RootOverride().empty()) return RootOverride();
    if (const char* e = std::getenv("SD_ASSETS_DIR"); e && *e) return e;
    return "assets";
}

void Assets::SetRoot(std::string root) { RootOverride() = std::move(root); }

std::shared_ptr<Asset> Assets::LoadAny(std::type_index type, const std::string& name, std::string& error) {
    if (auto it = cache_.find({type, name}); it != cache_.end()) return it->second;
    auto l = loaders_.find(type);
    if (l == loaders_.end()) {
        error = "no loader for this kind of asset ('" + name + "')";
        return nullptr;
    }
    // Names are paths inside the assets folder; nothing may climb out of it.
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/' || name.find('\\') != std::string::npos) {
        error = l->second.kind + " '" + name + "' is not a valid asset name";
        return nullptr;
    }
    std::shared_ptr<Asset> a = l->second.loader(name, Root(), error);
    if (!a) {
        if (error.empty()) error = l->second.kind + " '" + name + "' not found";
        return nullptr;
    }
    a->name = name;
    cache_[{type, name}] = a;
    return a;
}

}  // namespace engine
