// schoolday-check: one line per problem in the shipped scenes and assets; exit 0 only when none.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/check/Checker.h"
#include "app/common/Runtime.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    schoolday::CommandLine cl;
    std::string err;
    if (!cl.Parse(argc, argv, &err)) {
        std::fprintf(stderr, "schoolday-check: %s\n", err.c_str());
        return 64;
    }
    if (cl.help) {
        std::printf("schoolday-check [--data-dir DIR]\n"
                    "  loads every scene, prefab, animation controller and sound and prints one line per problem;\n"
                    "  exits 0 only when there is none\n");
        return 0;
    }
    // Loading logs what it refuses; the checker prints each problem once itself.
    engine::Log::SetStdout(false);
    // Without --data-dir: a fresh folder of this run's own, so that two checks never share one.
    std::string ownDir;
    if (cl.runtime.dataDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "schoolday-check-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) {
            std::printf("schoolday-check: cannot make a temporary data folder in %s\n", std::filesystem::temp_directory_path().c_str());
            return 1;
        }
        ownDir = cl.runtime.dataDir = tmpl;
    }
    auto removeOwnDir = [&] {
        std::error_code ec;
        if (!ownDir.empty()) std::filesystem::remove_all(ownDir, ec);
    };
    if (!schoolday::Runtime::Init(cl.runtime, &err)) {
        std::printf("%s\n", err.c_str());
        removeOwnDir();
        return 1;
    }
    schoolday::Checker checker;
    auto problems = checker.CheckAll();
    for (auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("schoolday-check: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    schoolday::Runtime::Shutdown();
    removeOwnDir();
    return problems.empty() ? 0 : 1;
}
