#pragma once
// The settings panel's two speech controls: how loud the voice is (loud, quiet, off) and how the
// dialogue box shows its words (as they are, larger, or not at all). Each tap goes to the next
// choice; each shows its choice as a picture. Saved as "SpeechVolume" (0-100) and "Subtitles".
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace game {
using namespace engine;

enum class Subtitles { Normal = 0, Larger = 1, Off = 2 };

class SpeechSettings : public Behaviour {
public:
    Ref<Image> voiceIcon;
    std::vector<std::shared_ptr<Sprite>> voiceSprites;  // loud, quiet, off
    Ref<Image> wordsIcon;
    std::vector<std::shared_ptr<Sprite>> wordsSprites;  // as they are, larger, off

    static constexpr int kVolumes[] = {100, 50, 0};

    void OnActivate() override;
    void NextSpeechVolume();
    void NextSubtitles();
    static Subtitles SavedSubtitles();
    static void Reflect(TypeBuilder<SpeechSettings>& t);

private:
    void Show();
};

}  // namespace game
