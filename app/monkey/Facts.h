#pragma once
// The facts the stuck watch judges, read from the game as it stands after a frame.
#include "app/monkey/Watch.h"

namespace schoolday {

class Sight;

// `sight` must have looked at this frame already.
ScreenFacts ReadScreen(const Sight& sight);

}  // namespace schoolday
