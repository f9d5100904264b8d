/*
 * Picks the spoken name of a button from the sprite it shows. Now reads the image on each call, so
 * a switch need not report that its picture changed.
 */
#include "game/core/SpokenName.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace game {

// Falls back to text without an image, a sprite or a match. If a sprite is listed twice, the first
// entry wins.
std::string SpokenName::Now() const {
    if (const Image* img = Get<Image>(); img && img->sprite)
        for (size_t i = 0; i < sprites.size() && i < names.size(); ++i)
            if (sprites[i] == img->sprite->name) return names[i];
    return text;
}

void SpokenName::OnCreate() {
    if (sprites.size() != names.size())
        Log::Warning("SpokenName on '" + name() + "': " + std::to_string(sprites.size()) + " sprites but " +
                     std::to_string(names.size()) + " names; the extra ones are never said");
}

void SpokenName::Reflect(TypeBuilder<SpokenName>& t) {
    t.Field("text", &SpokenName::text);
    t.Field("sprites", &SpokenName::sprites);
    t.Field("names", &SpokenName::names);
}

}  // namespace game
