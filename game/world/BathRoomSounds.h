#pragma once
// The bathroom's background: a looping sound while the player is inside, with a random one-shot
// over it every `duration` seconds.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Collider;
}

namespace game {
using namespace engine;

class BathRoomSounds : public Behaviour {
public:
    Ref<AudioSource> source;
    std::vector<std::shared_ptr<AudioClip>> clips;
    float duration = 5;

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    Routine PlayClips();
    static void Reflect(TypeBuilder<BathRoomSounds>& t);
};

}  // namespace game
