/*
 * Plays a room's sounds while a shape tagged "Player" is inside its trigger. Entering starts the
 * object's SoundPlayer and the PlayClips loop; leaving stops both.
 */
#include "game/world/BathRoomSounds.h"

#include <random>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"

namespace game {

namespace {
int RandomIndex(size_t count) {
    static std::mt19937 rng{std::random_device{}()};
    // Both bounds are inclusive, so 3 clips give 0 to 2. The count must be at least 1, which
    // PlayClips checks beforehand.
    return std::uniform_int_distribution<int>(0, int(count) - 1)(rng);
}
}  // namespace

void BathRoomSounds::OnFirstFrame() {
    source = Get<SoundPlayer>();
    if (!source) Log::Warning("BathRoomSounds on '" + name() + "': its object has no SoundPlayer; the bathroom stays silent");
}

void BathRoomSounds::OnTriggerBegin(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    if (SoundPlayer* s = source.Get()) s->Play();
    StartRoutine(PlayClips());
}

void BathRoomSounds::OnTriggerEnd(Shape* other) {
    if (!other || !other->HasTag("Player")) return;
    if (SoundPlayer* s = source.Get()) s->Stop();
    // PlayClips has no exit of its own while there are clips, so leaving has to end it.
    StopAllRoutines();
}

Routine BathRoomSounds::PlayClips() {
    for (;;) {
        // Waiting first puts the first one-shot a full `duration` after entry.
        co_await WaitSeconds(duration);
        if (clips.empty()) {
            Log::Warning("BathRoomSounds on '" + name() + "': 'clips' is empty; no one-shot sounds play");
            co_return;
        }
        std::shared_ptr<SoundClip> clip = clips[size_t(RandomIndex(clips.size()))];
        if (SoundPlayer* s = source.Get(); s && clip) s->PlayOnce(clip);
    }
}

void BathRoomSounds::Reflect(TypeBuilder<BathRoomSounds>& t) {
    t.Field("clips", &BathRoomSounds::clips);
    t.Field("duration", &BathRoomSounds::duration);
}

}  // namespace game
