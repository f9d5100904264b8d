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

    // Quiet music under the task screens: while one of QuietUnder is open the level music
    // (Manager.GamePlayMusic) fades down to QuietLevel of its own volume (0.25, about -12 dB)
    // over FadeSeconds of real time, and back up once none is open.
    std::vector<Ref<SceneObject>> QuietUnder;
    float QuietLevel = 0.25f;
    float FadeSeconds = 0.5f;
    // The music's gain now: 1 at its own level, QuietLevel when fully quiet.
    float MusicGain() const { return gain_; }
    // Whether the music goes quiet (rather than being paused) under the screen that holds
    // `go`: one of the current sound manager's QuietUnder is `go` or one of its parents.
    static bool QuietensUnder(const SceneObject* go);

    void OnFirstFrame() override;
    void OnFrame() override;
    // Plays My_Sounds[index] once on Sound; an index the scene does not hold logs one line.
    void PlayIndex(int index);
    static void Reflect(TypeBuilder<SoundManager>& t);

private:
    float gain_ = 1;
    float own_ = -1;  // the music's own volume, while it is held down
    float set_ = -1;  // the volume last given to it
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
