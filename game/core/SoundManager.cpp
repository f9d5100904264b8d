/*
 * Plays shared sound effects and holds the level music down while certain screens are open. Each
 * frame OnFrame compares the gain it wants with gain_ and moves it one step, writing the product
 * of own_ and gain_ to the music player that Manager holds. A negative own_ means the music is at
 * its own level and is being left alone. AudioManager is independent of this and plays whatever
 * clip it is handed.
 */
#include "game/core/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/Manager.h"

namespace game {

Ref<SoundManager> SoundManager::Instance;
Ref<AudioManager> AudioManager::audioManager;

void SoundManager::OnFirstFrame() { Instance = this; }  // the last one to start wins

void SoundManager::OnFrame() {
    bool quiet = false;
    for (auto& screen : QuietUnder) quiet = quiet || (screen && screen->IsActiveInTree());
    // Kept above zero because the logarithms below and the division by gain_ need a positive gain.
    const float floor = std::clamp(QuietLevel, 0.001f, 1.0f);
    const float want = quiet ? floor : 1.0f;
    if (gain_ == want && own_ < 0) return;
    Manager* m = Manager::manager.Get();
    SoundPlayer* music = m ? m->GamePlayMusic.Get() : nullptr;
    if (!music) return;
    // Someone else set the music's volume while it was held down: that is its own level now.
    if (gain_ == want && music->volume == set_) return;  // held down, nothing to do
    // The volume found is taken as already scaled by the gain: 0.1 seen at gain 0.25 gives an own
    // level of 0.4.
    if (own_ >= 0 && music->volume != set_) own_ = music->volume / gain_;
    if (own_ < 0) own_ = music->volume;
    // Evenly in decibels, so the fade sounds even to the ear.
    const float step = FadeSeconds > 0 ? 20 * std::log10(1 / floor) * Time::UnscaledDeltaTime() / FadeSeconds : 1e9f;
    // With a floor of 0.25 the whole way is about 12 dB. A 0.1 s frame of a 0.5 s fade moves 2.4
    // dB, so the gain goes from 1 to about 0.76.
    float db = 20 * std::log10(gain_);
    const float target = 20 * std::log10(want);
    db = db < target ? std::min(target, db + step) : std::max(target, db - step);
    // Snapping to the exact target matters: the early returns above compare gain_ with want for
    // equality, which a rounded power might never meet.
    gain_ = std::abs(db - target) < 1e-4f ? want : std::pow(10.0f, db / 20);
    if (gain_ >= 1) {
        gain_ = 1;
        music->SetVolume(own_);  // exactly its own level again
        own_ = set_ = -1;
        return;
    }
    set_ = own_ * gain_;
    music->SetVolume(set_);
}

bool SoundManager::QuietensUnder(const SceneObject* go) {
    const SoundManager* s = Instance.Get();
    if (!s || !go) return false;
    // Only the place in the tree counts here, not whether the listed screen is open at the moment.
    for (const Transform* t = go->transform(); t; t = t->parent())
        for (const auto& screen : s->QuietUnder)
            if (screen && screen.Get() == t->object()) return true;
    return false;
}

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
    t.Field("QuietUnder", &SoundManager::QuietUnder);
    t.Field("QuietLevel", &SoundManager::QuietLevel);
    t.Field("FadeSeconds", &SoundManager::FadeSeconds);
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
