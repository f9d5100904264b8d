/*
 * Keeps one shared list of layers in the order they were added; the press and key queries search
 * it from the back, so the newest willing layer wins.
 */
#include "engine/render/ScreenLayer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<ScreenLayer*>& Stack() {
    static std::vector<ScreenLayer*> s;
    return s;
}
}  // namespace

void AddScreenLayer(ScreenLayer* layer) {
    auto& s = Stack();
    if (layer && std::find(s.begin(), s.end(), layer) == s.end()) s.push_back(layer);
}

void RemoveScreenLayer(ScreenLayer* layer) {
    auto& s = Stack();
    s.erase(std::remove(s.begin(), s.end(), layer), s.end());
}

// The live list, not a copy: adding or removing a layer while looping over it can invalidate the
// loop's iterators.
const std::vector<ScreenLayer*>& ScreenLayers() { return Stack(); }

ScreenLayer* LayerTakingPresses() {
    const auto& s = Stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if ((*it)->TakesPresses()) return *it;
    return nullptr;
}

ScreenLayer* LayerTakingKeys() {
    const auto& s = Stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if ((*it)->TakesKeys()) return *it;
    return nullptr;
}

}  // namespace engine
