#include "fuzz/FuzzScratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fuzz {
namespace fs = std::filesystem;

namespace {
void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(ScratchDir(), ec);
}
}  // namespace

const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        // Files are written per input: memory-backed storage keeps that off the disk.
        fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        fs::path d = base / ("schoolday-fuzz-" + std::to_string(getpid()));
        fs::remove_all(d, ec);
        fs::create_directories(d, ec);
        if (ec) {
            std::fprintf(stderr, "fuzz: cannot create the scratch folder %s: %s\n", d.c_str(), ec.message().c_str());
            std::abort();
        }
        return d;
    }();
    static const bool cleanup = std::atexit(RemoveScratch) == 0;
    (void)cleanup;
    return dir;
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return bool(out.flush());
}

}  // namespace fuzz
