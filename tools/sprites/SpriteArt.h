#pragma once
// The game's picture sprites: ~30 pictures children know (fruit, animals, school things,
// vehicles) from the colour emoji font, and the UI shapes drawn in code.
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace sprites {

struct Picture {
    const char* name;   // file name under pics/
    const char* emoji;  // UTF-8
};
const std::vector<Picture>& Pictures();
// Icons beside the buttons' words, icons/<name>.png from colour emoji.
const std::vector<Picture>& Icons();

struct UiSprite {
    const char* name;  // file name under ui/
    engine::Bitmap (*draw)();
};
const std::vector<UiSprite>& UiSprites();

}  // namespace sprites
