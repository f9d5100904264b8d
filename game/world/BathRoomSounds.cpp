#include "game/world/BathRoomSounds.h"

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
int RandomIndex(size_t count) {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, int(count) - 1)(rng);
}
}  // namespace

void BathRoomSounds::Start() {
    source = GetComponent<AudioSource>();
    if (!source) Log::Warning("BathRoomSounds on '" + name() + "': its object has no AudioSource; the bathroom stays silent");
}

void BathRoomSounds::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (AudioSource* s = source.Get()) s->Play();
    StartRoutine(PlayClips());
}

void BathRoomSounds::OnTriggerExit(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (AudioSource* s = source.Get()) s->Stop();
    StopAllRoutines();
}

Routine BathRoomSounds::PlayClips() {
    for (;;) {
        co_await WaitForSeconds(duration);
        if (clips.empty()) {
            Log::Warning("BathRoomSounds on '" + name() + "': 'clips' is empty; no one-shot sounds play");
            co_return;
        }
        std::shared_ptr<AudioClip> clip = clips[size_t(RandomIndex(clips.size()))];
        if (AudioSource* s = source.Get(); s && clip) s->PlayOneShot(clip);
    }
}

void BathRoomSounds::Reflect(TypeBuilder<BathRoomSounds>& t) {
    t.Field("clips", &BathRoomSounds::clips);
    t.Field("duration", &BathRoomSounds::duration);
}

}  // namespace game
