#pragma once
// Instruments for the jingles and the music. Each adds one note to a track: it starts at `start`
// seconds, is held for `length` seconds where that applies, and its tail rings on after that.
// Partials above the track's Nyquist limit are left out so high notes do not alias.
#include "tools/synth/Dsp.h"

namespace synth {

void Glock(Track& t, double start, double hz, double amp);    // struck metal bar, bright
void Marimba(Track& t, double start, double hz, double amp);  // wooden bar, short
void EPiano(Track& t, double start, double length, double hz, double amp);  // soft FM keys
void Pluck(Track& t, double start, double length, double hz, double amp);   // harp or ukulele
void Bass(Track& t, double start, double length, double hz, double amp);
void Pad(Track& t, double start, double length, double hz, double amp);
// A horn; brightness is the FM index at full level (about 2 for a fanfare, under 1 for a soft one).
void Brass(Track& t, double start, double length, double hz, double amp, double brightness = 2.2);
void Kick(Track& t, double start, double amp);
void Shaker(Track& t, double start, double amp, Rng& rng);

}  // namespace synth
