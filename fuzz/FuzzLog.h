#pragma once
// The game's log stays quiet through millions of runs; SD_FUZZ_LOG=1 shows it while reproducing
// a finding.
#include <cstdlib>

#include "engine/core/Log.h"

namespace fuzz {

inline void LogOnlyWhenAsked() {
    static const bool once = [] {
        const char* log = std::getenv("SD_FUZZ_LOG");
        engine::Log::SetStdout(log && *log == '1');
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
