/*
 * Lookup side of the controller asset: parameters and states are found by name hash in sorted
 * tables of (hash, index), and one shared empty graph is provided.
 */
#include "engine/anim/AnimationGraph.h"

#include <algorithm>

namespace engine {

namespace {

// Binary search, so the table must already be sorted by hash. lower_bound may stop at a larger
// hash or at the end, hence both checks before the index is used.
int FindByHash(const std::vector<std::pair<int32_t, int>>& lookup, int32_t hash) {
    auto it = std::lower_bound(lookup.begin(), lookup.end(), hash,
                               [](const std::pair<int32_t, int>& e, int32_t h) { return e.first < h; });
    return (it != lookup.end() && it->first == hash) ? it->second : -1;
}

}  // namespace

const char* AnimationParameterTypeName(AnimationParameterType type) {
    switch (type) {
        case AnimationParameterType::Float: return "float";
        case AnimationParameterType::Int: return "int";
        case AnimationParameterType::Bool: return "bool";
        case AnimationParameterType::Trigger: return "trigger";
    }
    return "?";
}

int AnimationGraph::Layer::FindState(int32_t hash) const {
    return FindByHash(stateLookup, hash);
}

int AnimationGraph::FindParameter(int32_t hash) const {
    return FindByHash(parameterLookup_, hash);
}

std::shared_ptr<const AnimationGraph> AnimationGraph::Empty() {
    // Built once, on the first call; later callers share the same object.
    static const std::shared_ptr<const AnimationGraph> empty = [] {
        auto asset = std::make_shared<AnimationGraph>();
        asset->name_ = "(no controller)";
        return std::shared_ptr<const AnimationGraph>(std::move(asset));
    }();
    return empty;
}

}  // namespace engine
