#pragma once
#include <string>

namespace engine {
// A loaded scene: the objects created from one scene file share it.
struct Scene {
    std::string name;
    std::string path;
    int buildIndex = -1;
};
}  // namespace engine
