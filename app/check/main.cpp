// schoolday-check: one line per problem in the shipped scenes and assets; exit 0 only when none.
#include <cstdio>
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
    // Loading logs what it refuses; the checker prints each problem once itself.
    engine::Log::SetStdout(false);
    cl.runtime.dataDir = cl.runtime.dataDir.empty() ? "/tmp/schoolday-check" : cl.runtime.dataDir;
    if (!schoolday::Runtime::Init(cl.runtime, &err)) {
        std::printf("%s\n", err.c_str());
        return 1;
    }
    schoolday::Checker checker;
    auto problems = checker.CheckAll();
    for (auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("schoolday-check: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    schoolday::Runtime::Shutdown();
    return problems.empty() ? 0 : 1;
}
