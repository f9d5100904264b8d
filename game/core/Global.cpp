/*
 * Holds the chosen day and the progress counters in statics that outlast a scene, and turns sound
 * on or off along with the saved "Volume" value.
 */
#include "game/core/Global.h"

#include "game/core/Narration.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/services/PrefsStore.h"

namespace game {

int Global::Level = 0;
int Global::compLevels = 0;
int Global::Cash = 0;
int Global::QIndex = 0;
int Global::RIndex = 0;
int Global::GP_MM = 0;

// Level returns to 0, which stands for no day chosen; the next OnCreate makes it 1 and reads
// compLevels from the saved value again.
void Global::ResetStatics() {
    Level = compLevels = Cash = QIndex = RIndex = GP_MM = 0;
}

void Global::OnCreate() {
    if (Prefs().HasKey("CompletedLevels")) {
        compLevels = Prefs().GetInt("CompletedLevels");
    } else {
        compLevels = 0;
        Prefs().SetInt("CompletedLevels", 0);
    }
    if (Level == 0) Level = 1;
}

void Global::OnFirstFrame() {
    if (Level == 0) Level = 1;
}

// Only the sources active at this moment: ones that appear later are not touched.
void Global::SoundOff() {
    Narration::SetMuted(true);
    for (SoundPlayer* s : FindAll<SoundPlayer>())
        if (s->IsRunning()) s->SetMute(true);
}

void Global::SoundOn() {
    Narration::SetMuted(false);
    for (SoundPlayer* s : FindAll<SoundPlayer>())
        if (s->IsRunning()) s->SetMute(false);
}

bool Global::SwitchVolume() {
    // Read before VolumeONOFF flips the saved value: a saved 0 gives true, unmutes, and leaves 1
    // behind. Flipping first would invert the result.
    const bool nowOn = Prefs().GetInt("Volume") == 0;
    if (nowOn) SoundOn();
    else SoundOff();
    VolumeONOFF();
    return nowOn;
}

void Global::VolumeONOFF() {
    // Any value other than 0 counts as on, so 5 turns into 0.
    Prefs().SetInt("Volume", Prefs().GetInt("Volume") == 0 ? 1 : 0);
}

}  // namespace game
