/*
 * Steps the voice volume and the subtitle mode round three choices each and shows the current ones
 * as icons. Each tap works out its step from the saved value, stores the next one and calls Show,
 * so the icons follow what is saved and no step is kept here.
 */
#include "game/frontend/SpeechSettings.h"

#include <algorithm>

#include "engine/services/PrefsStore.h"
#include "game/core/Narration.h"

namespace game {

namespace {
int VolumeStep() {
    // The nearest of the three choices to what is saved.
    const int v = int(Narration::Volume() * 100 + 0.5f);
    int best = 0;
    // A saved 30 is nearest to 50 and gives step 1. A tie such as 75 keeps the earlier, louder
    // choice.
    for (int i = 1; i < 3; ++i)
        if (std::abs(SpeechSettings::kVolumes[i] - v) < std::abs(SpeechSettings::kVolumes[best] - v)) best = i;
    return best;
}

void ShowChoice(Image* icon, const std::vector<std::shared_ptr<Sprite>>& sprites, int i) {
    // An index without a sprite leaves the icon's picture as it was.
    if (icon && i >= 0 && i < int(sprites.size()) && sprites[size_t(i)]) icon->sprite = sprites[size_t(i)];
}
}  // namespace

Subtitles SpeechSettings::SavedSubtitles() {
    const int v = Prefs().GetInt("Subtitles", 0);
    // Any value other than 1 or 2 reads as Normal, so the result is always a valid step.
    return v == 1 ? Subtitles::Larger : v == 2 ? Subtitles::Off : Subtitles::Normal;
}

void SpeechSettings::OnActivate() { Show(); }

void SpeechSettings::Show() {
    ShowChoice(voiceIcon.Get(), voiceSprites, VolumeStep());
    ShowChoice(wordsIcon.Get(), wordsSprites, int(SavedSubtitles()));
}

void SpeechSettings::NextSpeechVolume() {
    // Off is step 2, and (2 + 1) % 3 leads back to loud.
    const int next = (VolumeStep() + 1) % 3;
    Narration::SetVolume(kVolumes[next] / 100.0f);
    Show();
    // Heard at once at the new volume (silence says itself).
    if (kVolumes[next] > 0) Narration::Say("Say it again");
}

void SpeechSettings::NextSubtitles() {
    Prefs().SetInt("Subtitles", (int(SavedSubtitles()) + 1) % 3);
    Show();
}

void SpeechSettings::Reflect(TypeBuilder<SpeechSettings>& t) {
    t.Field("voiceIcon", &SpeechSettings::voiceIcon);
    t.Field("voiceSprites", &SpeechSettings::voiceSprites);
    t.Field("wordsIcon", &SpeechSettings::wordsIcon);
    t.Field("wordsSprites", &SpeechSettings::wordsSprites);
    t.Method("NextSpeechVolume", &SpeechSettings::NextSpeechVolume);
    t.Method("NextSubtitles", &SpeechSettings::NextSubtitles);
}

}  // namespace game
