#pragma once
// Files the fuzz targets need on disk live in one folder per process.
#include <filesystem>
#include <string>

namespace fuzz {

// This process's scratch folder (under /dev/shm when it can be), removed at exit.
const std::filesystem::path& ScratchDir();

// Writes `text` to `path`, whole; false when it cannot.
bool WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace fuzz
