// The monkey test: random human input into the game, frame after frame, through the same SDL
// event path a phone's touches take; it must neither crash nor get stuck, and afterwards a day
// must still be playable to completion. Prints a summary; exits non-zero when it got stuck or
// the day could not be finished.
#include <cstdio>
#include <string>

#include "app/monkey/Monkey.h"

int main(int argc, char** argv) {
    schoolday::MonkeyOptions o;
    bool help = false;
    std::string err;
    if (!schoolday::ParseMonkeyArgs(argc, argv, o, help, &err)) {
        std::fprintf(stderr, "schoolday-monkey: %s (try --help)\n", err.c_str());
        return 64;
    }
    if (help) {
        std::printf(
            "schoolday-monkey [--frames N] [--seed N] [--data-dir DIR] [--platform android] [--from-start | --scene NAME]\n"
            "                 [--recover-every N] [--finish-day D] [--no-finish]\n"
            "  Starts at the first screen (--from-start, the default) or in the scene NAME; every N frames\n"
            "  (--recover-every) and at the end the finisher plays day D (by default the next day not yet\n"
            "  completed) to completion.\n");
        return 0;
    }
    return schoolday::Monkey(o).Run();
}
