#pragma once
// The user's data folder: saved settings and the analytics file live here.
// $XDG_DATA_HOME/schoolday, else $HOME/.local/share/schoolday; `--data-dir` overrides both.
#include <filesystem>
#include <string>

namespace engine {

class DataDir {
public:
    // The `--data-dir` flag. An empty path goes back to the XDG location.
    static void SetOverride(const std::string& path);

    // Creates the folder the first time a path is asked for. A folder that cannot be created is
    // logged once and still returned: whoever opens a file there reports its own failure.
    static const std::filesystem::path& Path();

    // Forgets the override and the created folder, so the next Path() looks again.
    static void ResetForTests();
};

}  // namespace engine
