#pragma once
// The monkey test: the game from its first screen, fed random human input every frame through
// the window's SDL event path, watched for stuck states, and handed at the end (and every so
// often) to the finisher, which must still be able to play a day to completion.
#include <cstdint>
#include <string>

#include "app/common/Runtime.h"
#include "app/monkey/Watch.h"

namespace schoolday {

struct MonkeyOptions {
    RuntimeOptions runtime;
    long frames = 100000;
    uint64_t seed = 1;
    std::string scene;       // start here instead of the first screen
    long recoverEvery = 0;   // frames between finisher checks (0: only at the end)
    int finishDay = 0;       // 0: the next day not yet completed
    bool finish = true;      // hand over to the finisher at the end
    WatchLimits limits;
};

class Monkey {
public:
    explicit Monkey(MonkeyOptions o) : o_(std::move(o)) {}
    // 0 when the game neither got stuck nor failed the finisher; 1 when it did; 2 when it
    // could not start; 3 when there is no window to send input to.
    int Run();

private:
    MonkeyOptions o_;
};

// Splits the monkey's own options from those the runtime parses.
bool ParseMonkeyArgs(int argc, char** argv, MonkeyOptions& o, bool& help, std::string* error);

}  // namespace schoolday
