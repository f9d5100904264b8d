// schoolday-check: one line per problem in the shipped scenes and assets; exit 0 only when none.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/check/Checker.h"
#include "app/common/Runtime.h"
#include "engine/core/Log.h"

// Exits with 64 for a bad command line, 1 for problems found or a failed start, and 0 for --help
// or a check without problems. Once Runtime::Init has succeeded, both ways out shut the runtime
// down before the temporary folder is removed, so the saved settings are closed before their
// folder goes.
int main(int argc, char** argv) {
    // --pack DIR checks a teacher's picture pack instead of the shipped assets.
    std::string pack;
    // CommandLine::Parse refuses flags it does not know, so --pack and its value are taken out
    // first and the rest is passed on in order: `--pack p --data-dir d` leaves the program name,
    // `--data-dir` and `d`.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string(argv[i]) == "--pack") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "schoolday-check: --pack needs the pack's folder\n");
                return 64;
            }
            pack = argv[++i];
            // An empty pack means further down that none was asked for, so an empty argument
            // becomes the current folder and still selects the pack check.
            if (pack.empty()) pack = ".";
            continue;
        }
        args.push_back(argv[i]);
    }
    argc = int(args.size());
    argv = args.data();
    schoolday::CommandLine cl;
    std::string err;
    if (!cl.Parse(argc, argv, &err)) {
        std::fprintf(stderr, "schoolday-check: %s\n", err.c_str());
        return 64;
    }
    if (cl.help) {
        std::printf("schoolday-check [--data-dir DIR] [--pack PACK_DIR]\n"
                    "  loads every scene, prefab, animation controller and sound and prints one line per problem;\n"
                    "  exits 0 only when there is none\n"
                    "  --pack PACK_DIR: checks a picture pack (pack.json, the pictures, their speech) instead\n");
        return 0;
    }
    // Loading logs what it refuses; the checker prints each problem once itself.
    engine::Log::SetStdout(false);
    // Without --data-dir: a fresh folder of this run's own, so that two checks never share one.
    std::string ownDir;
    if (cl.runtime.dataDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "schoolday-check-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so tmpl holds the real folder name afterwards.
        if (!::mkdtemp(tmpl.data())) {
            std::printf("schoolday-check: cannot make a temporary data folder in %s\n", std::filesystem::temp_directory_path().c_str());
            return 1;
        }
        // ownDir stays empty when the user named a data folder, which is what keeps removeOwnDir
        // from deleting it.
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
    if (!pack.empty()) {
        const auto r = checker.CheckPack(pack);
        for (auto& p : r.problems) std::printf("%s\n", p.c_str());
        for (auto& n : r.notes) std::printf("note: %s\n", n.c_str());
        // Notes alone leave the exit code at 0; only problems make it 1.
        if (r.problems.empty())
            std::printf("schoolday-check: the pack is good: %zu picture%s, %zu without speech; copy its folder into packs/ in the "
                        "game's data folder\n", r.pictures, r.pictures == 1 ? "" : "s", r.silent);
        else
            std::printf("schoolday-check: %zu problem%s: the game does not use this pack until they are fixed\n", r.problems.size(),
                        r.problems.size() == 1 ? "" : "s");
        schoolday::Runtime::Shutdown();
        removeOwnDir();
        return r.problems.empty() ? 0 : 1;
    }
    auto problems = checker.CheckAll();
    for (auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("schoolday-check: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    schoolday::Runtime::Shutdown();
    removeOwnDir();
    return problems.empty() ? 0 : 1;
}
