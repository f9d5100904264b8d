#pragma once
// The main menu: music, total cash, the boy and girl previews, settings (sound, quality,
// resolution), rating, outside pages, leaving the game, and Play to the level selection.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Button;
class Dropdown;
class Image;
class Sprite;
class Text;
class TweenPosition;
class TweenScale;
}  // namespace engine

namespace game {
using namespace engine;

class Main_Menu : public Behaviour {
public:
    Ref<GameObject> panel;
    Ref<GameObject> RateUsPanel;
    Ref<GameObject> SettingsPanel;
    Ref<GameObject> CharacterPanel;
    Ref<GameObject> BoyCharacter;
    Ref<GameObject> GirlCharacter;
    std::shared_ptr<AudioClip> buttonClip;
    std::shared_ptr<AudioClip> bgm;
    std::vector<Ref<TweenPosition>> positionTweenObjects;
    std::vector<Ref<TweenScale>> scaleTweenObjects;
    std::shared_ptr<Sprite> volOn;
    std::shared_ptr<Sprite> volOff;
    std::vector<Ref<Button>> Volume;
    Ref<Dropdown> QDropDown;
    Ref<Image> QImage;
    std::vector<std::shared_ptr<Sprite>> QualitySprites;
    Ref<Dropdown> RDropDown;
    Ref<GameObject> NotePenal;
    Ref<Text> TotalCash;
    static Ref<Main_Menu> Instance;
    Ref<GameObject> ExitPanel;
    Ref<GameObject> PrivacyBtn;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowCharacterPanel();
    void CharactersOnOff();
    void SelectCharacter(int selectedCharacterIndex);
    void HideCharacterPanel();
    void HideNote();
    Routine FirstTime();
    void Play();
    void Back();
    void No();
    void Yes();
    void OpenExitPanel();
    void Exit(bool value);
    void buttonClickSound();
    void RateUs();
    void Later();
    void Rate_yes();
    void MoreApps();
    void YouTube();
    void FaceBook();
    void GPlus();
    void VolumeOffOn();
    void Settings();
    void SeetingsCancel();
    void QualitySetting();
    void ResolutionSetting();

    static void Reflect(TypeBuilder<Main_Menu>& t);

private:
    void ShowVolume(const std::shared_ptr<Sprite>& icon);
    static TweenPosition* PositionTweenOf(GameObject* go);
    Ref<AudioSource> source;
};

}  // namespace game
