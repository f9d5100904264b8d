#pragma once
// The bathroom's background: a looping sound while the player is inside, with a random one-shot
// over it every `duration` seconds.
#include <memory>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Shape;
}

namespace game {
using namespace engine;

class BathRoomSounds : public Behaviour {
public:
    Ref<SoundPlayer> source;
    std::vector<std::shared_ptr<SoundClip>> clips;
    float duration = 5;

    void OnFirstFrame() override;
    void OnTriggerBegin(Shape* other) override;
    void OnTriggerEnd(Shape* other) override;
    Routine PlayClips();
    static void Reflect(TypeBuilder<BathRoomSounds>& t);
};

}  // namespace game
