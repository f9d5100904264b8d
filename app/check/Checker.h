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
    // The picture catalogue: each picture's PNG, theme and speech.
    std::vector<std::string> CheckPictures();
    // A teacher's picture pack (`schoolday-check --pack DIR`): problems (the game refuses the
    // pack) and notes (it plays, a picture is silent), one line each saying what to fix.
    struct PackCheck {
        std::vector<std::string> problems, notes;
        size_t pictures = 0, silent = 0;
    };
    PackCheck CheckPack(const std::string& dir);
    // Another language: every text has its translation and every line its speech in it.
    std::vector<std::string> CheckLanguage(const std::string& code);
};

}  // namespace schoolday
