// The bytes as the saved settings file: written as prefs.db (and, after the marker below, the rest
// as its -wal file) in a folder of this process, then the store opens it, reads the game's keys,
// writes some, closes and opens again. A writable file in a writable folder leaves the store two
// outcomes: use the file (a -wal that is not a write-ahead log set aside with one line), or move
// it aside with one line and start a fresh one. Either way it opens, its writes reach the file,
// and they are there when it opens again.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/PrefsStore.h"
#include "fuzz/FuzzLog.h"
#include "fuzz/FuzzPrefsInput.h"
#include "fuzz/FuzzScratch.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr const char* kGameKeys[] = {"TermsShown", "userConsent", "Volume", "Quality", "SelectedCharacter",
                                     "CompletedLevels", "Cash", "TotalCash"};

[[noreturn]] void Fail(const char* what, const LogCapture& log) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    for (const std::string& l : log.Lines()) std::fprintf(stderr, "  log: %s\n", l.c_str());
    std::abort();
}

int DamageLines(const LogCapture& log) {
    int n = 0;
    for (const std::string& l : log.Lines()) n += l.find("is damaged") != std::string::npos;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LogOnlyWhenAsked();
    const fs::path dir = fuzz::ScratchDir() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const fuzz::PrefsFiles files = fuzz::SplitPrefsInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fuzz::WriteFile(dir / "prefs.db", std::string(files.db))) std::abort();
    if (files.hasWal && !fuzz::WriteFile(dir / "prefs.db-wal", std::string(files.wal))) std::abort();

    PrefsStore store;
    int total = 0;
    {
        LogCapture log;
        if (!store.Open(dir.string())) Fail("the store neither used the file nor replaced it", log);
        if (DamageLines(log) > 1) Fail("more than one line for one damaged file", log);
        for (const char* key : kGameKeys) {
            if (store.HasKey(key)) (void)store.GetInt(key);
            else (void)store.GetInt(key, -1);
        }
        store.SetInt("Cash", 1234);
        const int old = store.GetInt("TotalCash");
        store.SetInt("TotalCash", old == INT_MAX ? 0 : old + 1);
        store.SetInt("FuzzKey", -7);
        total = store.GetInt("TotalCash");
        if (store.UnsavedCount() != 0) Fail("writes to a writable file in a writable folder did not reach it", log);
        store.Close();
    }
    LogCapture log;
    if (!store.Open(dir.string())) Fail("the store cannot open the file it wrote itself", log);
    if (DamageLines(log) != 0) Fail("the file the store wrote itself reads as damaged", log);
    if (store.GetInt("Cash") != 1234 || store.GetInt("TotalCash") != total || store.GetInt("FuzzKey") != -7)
        Fail("values the store had committed are gone after reopening", log);
    store.Close();
    return 0;
}
