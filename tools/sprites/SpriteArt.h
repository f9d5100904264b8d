#pragma once
// The game's picture sprites: the quiz pictures children know in seven themes (animals, food,
// school things, vehicles, body, colours and shapes, numbers), most from the colour emoji font and
// the colours, shapes and numbers drawn in code; and the UI shapes drawn in code.
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace sprites {

struct Picture {
    const char* name;   // file name under pics/
    const char* emoji;  // UTF-8; empty when `draw` makes the picture
    const char* theme = nullptr;  // quiz pictures: one of Themes()
    const char* also = nullptr;   // quiz pictures: second names a child may say, comma-separated
    engine::Bitmap (*draw)() = nullptr;
};
// The quiz pictures, written with pics/catalogue.json (name, theme, second names).
const std::vector<Picture>& Pictures();
const std::vector<const char*>& Themes();
// Icons beside the buttons' words, icons/<name>.png from colour emoji.
const std::vector<Picture>& Icons();

struct UiSprite {
    const char* name;  // file name under ui/
    engine::Bitmap (*draw)();
};
const std::vector<UiSprite>& UiSprites();

}  // namespace sprites
