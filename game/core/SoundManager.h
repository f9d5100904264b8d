#pragma once
// The two shared sound players other classes call through their static references.
#include <memory>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"

namespace game {
using namespace engine;

// Numbered effects: 0 wrong answer, 1 level failed, 2 celebration, 4 background change,
// 5 right answer. Callers play My_Sounds[i] on Sound themselves; PlayIndex guards the index.
class SoundManager : public Behaviour {
public:
    static Ref<SoundManager> Instance;
    std::vector<std::shared_ptr<SoundClip>> My_Sounds;
    Ref<SoundPlayer> Sound;

    void OnFirstFrame() override;
    // Plays My_Sounds[index] once on Sound; an index the scene does not hold logs one line.
    void PlayIndex(int index);
    static void Reflect(TypeBuilder<SoundManager>& t);
};

class AudioManager : public Behaviour {
public:
    static Ref<AudioManager> audioManager;
    Ref<SoundPlayer> source;

    void OnCreate() override;
    void OnFirstFrame() override;
    void PlaySound(std::shared_ptr<SoundClip> clip);
    static void Reflect(TypeBuilder<AudioManager>& t);
};

}  // namespace game
