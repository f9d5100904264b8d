#include "game/core/SoundManager.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"

namespace game {

Ref<SoundManager> SoundManager::Instance;
Ref<AudioManager> AudioManager::audioManager;

void SoundManager::OnFirstFrame() { Instance = this; }  // the last one to start wins

void SoundManager::PlayIndex(int index) {
    if (index < 0 || index >= int(My_Sounds.size())) {
        Log::Warning("SoundManager: My_Sounds has no entry " + std::to_string(index) + " (it holds " + std::to_string(My_Sounds.size()) +
                     "); the scene must give at least 6 clips");
        return;
    }
    if (SoundPlayer* s = Sound.Get()) s->PlayOnce(My_Sounds[size_t(index)]);
}

void SoundManager::Reflect(TypeBuilder<SoundManager>& t) {
    t.Field("My_Sounds", &SoundManager::My_Sounds);
    t.Field("Sound", &SoundManager::Sound);
}

void AudioManager::OnCreate() {
    if (!audioManager) audioManager = this;  // the first one wins
}

void AudioManager::OnFirstFrame() { source = Get<SoundPlayer>(); }

void AudioManager::PlaySound(std::shared_ptr<SoundClip> clip) {
    if (SoundPlayer* s = source.Get()) s->PlayOnce(clip);
}

void AudioManager::Reflect(TypeBuilder<AudioManager>& t) {
    t.Field("source", &AudioManager::source);
    t.Method("PlaySound", &AudioManager::PlaySound);
}

}  // namespace game
