#pragma once
// What a button with no word on it says when it is held: the sound switch, the speaker, the
// pause and close buttons. A switch says what it shows now: while the button's picture is one of
// `sprites`, the name at the same place in `names` is said instead of `text`.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class SpokenName : public Behaviour {
public:
    std::string text;
    std::vector<std::string> sprites;  // sprite names as the scenes give them ("ui/sound_off")
    std::vector<std::string> names;

    // The name for what the button shows now.
    std::string Now() const;
    void OnCreate() override;
    static void Reflect(TypeBuilder<SpokenName>& t);
};

}  // namespace game
