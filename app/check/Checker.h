#pragma once
// The scene checker: loads every scene, prefab, animator and asset and checks the invariants the
// game's behaviours rely on. One line per problem: "file: object path: what is wrong".
#include <string>
#include <vector>

namespace schoolday {

class Checker {
public:
    // Checks everything under the assets folder the runtime uses. Returns the problems.
    std::vector<std::string> CheckAll();
    std::vector<std::string> CheckScene(const std::string& name);
    std::vector<std::string> CheckPrefabs();
    std::vector<std::string> CheckAnimationControllers();
    std::vector<std::string> CheckSounds();
    std::vector<std::string> CheckBuildList();
    // The lines only the game's code says have their speech.
    std::vector<std::string> CheckCodeLines();
    // Another language: every text has its translation and every line its speech in it.
    std::vector<std::string> CheckLanguage(const std::string& code);
};

}  // namespace schoolday
