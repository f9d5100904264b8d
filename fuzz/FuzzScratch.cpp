#include "fuzz/FuzzScratch.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {
namespace fs = std::filesystem;

namespace {
constexpr const char* kPrefix = "schoolday-fuzz-";

void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(ScratchDir(), ec);
}

// A run that crashed (the fuzzer's whole point) never reached its exit handler: its folder stays
// until a later run finds that no process has its number any more.
void RemoveLeftovers(const fs::path& base) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + std::strlen(kPrefix), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
}
}  // namespace

const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        // Files are written per input: memory-backed storage keeps that off the disk.
        fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
        RemoveLeftovers(base);
        fs::path d = base / (kPrefix + std::to_string(getpid()));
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
