#include "engine/services/StandInSettings.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Settings.h"

namespace engine::standin {
namespace {

double NonNegative(const char* path, double def) {
    const double v = Settings().GetNumber(path, def);
    if (std::isfinite(v) && v >= 0.0) return v;
    Log::Warning(std::string("Settings: '") + path +
                 "' must be a number of seconds, 0 or more; using the default.");
    return def;
}

}  // namespace

double LoadDelaySeconds() { return NonNegative("sdk.loadDelay", 1.0); }

double AutoCloseSeconds() { return NonNegative("sdk.autoCloseSeconds", 0.0); }

int FailLoads() {
    const double v = Settings().GetNumber("sdk.failLoads", 0.0);
    // The cap is tested before the cast, because converting a double beyond int's range is
    // undefined. 2.5 fails the floor test and gives 0.
    if (std::isfinite(v) && v >= 0.0 && v <= 1e6 && v == std::floor(v)) return static_cast<int>(v);
    Log::Warning("Settings: 'sdk.failLoads' must be a whole number, 0 or more; using 0.");
    return 0;
}

}  // namespace engine::standin
