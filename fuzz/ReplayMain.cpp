// The normal build's driver for a fuzz target: feeds every seed file, then a fixed, seeded set
// of simple mutations of them (truncations, byte flips and replacements, inserted, repeated and
// removed bytes) through LLVMFuzzerTestOneInput. It keeps the targets compiling and their corpus
// replayed in every test run; the real fuzzing is the clang build's (tools/fuzz.sh).
//   <target> [--mutations N] [--seed S] FILE_OR_FOLDER...
// An input that crashes the target is written to replay-crash-<target> in the working folder,
// ready for the libFuzzer build of the same target.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// Read by the crash handler: the input being run and where to save it.
const std::string* gCurrent = nullptr;
char gCrashPath[512];

void OnCrash(int sig) {
    if (gCurrent) {
        int fd = open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ssize_t w = write(fd, gCurrent->data(), gCurrent->size());
            (void)w;
            close(fd);
        }
        const char msg[] = "replay: this input crashed the target; saved as ";
        ssize_t w = write(2, msg, sizeof msg - 1);
        w = write(2, gCrashPath, std::strlen(gCrashPath));
        w = write(2, "\n", 1);
        (void)w;
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Bytes that keep a JSON text (or a number in it) well formed more often than a random one.
constexpr char kTokens[] = "0123456789-.eE+\"{}[],: tfn\\u\x00\xff";

void Mutate(std::string& s, std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    const int ops = 1 + int(rng() % 3);
    for (int k = 0; k < ops; ++k) {
        switch (rng() % 7) {
            case 0:  // truncate
                s.resize(pick(s.size() + 1));
                break;
            case 1:  // flip a bit
                if (!s.empty()) s[pick(s.size())] ^= char(1u << (rng() % 8));
                break;
            case 2:  // replace a byte with a token byte
                if (!s.empty()) s[pick(s.size())] = kTokens[pick(sizeof kTokens - 1)];
                break;
            case 3:  // insert a few random bytes
                s.insert(pick(s.size() + 1), std::string(1 + pick(4), char(rng())));
                break;
            case 4:  // insert a token byte
                s.insert(pick(s.size() + 1), 1, kTokens[pick(sizeof kTokens - 1)]);
                break;
            case 5: {  // repeat a span
                if (s.empty()) break;
                size_t at = pick(s.size()), len = 1 + pick(std::min<size_t>(64, s.size() - at));
                s.insert(pick(s.size() + 1), s.substr(at, len));
                break;
            }
            default: {  // remove a span
                if (s.empty()) break;
                size_t at = pick(s.size());
                s.erase(at, 1 + pick(std::min<size_t>(64, s.size() - at)));
                break;
            }
        }
    }
}

void Run(const std::string& input) {
    gCurrent = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    gCurrent = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 1000;
    unsigned long long seed = 1;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--mutations" && i + 1 < argc) mutations = std::atol(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (fs::is_directory(a)) {
            for (const auto& e : fs::directory_iterator(a))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (fs::is_regular_file(a)) {
            files.push_back(a);
        } else {
            std::fprintf(stderr, "replay: '%s' is neither a seed file nor a folder of them\n", a.c_str());
            return 2;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "replay: no seed files; usage: %s [--mutations N] [--seed S] FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    std::sort(files.begin(), files.end());  // the same order, and so the same mutations, everywhere

    const std::string name = fs::path(argv[0]).filename().string();
    std::snprintf(gCrashPath, sizeof gCrashPath, "replay-crash-%s", name.c_str());
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, OnCrash);

    std::vector<std::string> seeds;
    for (const fs::path& f : files) seeds.push_back(ReadFile(f));
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& s : seeds) Run(s);
    for (long m = 0; m < mutations; ++m) {
        std::mt19937_64 rng(seed * 0x9e3779b97f4a7c15ull + static_cast<unsigned long long>(m));
        std::string input = seeds[static_cast<size_t>(m) % seeds.size()];
        Mutate(input, rng);
        Run(input);
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %zu seed files and %ld mutations replayed in %.1f s\n", name.c_str(), seeds.size(), mutations, secs);
    return 0;
}
