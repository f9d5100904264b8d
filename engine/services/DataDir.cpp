/*
 * Chooses the data folder on first use and keeps the answer in one shared state. SetOverride and
 * ResetForTests do no disk work themselves; they only drop the answer, and the next Path()
 * resolves and creates the folder again.
 */
#include "engine/services/DataDir.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct DataDirState {
    std::string overridePath;
    std::filesystem::path resolved;
    bool ready = false;
};

DataDirState& State() {
    static DataDirState s;
    return s;
}

// XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
std::filesystem::path DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "schoolday";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "schoolday";
    Log::Warning("DataDir: neither XDG_DATA_HOME nor HOME is set; using ./schoolday-data. "
                 "Pass --data-dir to choose the folder.");
    return std::filesystem::path("schoolday-data");
}

}  // namespace

void DataDir::SetOverride(const std::string& path) {
    DataDirState& s = State();
    s.overridePath = path;
    // References handed out by Path() point at the stored path itself, so they change when the
    // next Path() resolves anew.
    s.ready = false;
}

const std::filesystem::path& DataDir::Path() {
    DataDirState& s = State();
    if (s.ready) return s.resolved;
    s.resolved = s.overridePath.empty() ? DefaultPath() : std::filesystem::path(s.overridePath);
    // Set before the folder is created, so a failed creation is not tried or logged again on later
    // calls.
    s.ready = true;
    std::error_code ec;
    std::filesystem::create_directories(s.resolved, ec);
    if (ec || !std::filesystem::is_directory(s.resolved, ec)) {
        Log::Error("DataDir: cannot create the data folder '" + s.resolved.string() + "' (" +
                   (ec ? ec.message() : std::string("a file is in the way")) +
                   "). Pass --data-dir with a writable folder.");
    }
    return s.resolved;
}

void DataDir::ResetForTests() { State() = DataDirState{}; }

}  // namespace engine
