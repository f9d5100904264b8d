#pragma once
// The soak: many days in one process, cycling through days 1-10 the ways a child goes on
// (next-day button, back to the main menu, the level selection), with a failed day restarted
// and a day restarted from the pause panel now and then. One line per day with the resident
// memory and the engine's live counts; at the end of each cycle the same figures on the main
// menu after a settle, which must not grow past the first cycle's (resident memory by less than
// 2 %, the live counts not at all).
#include <cstddef>
#include <string>

namespace schoolday {

class AutoPlayer;

struct SoakFigures {
    long residentKb = 0;
    // Resident and not file-backed (statm resident - shared): what the game holds itself. The
    // rest comes and goes as the system drops and reloads library and font pages.
    long ownKb = 0;
    long heapKb = 0;  // malloc'd and not freed: tells a leak from a heap that is only fragmented
    std::size_t objects = 0, routines = 0, invocations = 0;
    int voices = 0;
};

SoakFigures TakeSoakFigures();
std::string SoakFiguresText(const SoakFigures& f);

// Plays `days` days from the start scene. 0 when every day completed and nothing grew.
int RunSoak(AutoPlayer& player, int days);

}  // namespace schoolday
