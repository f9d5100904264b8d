/*
 * Looks up parameters and states by name hash and supplies a shared placeholder asset. Both
 * lookups go through one binary search over (hash, index) pairs, so the tables must be sorted by
 * hash before use.
 */
#include "engine/anim/AnimatorControllerAsset.h"

#include <algorithm>

namespace engine {

namespace {

// With pairs (-5,2), (3,0), (9,1), hash 3 gives index 0; hash 4 stops at 9, which differs, and
// gives -1.
int FindByHash(const std::vector<std::pair<int32_t, int>>& lookup, int32_t hash) {
    auto it = std::lower_bound(lookup.begin(), lookup.end(), hash,
                               [](const std::pair<int32_t, int>& e, int32_t h) { return e.first < h; });
    return (it != lookup.end() && it->first == hash) ? it->second : -1;
}

}  // namespace

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

int AnimatorControllerAsset::Layer::FindState(int32_t hash) const {
    return FindByHash(stateLookup, hash);
}

int AnimatorControllerAsset::FindParameter(int32_t hash) const {
    return FindByHash(parameterLookup_, hash);
}

// Built once on first call; each caller shares the same instance.
std::shared_ptr<const AnimatorControllerAsset> AnimatorControllerAsset::Empty() {
    static const std::shared_ptr<const AnimatorControllerAsset> empty = [] {
        auto asset = std::make_shared<AnimatorControllerAsset>();
        asset->name_ = "(no controller)";
        return std::shared_ptr<const AnimatorControllerAsset>(std::move(asset));
    }();
    return empty;
}

}  // namespace engine
